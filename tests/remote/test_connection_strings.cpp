/*
 * Table-driven checks, with no server, of how RemoteConnection splits a server address into host,
 * named instance and port, and how it builds the FreeTDS and PostgreSQL ODBC connection strings
 * from a Settings value. Each test fills Settings, calls one of the static helpers and compares
 * the result with an exact string or a telling part of one. The encryption choice is checked both
 * as its stored name and as each driver spells it.
 */
#include "PrintTo.h"
#include "RemoteConnection.h"

#include <gtest/gtest.h>

// How the server address becomes an endpoint and an ODBC connection string.
// What arrives at a server through FreeTDS is checked against the tests' own
// TDS endpoint (test_sqlserver_tds).
namespace {

// One address case: server and port are the Settings input; host, instance and expectedPort are
// what endpoint must return, with expectedPort 0 where the address names no port.
struct EndpointCase
{
    const char* server;
    int port;
    const char* host;
    const char* instance;
    int expectedPort;
};

TEST(RemoteConnection, TakesTheServerAddressApart)
{
    // The rows cover comma and colon port separators, trimmed blanks, a backslash instance, bare
    // IPv6 whose colons are not taken as a port, bracketed IPv6 with a port, and a Settings port
    // that overrides one in the address.
    const EndpointCase cases[] = {
        {"db.example.org", 0, "db.example.org", "", 0},
        {" 10.0.0.5,1500 ", 0, "10.0.0.5", "", 1500},
        {"10.0.0.5:1500", 0, "10.0.0.5", "", 1500},
        {"srv\\SQLEXPRESS", 0, "srv", "SQLEXPRESS", 0},
        {"srv\\SQLEXPRESS,1600", 0, "srv", "SQLEXPRESS", 1600},
        {"2001:db8::7", 0, "2001:db8::7", "", 0},
        {"::1", 0, "::1", "", 0},
        {"[2001:db8::7]:1500", 0, "2001:db8::7", "", 1500},
        {"[::1],1501", 0, "::1", "", 1501},
        {"10.0.0.5,1500", 1700, "10.0.0.5", "", 1700}, // the port of its own wins
    };
    for (const EndpointCase& c : cases) {
        RemoteConnection::Settings s;
        s.server = QString::fromUtf8(c.server);
        s.port = c.port;
        const RemoteConnection::Endpoint e = RemoteConnection::endpoint(s);
        // Streaming c.server into each expectation names the failing row.
        EXPECT_EQ(e.host, QString::fromUtf8(c.host)) << c.server;
        EXPECT_EQ(e.instance, QString::fromUtf8(c.instance)) << c.server;
        EXPECT_EQ(e.port, c.expectedPort) << c.server;
    }
}

TEST(RemoteConnection, SqlServerStringForFreeTds)
{
    RemoteConnection::Settings s;
    s.server = QStringLiteral("10.0.0.5,1500");
    s.database = QStringLiteral("日志");
    s.user = QStringLiteral("u");
    s.password = QStringLiteral("p;w}d=");
    s.loginTimeoutSeconds = 7;
    EXPECT_EQ(RemoteConnection::sqlServerOdbcString(s),
              QStringLiteral("DRIVER={FreeTDS};SERVER={10.0.0.5};PORT=1500;DATABASE={日志};UID={u};"
                             "PWD={p;w}d=};TDS_Version=7.4;ClientCharset=UTF-8;LoginTimeout=7;Timeout=30;"
                             "Encryption=request;"));

    // A named instance stays whole in SERVER, and no PORT comes before DATABASE.
    s.server = QStringLiteral("srv\\SQLEXPRESS");
    EXPECT_TRUE(RemoteConnection::sqlServerOdbcString(s).startsWith(
        QStringLiteral("DRIVER={FreeTDS};SERVER={srv\\SQLEXPRESS};DATABASE=")));
    // A bare IPv6 address with no port gets PORT=1433.
    s.server = QStringLiteral("2001:db8::7");
    EXPECT_TRUE(
        RemoteConnection::sqlServerOdbcString(s).contains(QStringLiteral("SERVER={2001:db8::7};PORT=1433;")));
    // Brackets are stripped, and the Settings port 1444 is written.
    s.server = QStringLiteral("[::1]");
    s.port = 1444;
    EXPECT_TRUE(RemoteConnection::sqlServerOdbcString(s).contains(QStringLiteral("SERVER={::1};PORT=1444;")));
}

// FreeTDS takes a braced value up to the first "};" as it is; only a value
// holding "};" cannot be written, and it is named in the message.
TEST(RemoteConnection, SqlServerRefusesOnlyValuesFreeTdsCannotCarry)
{
    RemoteConnection::Settings s;
    s.server = QStringLiteral("db");
    s.user = QStringLiteral("u}");
    s.database = QStringLiteral("{d}");
    s.password = QStringLiteral("p;w}d=}");
    // An empty result means every value can be written: a lone "}" or braces at the ends are
    // allowed.
    EXPECT_EQ(RemoteConnection::sqlServerUncarriableValue(s), QString());
    s.password = QStringLiteral("a};b");
    // The message names the field that holds "};", here the password, with the user and database
    // valid.
    EXPECT_TRUE(RemoteConnection::sqlServerUncarriableValue(s).contains(QStringLiteral("同步数据库口令")));
    s.password = QStringLiteral("x");
    s.user = QStringLiteral("};");
    EXPECT_TRUE(RemoteConnection::sqlServerUncarriableValue(s).contains(QStringLiteral("同步数据库用户")));
    s.user = QStringLiteral("u");
    s.database = QStringLiteral("d};");
    EXPECT_TRUE(RemoteConnection::sqlServerUncarriableValue(s).contains(QStringLiteral("同步数据库名称")));
}

// "加密连接" as each client spells it; the stored names read back.
TEST(RemoteConnection, EncryptionChoiceForEachClient)
{
    using E = RemoteConnection::Encryption;
    // Pairs each choice with its stored name, its FreeTDS option and its libpq sslmode.
    struct Case
    {
        E choice;
        const char* name;
        const char* freeTds;
        const char* sslMode;
    };
    const Case cases[] = {{E::Prefer, "prefer", "Encryption=request;", "sslmode=prefer"},
                          {E::Require, "require", "Encryption=require;", "sslmode=require"},
                          {E::Off, "off", "Encryption=off;", "sslmode=disable"}};
    for (const Case& c : cases) {
        RemoteConnection::Settings s;
        s.server = QStringLiteral("db");
        s.encryption = c.choice;
        EXPECT_EQ(RemoteConnection::encryptionName(c.choice), QString::fromLatin1(c.name));
        EXPECT_EQ(RemoteConnection::encryptionFromName(QString::fromLatin1(c.name)), c.choice);
        // The encryption option is the last item of the FreeTDS string.
        EXPECT_TRUE(RemoteConnection::sqlServerOdbcString(s).endsWith(QString::fromLatin1(c.freeTds)));
        EXPECT_EQ(RemoteConnection::postgresSslOption(c.choice), QString::fromLatin1(c.sslMode));
        s.kind = RemoteConnection::ServerKind::PostgreSql;
        // mid(8) drops the eight characters "sslmode=", so "sslmode=prefer" yields "prefer",
        // expected after the ODBC key "SSLmode=".
        EXPECT_TRUE(RemoteConnection::postgresOdbcString(s).contains(QStringLiteral("SSLmode=") +
                                                                     QString::fromLatin1(c.sslMode).mid(8)));
    }
    // An unknown name yields nullopt, not a default choice.
    EXPECT_EQ(RemoteConnection::encryptionFromName(QStringLiteral("verify")), std::nullopt);
}

TEST(RemoteConnection, PostgresOdbcString)
{
    RemoteConnection::Settings s;
    s.kind = RemoteConnection::ServerKind::PostgreSql;
    s.server = QStringLiteral("pg.local");
    s.database = QStringLiteral("logs");
    s.user = QStringLiteral("u");
    s.password = QStringLiteral("}");
    // A password of "}" is braced with its brace doubled, giving "{}}}"; host, database and user
    // stay unbraced, and the default port 5432 and SSLmode=prefer are added.
    EXPECT_EQ(
        RemoteConnection::postgresOdbcString(s),
        QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=pg.local;PORT=5432;DATABASE=logs;UID=u;PWD={}}};"
                       "SSLmode=prefer;"));
}

} // namespace
