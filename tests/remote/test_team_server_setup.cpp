/*
 * Tests the team-server setup and encryption choices against the PostgreSQL server that ctest
 * starts, driving the program through `Cli::run` with in-memory streams and through
 * `RemoteSession` and `WorkLogSync` directly. Each test gets a fresh database named "setup" from
 * `SetUp`, or is skipped when no server was requested. `addDay` puts a day into the local
 * `TestDatabase` for a sync run to send. The tests cover the privileges of the printed setup
 * script, the required `--kind` argument, the encryption choice over both drivers, and the stored
 * `tls` key.
 */
#include "CliCommands.h"
#include "DaySync.h"
#include "PgServer.h"
#include "PrintTo.h"
#include "RemoteSession.h"
#include "ServerSetup.h"
#include "TestDatabase.h"
#include "UserError.h"
#include "WorkLogSync.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

// Setting up a team server and reaching it encrypted or not, against the
// PostgreSQL server ctest starts (it runs without TLS).
namespace {

class TeamServerSetup : public ::testing::Test
{
protected:
    // A missing server is skipped only when none was requested; once one was requested, failing to
    // find it or to make a fresh database fails the test.
    void SetUp() override
    {
        if (!PgServer::requested())
            GTEST_SKIP() << "no PostgreSQL test server (run through ctest, which starts one)";
        QString why;
        auto found = PgServer::find(&why);
        ASSERT_TRUE(found) << why.toStdString();
        server = *found;
        const QString error = server.freshDatabase(QStringLiteral("setup"));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    // `input` is what the command reads as its standard input. `output` gets stdout and stderr
    // joined, so a test can look for a message wherever the command printed it.
    int cli(const QStringList& args, const QString& input = QString(), QString* output = nullptr)
    {
        QString inText = input, outText, errText;
        QTextStream in(&inText), out(&outText), err(&errText);
        const int rc = Cli::run(args, in, out, err);
        // `QTextStream` buffers its writes, so it must be flushed before `outText` and `errText`
        // are read.
        out.flush();
        err.flush();
        if (output)
            *output = outText + errText;
        return rc;
    }

    void addDay(const QString& day, const QString& text)
    {
        // The year and month are cut from the day: "2026-12-01" gives nd "2026" and yf "12". The
        // row is written with tb = 0.
        local.db().exec(
            QStringLiteral(
                "insert into gzrz (rq, nd, yf, bz, bz_text, lb, lb2, tb) values (?,?,?,?,?,?,?,0)"),
            {day, day.left(4), day.mid(5, 2), text, text, QStringLiteral("01"), QStringLiteral("0101")});
    }

    PgServer server;
    TestDatabase local;
};

// The printed script runs as written once the lead's role and password are
// filled in; that login can send days (insert and update) but cannot drop
// the table, delete rows or make tables of its own.
TEST_F(TeamServerSetup, PrintedPostgreSqlScriptMakesALeastPrivilegeLogin)
{
    QString script;
    ASSERT_EQ(cli({QStringLiteral("server-setup"), QStringLiteral("--kind"), QStringLiteral("postgresql")},
                  QString(), &script),
              0);
    EXPECT_TRUE(
        script.contains(WorkLogSync::createTableStatement(RemoteConnection::ServerKind::PostgreSql) + u';'));
    // PostgreSQL roles belong to the whole server, not to one database, so a fresh database does
    // not remove roles left by earlier runs. The random suffix keeps names apart.
    const QString role = QStringLiteral("quill_sync_%1").arg(QRandomGenerator::global()->bounded(1000000));
    // The password holds a quote so the test can check how the script's string literal escapes it.
    const QString password = QStringLiteral("pw'%1").arg(QRandomGenerator::global()->generate());
    QString filled = script;
    // Doubling each quote keeps the password intact inside the SQL literal: pw'7 becomes 'pw''7'.
    filled.replace(QLatin1String(ServerSetup::RolePlaceholder), role)
        .replace(QLatin1String(ServerSetup::PasswordPlaceholder),
                 QString(password).replace(u'\'', QLatin1String("''")));

    RemoteSession owner(server.settings());
    ASSERT_TRUE(owner.open());
    // The script is run one line per statement. Blank lines and "--" comments are skipped, and the
    // trailing ';' is cut off before `execSql`.
    for (const QString& line : filled.split(u'\n')) {
        if (line.isEmpty() || line.startsWith(QLatin1String("--")))
            continue;
        ASSERT_TRUE(line.endsWith(u';')) << line.toStdString();
        owner.execSql(line.chopped(1), {}, false, true);
    }

    RemoteConnection::Settings limited = server.settings();
    limited.user = role;
    limited.password = password;
    RemoteSession session(limited);
    const SyncIdentity who{QStringLiteral("张三"), QStringLiteral("研发部"), QString()};
    addDay(QStringLiteral("2026-12-01"), QStringLiteral("第一稿"));
    WorkLogSync::Outcome o = WorkLogSync::run(local.db(), session, who);
    EXPECT_EQ(o.kind, WorkLogSync::Outcome::Kind::Sent) << o.error.toStdString();
    // The second draft is marked again with tb = 0. The next run must therefore send it as an
    // update of the same row.
    local.db().exec(QStringLiteral("update gzrz set bz_text = '第二稿', tb = 0"));
    o = WorkLogSync::run(local.db(), session, who);
    EXPECT_EQ(o.kind, WorkLogSync::Outcome::Kind::Sent) << o.error.toStdString();
    EXPECT_EQ(owner.select(QStringLiteral("select bz from gzrz")).value(0).value(QStringLiteral("bz")),
              QVariant(QStringLiteral("第二稿")));

    ASSERT_TRUE(session.open());
    for (const char* refused : {"drop table gzrz", "delete from gzrz", "create table mine(x int)"})
        EXPECT_THROW(session.execSql(QString::fromLatin1(refused), {}, false, true), UserError) << refused;
    // One row left shows that the delete was refused and that the second run updated the row
    // instead of adding one.
    EXPECT_EQ(
        owner.select(QStringLiteral("select count(*) as n from gzrz")).value(0).value(QStringLiteral("n")),
        QVariant(qlonglong(1)));

    session.close();
    // PostgreSQL refuses to drop a role that still holds privileges. The table goes first, then
    // the schema grant is revoked, and only then is the role dropped.
    owner.execSql(QStringLiteral("drop table gzrz"), {}, false, true);
    owner.execSql(QStringLiteral("revoke usage on schema public from ") + role, {}, false, true);
    owner.execSql(QStringLiteral("drop role ") + role, {}, false, true);
}

TEST_F(TeamServerSetup, ServerSetupNeedsAKnownKind)
{
    QString said;
    // The sqlserver script grants no delete. A missing or unknown `--kind` exits with 2 and names
    // the server kind.
    EXPECT_EQ(cli({QStringLiteral("server-setup"), QStringLiteral("--kind"), QStringLiteral("sqlserver")}, {},
                  &said),
              0);
    EXPECT_TRUE(said.contains(WorkLogSync::createTableStatement(RemoteConnection::ServerKind::SqlServer)));
    EXPECT_TRUE(said.contains(QStringLiteral("grant select, insert, update on gzrz to <ROLE>;")));
    EXPECT_FALSE(said.contains(QStringLiteral("delete")));
    for (const QStringList& bad :
         {QStringList{QStringLiteral("server-setup")},
          QStringList{QStringLiteral("server-setup"), QStringLiteral("--kind"), QStringLiteral("oracle")}}) {
        EXPECT_EQ(cli(bad, {}, &said), 2);
        EXPECT_TRUE(said.contains(QStringLiteral("服务器类型"))) << said.toStdString();
    }
}

// "加密连接": prefer reaches a server without TLS, require refuses it with a
// Chinese line, through the native driver and through ODBC.
TEST_F(TeamServerSetup, EncryptionChoiceAgainstAServerWithoutTls)
{
    // `settings(viaOdbc)` chooses the driver, so both paths meet the same server without TLS.
    for (const bool viaOdbc : {false, true}) {
        RemoteConnection::Settings s = server.settings(viaOdbc);
        s.encryption = RemoteConnection::Encryption::Prefer;
        QString error;
        EXPECT_TRUE(RemoteSession(s).open(&error)) << error.toStdString();
        s.encryption = RemoteConnection::Encryption::Require;
        EXPECT_FALSE(RemoteSession(s).open(&error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("服务器不支持加密连接")))
            << viaOdbc << error.toStdString();
    }
}

// "quillmesa config tls=..." stores the choice and sync follows it.
TEST_F(TeamServerSetup, ConfigTlsKey)
{
    const QString port = QString::number(server.port);
    // "password=-" makes the command read the password from its input line rather than from the
    // arguments.
    ASSERT_EQ(cli({"config", "kind=postgresql", "server=" + server.host, "port=" + port,
                   "database=" + server.database, "user=" + server.user, "password=-", "flag=tls"},
                  server.password + u'\n'),
              0);
    QString shown;
    ASSERT_EQ(cli({"config"}, {}, &shown), 0);
    EXPECT_TRUE(shown.contains(QStringLiteral("tls=prefer\n"))) << shown.toStdString();
    // "tls=off" comes first in the same command, yet the stored choice stays at prefer. A bad
    // value anywhere refuses the whole command.
    for (const char* bad : {"tls=yes", "tls=", "tls=verify-full"}) {
        EXPECT_EQ(cli({"config", "tls=off", QString::fromLatin1(bad)}, {}, &shown), 2) << bad;
        EXPECT_TRUE(shown.contains(QStringLiteral("加密连接"))) << shown.toStdString();
    }
    ASSERT_EQ(cli({"config"}, {}, &shown), 0);
    EXPECT_TRUE(shown.contains(QStringLiteral("tls=prefer\n"))) << shown.toStdString(); // nothing changed

    addDay(QStringLiteral("2026-12-01"), QStringLiteral("加密"));
    // With "require" the sync fails because the server has no TLS, and the day stays unsent. Going
    // back to prefer lets the same day go out.
    ASSERT_EQ(cli({"config", "tls=require"}), 0);
    ASSERT_EQ(cli({"config"}, {}, &shown), 0);
    EXPECT_TRUE(shown.contains(QStringLiteral("tls=require\n"))) << shown.toStdString();
    EXPECT_NE(cli({"sync"}, {}, &shown), 0);
    EXPECT_TRUE(shown.contains(QStringLiteral("服务器不支持加密连接"))) << shown.toStdString();
    ASSERT_EQ(cli({"config", "tls=prefer"}), 0);
    EXPECT_EQ(cli({"sync"}, {}, &shown), 0) << shown.toStdString();
    EXPECT_EQ(DaySync(local.db()).status(QStringLiteral("2026-12-01")).state, DaySync::State::Sent);
}

} // namespace
