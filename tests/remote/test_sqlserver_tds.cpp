#include "DaySync.h"
#include "PrintTo.h"
#include "RemoteSession.h"
#include "SqlServerText.h"
#include "TdsEndpoint.h"
#include "TestDatabase.h"
#include "WorkLogSync.h"

#include <QJsonArray>
#include <gtest/gtest.h>

// SQL Server through the program's real client path (Qt's ODBC driver,
// unixODBC, FreeTDS) against the tests' own TDS endpoint: what arrives at the
// server, as the server sees it.
namespace {

QString text(const QJsonObject& o, const char* key)
{
    return o.value(QLatin1String(key)).toString();
}

class SqlServerTds : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_GT(server.port(), 0) << server.why().toStdString(); }

    void addDay(const QString& day, const QString& dayText, const QString& minor = QStringLiteral("0101"))
    {
        local.db().exec(
            QStringLiteral(
                "insert into gzrz (rq, nd, yf, bz, bz_text, lb, lb2, tb) values (?,?,?,?,?,?,?,0)"),
            {day, day.left(4), day.mid(5, 2), dayText, dayText, QStringLiteral("01"), minor});
    }

    TdsEndpoint server;
    TestDatabase local;
};

// Passwords, users and database names reach the server's login exactly as
// typed: braces, semicolons, "=" and characters outside any code page.
TEST_F(SqlServerTds, LoginCarriesTheValuesAsTyped)
{
    struct Case
    {
        const char* user;
        const char* password;
        const char* database;
    };
    const Case cases[] = {
        {"sa", "p;w}d=", "logs"},   {"sa", "}", "logs"},
        {"sa", "a}}b", "logs"},     {"sa", "ends}", "logs"},
        {"sa", "{braced}", "logs"}, {"sa", " spaced ", "logs"},
        {"sa", "", "logs"},         {"用户😀", "口令😀", "日志 db;x=1"},
        {"do}main", "x", "{db}"},
    };
    for (const Case& c : cases) {
        RemoteConnection::Settings s = server.settings();
        s.user = QString::fromUtf8(c.user);
        s.password = QString::fromUtf8(c.password);
        s.database = QString::fromUtf8(c.database);
        RemoteSession session(s);
        QString error;
        EXPECT_TRUE(session.open(&error)) << c.password << ": " << error.toStdString();
        const QList<QJsonObject> logins = server.events(QStringLiteral("login"));
        ASSERT_FALSE(logins.isEmpty());
        EXPECT_EQ(text(logins.last(), "user"), s.user) << c.user;
        EXPECT_EQ(text(logins.last(), "password"), s.password) << c.password;
        EXPECT_EQ(text(logins.last(), "database"), s.database) << c.database;
    }
}

