#pragma once

#include <QString>

// The remote work-log server's connection settings. It is configured once at
// start-up from the system parameters and opened only by the synchronisation
// and the remote viewer. Holding the settings never connects.
class RemoteConnection
{
public:
    struct Settings
    {
        QString server;   // host, "host,port", "host:port", "host\INSTANCE", IPv6 bare or in brackets
        QString database;
        QString user;
        QString password; // kept in memory only, never logged
    };

    RemoteConnection() = default;
    ~RemoteConnection();
    RemoteConnection(const RemoteConnection&) = delete;
    RemoteConnection& operator=(const RemoteConnection&) = delete;

    void configure(const Settings& s);
    const Settings& settings() const { return m_settings; }
    bool isConfigured() const { return !m_settings.server.trimmed().isEmpty(); }

    // The host and port of a server text; the port is empty for a named
    // instance without one (the driver looks it up), else 1433 when not given.
    struct Address
    {
        QString host;
        QString port;
    };
    static Address parseServer(const QString& server);

    // The ODBC connection string for SQL Server through FreeTDS, every value
    // braced so that ";" or "}" in a password cannot add or change a key.
    QString odbcConnectionString() const;

    bool connected() const { return m_connected; }
    void disconnect();
    // Set by the code that opens the connection (synchronisation, viewer).
    void setConnected(bool c) { m_connected = c; }

private:
    Settings m_settings;
    bool m_connected = false;
};
