#pragma once

#include <QString>

#include <optional>

// The team server's connection settings and the connection strings built
// from them. The settings are read from the system parameters at start-up and
// handed to the team server's worker (remote), which opens the connection on a
// thread of its own. Holding the settings never connects.
namespace RemoteConnection {

enum class ServerKind { SqlServer, PostgreSql };

// "加密连接": Prefer encrypts when the server offers it, Require refuses a
// server that does not (the certificate is not checked: the settings carry
// no trusted root), Off never encrypts.
enum class Encryption { Prefer, Require, Off };

struct Settings
{
    QString server; // "host", "host,port", "host:port", "host\INSTANCE", "[v6]:port" or a bare IPv6 literal
    QString database;
    QString user;
    QString password; // kept in memory only, never logged
    ServerKind kind = ServerKind::SqlServer;
    int port = 0;         // > 0 wins over a port written in server
    bool viaOdbc = false; // PostgreSQL through its ODBC driver instead of the native one
    int loginTimeoutSeconds = 10;
    int queryTimeoutSeconds = 30;
    Encryption encryption = Encryption::Prefer;
};

// Where the server is, taken apart from the address text.
struct Endpoint
{
    QString host;     // an IPv6 literal is kept whole, without brackets
    QString instance; // SQL Server named instance, empty when none
    int port = 0;     // 0: the kind's default (or the instance's, found by the client)
};

Endpoint endpoint(const Settings& s);
// SQL Server through FreeTDS: TDS 7.4, UTF-8 client charset, login and
// query timeouts; every value braced as FreeTDS reads braces (up to the first
// "};", taken verbatim), so that ";" or "}" in a password cannot add or
// change a key. A named instance is left to FreeTDS ("host\INSTANCE", no
// port) unless a port is given.
QString sqlServerOdbcString(const Settings& s);
// Empty when FreeTDS can carry every value of the settings; otherwise the
// Chinese message naming the field that holds "};" (no way to write it).
QString sqlServerUncarriableValue(const Settings& s);
// "prefer", "require", "off": the stored and typed names of the choices.
QString encryptionName(Encryption e);
std::optional<Encryption> encryptionFromName(const QString& name);
// libpq's connect option for the choice ("sslmode=...").
QString postgresSslOption(Encryption e);

// PostgreSQL through its Unicode ODBC driver.
QString postgresOdbcString(const Settings& s);

} // namespace RemoteConnection
