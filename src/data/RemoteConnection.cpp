#include "RemoteConnection.h"

#include <QStringList>

namespace {
// A value the driver must not read as more keys. The PostgreSQL driver takes
// plain values as they are, so only values that need it are braced there.
QString bracedWhenNeeded(const QString& v)
{
    if (v.contains(QLatin1Char(';')) || v.contains(QLatin1Char('{')) || v.contains(QLatin1Char('}')) ||
        v != v.trimmed()) {
        QString out = v;
        out.replace(QLatin1Char('}'), QStringLiteral("}}"));
        return QLatin1Char('{') + out + QLatin1Char('}');
    }
    return v;
}

// FreeTDS reads a value that starts with "{" up to the first "};" and takes
// everything between as it is: "}" needs no doubling (a doubled one arrives
// doubled), and a value holding "};" cannot be carried at all.
QString bracedForFreeTds(const QString& v)
{
    return QLatin1Char('{') + v + QLatin1Char('}');
}

constexpr auto FreeTdsValueEnd = "};";

// FreeTDS 1.3's "Encryption" keyword: "request" asks for TLS and goes on in
// clear when the server has none, "require" refuses such a server, "off"
// never asks. ("Encrypt=" is not read by this FreeTDS.)
QString freeTdsEncryption(RemoteConnection::Encryption e)
{
    switch (e) {
    case RemoteConnection::Encryption::Require:
        return QStringLiteral("require");
    case RemoteConnection::Encryption::Off:
        return QStringLiteral("off");
    case RemoteConnection::Encryption::Prefer:
        break;
    }
    return QStringLiteral("request");
}

// libpq's sslmode (also the PostgreSQL ODBC driver's "SSLmode").
QString postgresSslMode(RemoteConnection::Encryption e)
{
    switch (e) {
    case RemoteConnection::Encryption::Require:
        return QStringLiteral("require");
    case RemoteConnection::Encryption::Off:
        return QStringLiteral("disable");
    case RemoteConnection::Encryption::Prefer:
        break;
    }
    return QStringLiteral("prefer");
}

constexpr auto PreferName = "prefer", RequireName = "require", OffName = "off";

int portOf(const QString& text)
{
    bool ok = false;
    const int p = text.trimmed().toInt(&ok);
    return ok && p > 0 && p < 65536 ? p : 0;
}
} // namespace

RemoteConnection::Endpoint RemoteConnection::endpoint(const Settings& s)
{
    Endpoint e;
    QString text = s.server.trimmed();
    if (text.startsWith(QLatin1Char('['))) {
        // "[2001:db8::1]", "[2001:db8::1]:1500" or "[2001:db8::1],1500"
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close > 0) {
            e.host = text.mid(1, close - 1);
            const QString rest = text.mid(close + 1).trimmed();
            if (rest.startsWith(QLatin1Char(':')) || rest.startsWith(QLatin1Char(',')))
                e.port = portOf(rest.mid(1));
        } else {
            e.host = text;
        }
    } else {
        const qsizetype comma = text.lastIndexOf(QLatin1Char(','));
        if (comma > 0) {
            e.port = portOf(text.mid(comma + 1));
            text = text.left(comma).trimmed();
        } else if (text.count(QLatin1Char(':')) == 1) {
            const qsizetype colon = text.indexOf(QLatin1Char(':'));
            e.port = portOf(text.mid(colon + 1));
            text = text.left(colon).trimmed();
        } // more than one colon: an IPv6 literal, kept whole
        const qsizetype slash = text.indexOf(QLatin1Char('\\'));
        if (slash > 0) {
            e.instance = text.mid(slash + 1).trimmed();
            text = text.left(slash).trimmed();
        }
        e.host = text;
    }
    if (s.port > 0)
        e.port = s.port;
    return e;
}

QString RemoteConnection::sqlServerOdbcString(const Settings& s)
{
    const Endpoint e = endpoint(s);
    QStringList parts;
    parts << QStringLiteral("DRIVER={FreeTDS}");
    if (!e.instance.isEmpty() && e.port == 0) {
        // FreeTDS asks the server's browser service for the instance's port.
        parts << QStringLiteral("SERVER=") + bracedForFreeTds(e.host + QLatin1Char('\\') + e.instance);
    } else {
        parts << QStringLiteral("SERVER=") + bracedForFreeTds(e.host)
              << QStringLiteral("PORT=") + QString::number(e.port > 0 ? e.port : 1433);
    }
    parts << QStringLiteral("DATABASE=") + bracedForFreeTds(s.database)
          << QStringLiteral("UID=") + bracedForFreeTds(s.user)
          << QStringLiteral("PWD=") + bracedForFreeTds(s.password) << QStringLiteral("TDS_Version=7.4")
          << QStringLiteral("ClientCharset=UTF-8")
          << QStringLiteral("LoginTimeout=") + QString::number(qMax(1, s.loginTimeoutSeconds))
          // FreeTDS's query timeout: a server that stops answering ends the statement.
          << QStringLiteral("Timeout=") + QString::number(qMax(1, s.queryTimeoutSeconds))
          << QStringLiteral("Encryption=") + freeTdsEncryption(s.encryption);
    return parts.join(QLatin1Char(';')) + QLatin1Char(';');
}

QString RemoteConnection::sqlServerUncarriableValue(const Settings& s)
{
    const std::pair<const QString*, const char*> values[] = {{&s.server, "同步数据库ip"},
                                                             {&s.database, "同步数据库名称"},
                                                             {&s.user, "同步数据库用户"},
                                                             {&s.password, "同步数据库口令"}};
    for (const auto& [value, caption] : values) {
        if (value->contains(QLatin1String(FreeTdsValueEnd)))
            return QStringLiteral(
                       "%1含有“};”，SQL Server 驱动(FreeTDS)无法传递这样的值，请在系统参数设置中修改")
                .arg(QString::fromUtf8(caption));
    }
    return QString();
}

QString RemoteConnection::postgresOdbcString(const Settings& s)
{
    const Endpoint e = endpoint(s);
    QStringList parts;
    parts << QStringLiteral("DRIVER={PostgreSQL Unicode}")
          << QStringLiteral("SERVER=") + bracedWhenNeeded(e.host)
          << QStringLiteral("PORT=") + QString::number(e.port > 0 ? e.port : 5432)
          << QStringLiteral("DATABASE=") + bracedWhenNeeded(s.database)
          << QStringLiteral("UID=") + bracedWhenNeeded(s.user)
          << QStringLiteral("PWD=") + bracedWhenNeeded(s.password)
          << QStringLiteral("SSLmode=") + postgresSslMode(s.encryption);
    return parts.join(QLatin1Char(';')) + QLatin1Char(';');
}

QString RemoteConnection::encryptionName(Encryption e)
{
    switch (e) {
    case Encryption::Require:
        return QString::fromLatin1(RequireName);
    case Encryption::Off:
        return QString::fromLatin1(OffName);
    case Encryption::Prefer:
        break;
    }
    return QString::fromLatin1(PreferName);
}

std::optional<RemoteConnection::Encryption> RemoteConnection::encryptionFromName(const QString& name)
{
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String(PreferName))
        return Encryption::Prefer;
    if (n == QLatin1String(RequireName))
        return Encryption::Require;
    if (n == QLatin1String(OffName))
        return Encryption::Off;
    return std::nullopt;
}

QString RemoteConnection::postgresSslOption(Encryption e)
{
    return QStringLiteral("sslmode=") + postgresSslMode(e);
}
