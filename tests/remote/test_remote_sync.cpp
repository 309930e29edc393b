#include "DaySync.h"
#include "PgServer.h"
#include "PrintTo.h"
#include "RemoteSession.h"
#include "TestDatabase.h"
#include "UserError.h"
#include "WorkLogStore.h"
#include "WorkLogSync.h"

#include <QTcpServer>
#include <gtest/gtest.h>

// The synchronisation against a real PostgreSQL server, through the native
// driver and through the ODBC driver.
namespace {

constexpr auto Work = "01", Normal = "0101", Leave = "0102", Life = "02";

class RemoteSync : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        if (!PgServer::requested())
            GTEST_SKIP() << "no PostgreSQL test server (run through ctest, which starts one)";
        QString why;
        auto found = PgServer::find(&why);
        ASSERT_TRUE(found) << why.toStdString();
        server = *found;
        const QString error =
            server.freshDatabase(GetParam() ? QStringLiteral("sync_odbc") : QStringLiteral("sync_native"));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        session = std::make_unique<RemoteSession>(server.settings(GetParam()));
        // The system parameters name the team server, as they do for a user who synchronises.
        local.db().exec(QStringLiteral("insert into systemconfig (flag, ip) values (?, ?)"),
                        {who.userFlag, server.settings(GetParam()).server});
    }

    void addDay(const QString& day, const QString& text, const QString& major = QString::fromLatin1(Work),
                const QString& minor = QString::fromLatin1(Normal))
    {
        local.db().exec(
            QStringLiteral(
                "insert into gzrz (rq, nd, yf, bz, bz_text, lb, lb2, tb) values (?,?,?,?,?,?,?,0)"),
            {day, day.left(4), day.mid(5, 2), text, text, major, minor});
    }
    QList<QVariantMap> remoteRows()
    {
        RemoteSession reader(server.settings());
        EXPECT_TRUE(reader.open());
        return reader.select(QStringLiteral("select * from gzrz order by xm, rq"));
    }
    bool sent(const QString& day) { return DaySync(local.db()).status(day).state == DaySync::State::Sent; }

    PgServer server;
    TestDatabase local;
    std::unique_ptr<RemoteSession> session;
    SyncIdentity who{QStringLiteral("张三"), QStringLiteral("研发部"), QStringLiteral("一组")};
};

TEST_P(RemoteSync, SendsTheWaitingWorkDaysAndTheirTextsRoundTrip)
{
    const QString odd = QStringLiteral("引号 ' \" 反斜杠 \\ 换行\r\n第二行 𠀀𝄞 100% _x_");
    addDay(QStringLiteral("2026-12-01"), odd);
    addDay(QStringLiteral("2026-12-02"), QStringLiteral("   ")); // no text: not sent
    addDay(QStringLiteral("2026-12-03"), QStringLiteral("生活的事"), QString::fromLatin1(Life), QString());
    addDay(QStringLiteral("2026-12-04"), QStringLiteral("病了"), QString::fromLatin1(Work),
           QString::fromLatin1(Leave));
    addDay(QStringLiteral("2026-12-05"), QStringLiteral("没有小类"), QString::fromLatin1(Work), QString());

    const WorkLogSync::Outcome o = WorkLogSync::run(local.db(), *session, who);
    EXPECT_EQ(o.kind, WorkLogSync::Outcome::Kind::Sent) << o.error.toStdString();
    EXPECT_EQ(o.sent, 3);

    const QList<QVariantMap> rows = remoteRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].value(QStringLiteral("bz")).toString(), odd);
    EXPECT_EQ(rows[0].value(QStringLiteral("lb")).toString(), QStringLiteral("正常上班"));
    EXPECT_EQ(rows[0].value(QStringLiteral("xm")).toString(), who.userFlag);
    EXPECT_EQ(rows[0].value(QStringLiteral("bm")).toString(), who.department);
    EXPECT_EQ(rows[0].value(QStringLiteral("fz")).toString(), who.group);
    EXPECT_EQ(rows[0].value(QStringLiteral("nd")).toString(), QStringLiteral("2026"));
    EXPECT_EQ(rows[0].value(QStringLiteral("yf")).toString(), QStringLiteral("12"));
    EXPECT_EQ(rows[1].value(QStringLiteral("bz")).toString(), QStringLiteral("请假"));
    EXPECT_EQ(rows[2].value(QStringLiteral("lb")).toString(), QString());
    EXPECT_TRUE(sent(QStringLiteral("2026-12-01")));
    EXPECT_EQ(DaySync(local.db()).status(QStringLiteral("2026-12-02")).state, DaySync::State::NotForServer);
    EXPECT_EQ(DaySync(local.db()).status(QStringLiteral("2026-12-03")).state, DaySync::State::NotForServer);

    // Nothing left: the next run has nothing to send.
    EXPECT_EQ(WorkLogSync::run(local.db(), *session, who).kind, WorkLogSync::Outcome::Kind::NothingToSend);
}

