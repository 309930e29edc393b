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

QString RemoteConnection::odbcConnectionString() const
{
    QString host = m_settings.server.trimmed();
    QString port = QStringLiteral("1433");
    const qsizetype sep = host.lastIndexOf(QRegularExpression(QStringLiteral("[,:]")));
    if (sep > 0) {
        port = host.mid(sep + 1).trimmed();
        host = host.left(sep).trimmed();
    }
    QStringList parts;
    parts << QStringLiteral("DRIVER={FreeTDS}") << QStringLiteral("SERVER=") + braced(host)
          << QStringLiteral("PORT=") + braced(port) << QStringLiteral("DATABASE=") + braced(m_settings.database)
          << QStringLiteral("UID=") + braced(m_settings.user) << QStringLiteral("PWD=") + braced(m_settings.password)
          << QStringLiteral("TDS_Version=7.4") << QStringLiteral("ClientCharset=UTF-8");
    return parts.join(QLatin1Char(';')) + QLatin1Char(';');
}