// FreeTDS ends a braced value at the first "};": such a value cannot be
// written at all, so it is refused with a message instead of logging in
// with a different password.
TEST_F(SqlServerTds, AValueFreeTdsCannotCarryIsRefusedBeforeConnecting)
{
    RemoteConnection::Settings s = server.settings();
    s.password = QStringLiteral("a};b");
    RemoteSession session(s);
    QString error;
    EXPECT_FALSE(session.open(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("同步数据库口令"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("};"))) << error.toStdString();
    EXPECT_TRUE(server.events(QStringLiteral("login")).isEmpty());
}

// The table is created with Unicode columns, every value travels bound, and
// the texts arrive as UTF-16 whatever the server's code page (the endpoint's
// is Latin-1: narrow text with Chinese in it was refused by FreeTDS).
TEST_F(SqlServerTds, SyncSendsTheTextsAsUnicodeBoundParameters)
{
    const QString dayText = QStringLiteral("中文 ' 引号 😀 𠀀 é");
    addDay(QStringLiteral("2026-12-01"), dayText);
    addDay(QStringLiteral("2026-12-02"), QStringLiteral("病假"), QStringLiteral("0102"));
    RemoteSession session(server.settings());
    const SyncIdentity who{QStringLiteral("张三😀"), QStringLiteral("研发部"), QString()};
    const WorkLogSync::Outcome o = WorkLogSync::run(local.db(), session, who);
    EXPECT_EQ(o.kind, WorkLogSync::Outcome::Kind::Sent) << o.error.toStdString();
    EXPECT_EQ(o.sent, 2);

    const QStringList statements = server.statements();
    const QString create = WorkLogSync::createTableStatement(RemoteConnection::ServerKind::SqlServer);
    EXPECT_TRUE(statements.contains(create));
    EXPECT_TRUE(create.contains(QStringLiteral("xm nvarchar(20) not null")));
    EXPECT_TRUE(create.contains(QStringLiteral("bz nvarchar(max) not null")));
    EXPECT_FALSE(create.contains(QStringLiteral(" varchar")));
    EXPECT_TRUE(create.contains(QStringLiteral("primary key(xm,rq)")));
    // No value is written into a statement.
    for (const QString& st : statements) {
        EXPECT_FALSE(st.contains(QStringLiteral("张三"))) << st.toStdString();
        EXPECT_FALSE(st.contains(QStringLiteral("2026-12"))) << st.toStdString();
    }

    QList<QJsonObject> inserts;
    for (const QJsonObject& e : server.events(QStringLiteral("rpc")))
        if (TdsEndpoint::statementOf(e).startsWith(QStringLiteral("insert into gzrz")))
            inserts << e;
    ASSERT_EQ(inserts.size(), 2);
    const QJsonArray params = inserts.first().value(QStringLiteral("params")).toArray();
    // @handle, @params, @stmt, then bm, fz, xm, rq, nd, yf, bz, lb
    ASSERT_EQ(params.size(), 3 + 8);
    EXPECT_EQ(params.at(1)
                  .toObject()
                  .value(QStringLiteral("value"))
                  .toString()
                  .count(QStringLiteral("VARBINARY(MAX)")),
              8);
    EXPECT_EQ(TdsEndpoint::statementOf(inserts.first()).count(QStringLiteral("as nvarchar(max))")), 8);
    const QStringList expected = {who.department,
                                  QString(),
                                  who.userFlag,
                                  QStringLiteral("2026-12-01"),
                                  QStringLiteral("2026"),
                                  QStringLiteral("12"),
                                  dayText,
                                  QStringLiteral("正常上班")};
    for (int i = 0; i < expected.size(); ++i) {
        const QJsonObject p = params.at(3 + i).toObject();
        EXPECT_EQ(text(p, "type"), QStringLiteral("varbinary")) << i;
        EXPECT_EQ(text(p, "utf16"), expected.at(i)) << i;
    }
    // The day under "请假" sends that word.
    EXPECT_EQ(text(inserts.last().value(QStringLiteral("params")).toArray().at(3 + 6).toObject(), "utf16"),
              QStringLiteral("请假"));
    EXPECT_EQ(DaySync(local.db()).status(QStringLiteral("2026-12-01")).state, DaySync::State::Sent);
}

// After the login the session bounds how long a statement waits for a lock.
TEST_F(SqlServerTds, TheSessionSetsALockTimeout)
{
    RemoteConnection::Settings s = server.settings();
    s.queryTimeoutSeconds = 30;
    RemoteSession session(s);
    ASSERT_TRUE(session.open());
    EXPECT_TRUE(server.statements().contains(QStringLiteral("set lock_timeout 15000")))
        << server.statements().join(QLatin1Char('\n')).toStdString();
}

// A server that accepts the login and then never answers: the statement ends
// with FreeTDS's query timeout instead of waiting for ever (without it this
// test runs into ctest's time limit).
TEST(SqlServerTdsFrozen, AServerThatStopsAnsweringEndsTheRun)
{
    TdsEndpoint server({QStringLiteral("--freeze-after-login")});
    ASSERT_GT(server.port(), 0) << server.why().toStdString();
    TestDatabase local;
    local.db().exec(
        QStringLiteral("insert into gzrz (rq, nd, yf, bz, bz_text, lb, lb2, tb) values (?,?,?,?,?,?,?,0)"),
        {QStringLiteral("2026-12-01"), QStringLiteral("2026"), QStringLiteral("12"), QStringLiteral("x"),
         QStringLiteral("x"), QStringLiteral("01"), QStringLiteral("0101")});
    // Days wait only where the system parameters name a server.
    local.db().exec(QStringLiteral("insert into systemconfig (flag, ip) values ('kq', '127.0.0.1')"));
    RemoteConnection::Settings s = server.settings();
    s.queryTimeoutSeconds = 1;
    RemoteSession session(s);
    const WorkLogSync::Outcome o =
        WorkLogSync::run(local.db(), session, {QStringLiteral("kq"), QStringLiteral("部"), QString()});
    EXPECT_NE(o.kind, WorkLogSync::Outcome::Kind::Sent);
    EXPECT_FALSE(server.events(QStringLiteral("frozen")).isEmpty());
    EXPECT_EQ(DaySync(local.db()).status(QStringLiteral("2026-12-01")).state, DaySync::State::Waiting);
}

// The statement rewriting behind the Unicode texts, without a server.
TEST(SqlServerText, TextValuesBecomeUtf16AndTheirPlaceholdersNvarchar)
{
    const QString u = SqlServerText::unicodePlaceholder();
    const SqlServerText::Bound b = SqlServerText::unicodeParameters(
        QStringLiteral(
            "select '?' as \"a?\", [b?] from t where x=? and n=? and y like ? escape '\\' -- ?\n and z=?"),
        {QStringLiteral("中😀"), 7, QString(), QStringLiteral("")});
    EXPECT_EQ(b.statement, QStringLiteral("select '?' as \"a?\", [b?] from t where x=") + u +
                               QStringLiteral(" and n=? and y like ") + u +
                               QStringLiteral(" escape '\\' -- ?\n and z=") + u);
    ASSERT_EQ(b.params.size(), 4);
    EXPECT_EQ(b.params.at(0).toByteArray(), QByteArray("\x2d\x4e\x3d\xd8\x00\xde", 6));
    EXPECT_EQ(b.params.at(1), QVariant(7));
    EXPECT_TRUE(b.params.at(2).isNull());
    EXPECT_EQ(b.params.at(2).typeId(), QMetaType::QByteArray);
    EXPECT_FALSE(b.params.at(3).isNull());
    EXPECT_TRUE(b.params.at(3).toByteArray().isEmpty());
}

} // namespace

