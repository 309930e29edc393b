#include "RemoteConnection.h"

#include <QRegularExpression>
#include <QStringList>

namespace {
QString braced(const QString& v)
{
    QString out = v;
    out.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + out + QLatin1Char('}');
}
} // namespace

RemoteConnection::~RemoteConnection()
{
    disconnect();
}

void RemoteConnection::configure(const Settings& s)
{
    disconnect();
    m_settings = s;
}

void RemoteConnection::disconnect()
{
    m_connected = false;
}

RemoteConnection::Address RemoteConnection::parseServer(const QString& server)
{
    QString host = server.trimmed();
    QString port;
    if (host.startsWith(QLatin1Char('['))) {
        // "[IPv6]", "[IPv6],port" or "[IPv6]:port"
        const qsizetype close = host.indexOf(QLatin1Char(']'));
        if (close > 0) {
            const QString rest = host.mid(close + 1).trimmed();
            if (rest.startsWith(QLatin1Char(',')) || rest.startsWith(QLatin1Char(':')))
                port = rest.mid(1).trimmed();
            host = host.mid(1, close - 1).trimmed();
        }
    } else {
        // A bare IPv6 literal has several colons: only a comma gives its port.
        const bool bareIpv6 = host.count(QLatin1Char(':')) > 1;
        const qsizetype sep = bareIpv6 ? host.lastIndexOf(QLatin1Char(','))
                                       : host.lastIndexOf(QRegularExpression(QStringLiteral("[,:]")));
        if (sep > 0) {
            port = host.mid(sep + 1).trimmed();
            host = host.left(sep).trimmed();
        }
    }
    // "host\INSTANCE" stays whole: the driver finds the named instance's port
    // itself, unless a port is given.
    if (port.isEmpty() && !host.contains(QLatin1Char('\\')))
        port = QStringLiteral("1433");
    return {host, port};
}

QString RemoteConnection::odbcConnectionString() const
{
    const Address address = parseServer(m_settings.server);
    QStringList parts;
    parts << QStringLiteral("DRIVER={FreeTDS}") << QStringLiteral("SERVER=") + braced(address.host);
    if (!address.port.isEmpty())
        parts << QStringLiteral("PORT=") + braced(address.port);
    parts << QStringLiteral("DATABASE=") + braced(m_settings.database)
          << QStringLiteral("UID=") + braced(m_settings.user) << QStringLiteral("PWD=") + braced(m_settings.password)
          << QStringLiteral("TDS_Version=7.4") << QStringLiteral("ClientCharset=UTF-8");
    return parts.join(QLatin1Char(';')) + QLatin1Char(';');
}