TEST_P(RemoteSync, ADaySavedAgainOverwritesItsRowAndTwoPeopleShareTheTable)
{
    addDay(QStringLiteral("2026-12-01"), QStringLiteral("第一稿"));
    ASSERT_EQ(WorkLogSync::run(local.db(), *session, who).sent, 1);
    WorkLogStore(local.db())
        .saveDay(QStringLiteral("2026-12-01"), {QByteArray("x"), QStringLiteral("第二稿"),
                                                QString::fromLatin1(Work), QString::fromLatin1(Normal)});
    EXPECT_EQ(DaySync(local.db()).status(QStringLiteral("2026-12-01")).state, DaySync::State::Waiting);
    EXPECT_EQ(
        WorkLogStore(local.db()).statusText(*WorkLogStore(local.db()).day(QStringLiteral("2026-12-01"))),
        QStringLiteral("2026-12-01 星期二 日志类别:工作--正常上班  待同步"));
    ASSERT_EQ(WorkLogSync::run(local.db(), *session, who).sent, 1);
    const SyncIdentity other{QStringLiteral("李四"), QStringLiteral("测试部"), QString()};
    local.db().exec(QStringLiteral("update gzrz set tb = 0"));
    ASSERT_EQ(WorkLogSync::run(local.db(), *session, other).sent, 1);

    const QList<QVariantMap> rows = remoteRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value(QStringLiteral("xm")).toString(), QStringLiteral("张三"));
    EXPECT_EQ(rows[0].value(QStringLiteral("bz")).toString(), QStringLiteral("第二稿"));
    EXPECT_EQ(rows[1].value(QStringLiteral("xm")).toString(), QStringLiteral("李四"));
}

// Marks the days as the command line does and records the batches handed back;
// once `pauseAfter` days were marked, the server goes away.
struct RecordingProgress final : WorkLogSync::Progress
{
    RecordingProgress(LocalDb& db, const PgServer& server) : days(db), server(server) {}
    void committed(const QList<SyncDay>& batch) override
    {
        days.markSent(batch);
        batches << int(batch.size());
        marked += int(batch.size());
        if (pauseAfter > 0 && marked >= pauseAfter && !paused)
            paused = server.control(QStringLiteral("pause"));
    }
    void refused(const SyncDay& day, const QString& message) override
    {
        days.markFailed(day.day, message);
        refusedDays << day.day;
    }

    DaySync days;
    const PgServer& server;
    QList<int> batches;
    QStringList refusedDays;
    int marked = 0;
    int pauseAfter = 0;
    bool paused = false;
};

constexpr int Never = 3600 * 1000; // ms: batches end by their size only

TEST_P(RemoteSync, AServerLostInTheMiddleLosesNothingAndSendsNothingTwice)
{
    for (int d = 1; d <= 6; ++d)
        addDay(QStringLiteral("2026-11-%1").arg(d, 2, 10, QLatin1Char('0')), QStringLiteral("第%1天").arg(d));
    RecordingProgress progress(local.db(), server);
    progress.pauseAfter = 2;
    const WorkLogSync::Outcome o =
        WorkLogSync::send(*session, who, DaySync(local.db()).waitingDays(), progress, {2, Never});
    ASSERT_TRUE(progress.paused);
    EXPECT_EQ(o.kind, WorkLogSync::Outcome::Kind::Failed);
    EXPECT_EQ(o.sent, 2);
    EXPECT_EQ(progress.refusedDays, QStringList{QStringLiteral("2026-11-03")});
    const DaySync::Status failed = DaySync(local.db()).status(QStringLiteral("2026-11-03"));
    EXPECT_EQ(failed.state, DaySync::State::Failed);
    EXPECT_FALSE(failed.message.isEmpty());
    EXPECT_EQ(DaySync::text(failed), QStringLiteral("同步失败:") + failed.message);
    EXPECT_EQ(
        DaySync(local.db()).statusOfDays(QStringLiteral("2026-11")).value(QStringLiteral("2026-11-02")).state,
        DaySync::State::Sent);

    // While the server is gone the run reports the connection.
    EXPECT_EQ(WorkLogSync::run(local.db(), *session, who).kind, WorkLogSync::Outcome::Kind::ConnectFailed);

    ASSERT_TRUE(server.control(QStringLiteral("resume")));
    const WorkLogSync::Outcome again = WorkLogSync::run(local.db(), *session, who);
    EXPECT_EQ(again.kind, WorkLogSync::Outcome::Kind::Sent) << again.error.toStdString();
    EXPECT_EQ(again.sent, 4);
    EXPECT_EQ(remoteRows().size(), 6);
    EXPECT_EQ(DaySync(local.db()).status(QStringLiteral("2026-11-03")).state, DaySync::State::Sent);
}