namespace {
// "加密连接" against a server without TLS (the endpoint answers
// ENCRYPT_NOT_SUP): "prefer" goes on in clear, "require" is refused with a
// Chinese line, "off" never asks.
TEST_F(SqlServerTds, EncryptionChoiceMeetsAServerWithoutTls)
{
    using E = RemoteConnection::Encryption;
    const std::pair<E, int> asked[] = {{E::Prefer, 0}, {E::Off, 2}}; // PRELOGIN ENCRYPT_OFF, ENCRYPT_NOT_SUP
    for (const auto& [choice, flag] : asked) {
        RemoteConnection::Settings s = server.settings();
        s.encryption = choice;
        RemoteSession session(s);
        QString error;
        EXPECT_TRUE(session.open(&error)) << error.toStdString();
        EXPECT_EQ(
            server.events(QStringLiteral("prelogin")).last().value(QStringLiteral("encryption")).toInt(),
            flag);
    }
    const qsizetype logins = server.events(QStringLiteral("login")).size();
    RemoteConnection::Settings s = server.settings();
    s.encryption = E::Require;
    RemoteSession session(s);
    QString error;
    EXPECT_FALSE(session.open(&error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("服务器不支持加密连接"))) << error.toStdString();
    EXPECT_EQ(server.events(QStringLiteral("prelogin")).last().value(QStringLiteral("encryption")).toInt(),
              1);
    EXPECT_EQ(server.events(QStringLiteral("login")).size(), logins); // the password never went out
}
} // namespace