// The one send loop hands committed days back in batches, by size or by time,
// whoever runs it (the command line marks each batch in one transaction as the
// clock's runs do); a stopping program ends it before its next day.
TEST_P(RemoteSync, CommittedDaysComeBackInBatches)
{
    for (int d = 1; d <= 7; ++d)
        addDay(QStringLiteral("2026-10-%1").arg(d, 2, 10, QLatin1Char('0')), QStringLiteral("第%1天").arg(d));
    struct Case
    {
        const char* what;
        WorkLogSync::Batching batching;
        QList<int> batches;
    };
    const Case cases[] = {
        {"by size", {3, Never}, {3, 3, 1}},
        {"all in one", {50, Never}, {7}},
        {"by time", {50, 0}, {1, 1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        local.db().exec(QStringLiteral("update gzrz set tb = 0"));
        RecordingProgress progress(local.db(), server);
        const WorkLogSync::Outcome o =
            WorkLogSync::send(*session, who, DaySync(local.db()).waitingDays(), progress, c.batching);
        EXPECT_EQ(o.kind, WorkLogSync::Outcome::Kind::Sent) << c.what << ' ' << o.error.toStdString();
        EXPECT_EQ(o.sent, 7) << c.what;
        EXPECT_EQ(progress.batches, c.batches) << c.what;
        EXPECT_TRUE(DaySync(local.db()).waitingDays().isEmpty()) << c.what;
    }

    local.db().exec(QStringLiteral("update gzrz set tb = 0"));
    const std::atomic<bool> stopping{true};
    RecordingProgress progress(local.db(), server);
    const WorkLogSync::Outcome o =
        WorkLogSync::send(*session, who, DaySync(local.db()).waitingDays(), progress, {}, &stopping);
    EXPECT_EQ(o.kind, WorkLogSync::Outcome::Kind::Stopped);
    EXPECT_EQ(o.sent, 0);
    EXPECT_TRUE(progress.batches.isEmpty());
    EXPECT_EQ(DaySync(local.db()).waitingDays().size(), 7);
}

TEST_P(RemoteSync, RefusedLoginsAndMissingDatabasesAreConnectionFailures)
{
    addDay(QStringLiteral("2026-12-01"), QStringLiteral("内容"));
    struct Case
    {
        const char* what;
        std::function<void(RemoteConnection::Settings&)> change;
    };
    const Case cases[] = {
        {"wrong password", [](RemoteConnection::Settings& s) { s.password += QStringLiteral("x"); }},
        {"missing database",
         [](RemoteConnection::Settings& s) { s.database = QStringLiteral("no_such_db"); }},
    };
    for (const Case& c : cases) {
        RemoteConnection::Settings s = server.settings(GetParam());
        c.change(s);
        RemoteSession bad(s);
        const WorkLogSync::Outcome o = WorkLogSync::run(local.db(), bad, who);
        EXPECT_EQ(o.kind, WorkLogSync::Outcome::Kind::ConnectFailed) << c.what;
        EXPECT_FALSE(o.error.isEmpty()) << c.what;
    }
    EXPECT_FALSE(sent(QStringLiteral("2026-12-01")));
}

INSTANTIATE_TEST_SUITE_P(Drivers, RemoteSync, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Odbc" : "Native"; });

TEST(RemoteSession, AServerThatNeverAnswersEndsAtTheLoginTimeout)
{
    QTcpServer silent; // accepts through the kernel's backlog, never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    RemoteConnection::Settings s;
    s.kind = RemoteConnection::ServerKind::PostgreSql;
    s.server = QStringLiteral("127.0.0.1");
    s.port = silent.serverPort();
    s.database = QStringLiteral("x");
    s.user = QStringLiteral("x");
    s.loginTimeoutSeconds = 2;
    RemoteSession session(s);
    QString error;
    EXPECT_FALSE(session.open(&error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(RemoteSession, TheTraceFileRecordsAFailedStatementOnlyWhenAsked)
{
    // Needs no server: a statement on a closed session fails the same way.
    TestHome home;
    RemoteConnection::Settings s;
    RemoteSession session(s);
    EXPECT_EQ(session.execSql(QStringLiteral("select 1"), {}, false, false), 0);
    EXPECT_FALSE(QFile::exists(home.path(QStringLiteral("test.sql"))));
    QFile(home.path(QStringLiteral("test.txt"))).open(QIODevice::WriteOnly);
    try {
        session.execSql(QStringLiteral("select 2"), {}, true, true);
        ADD_FAILURE() << "no error raised";
    } catch (const UserError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("数据库错误!\r\n")));
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("\r\nselect 2")));
    }
    QFile trace(home.path(QStringLiteral("test.sql")));
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    EXPECT_TRUE(trace.readAll().endsWith("\r\nselect 2"));
}

} // namespace
