#include "DaySync.h"
#include "PgServer.h"
#include "PrintTo.h"
#include "RemoteSession.h"
#include "TestDatabase.h"
#include "UserError.h"
#include "WorkLogStore.h"
#include "WorkLogSync.h"

#include <QDate>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QTcpServer>
#include <QTemporaryFile>
#include <QThread>
#include <gtest/gtest.h>

#include <thread>
#include <unistd.h>

// The synchronisation against a real PostgreSQL server, through the native
// driver and through the ODBC driver.
namespace {

constexpr auto Work = "01", Normal = "0101", Leave = "0102", Life = "02";

// What the process writes to its standard error meanwhile (Qt's default
// message handler writes there), collected in a file.
class StderrCapture
{
public:
    StderrCapture()
    {
        m_file.open();
        fflush(stderr);
        m_saved = ::dup(2);
        ::dup2(m_file.handle(), 2);
    }
    ~StderrCapture() { release(); }
    QString release()
    {
        if (m_saved >= 0) {
            fflush(stderr);
            ::dup2(m_saved, 2);
            ::close(m_saved);
            m_saved = -1;
        }
        QFile in(m_file.fileName());
        in.open(QIODevice::ReadOnly);
        return QString::fromUtf8(in.readAll());
    }

private:
    QTemporaryFile m_file;
    int m_saved = -1;
};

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
    StderrCapture stderrText;
    const WorkLogSync::Outcome o =
        WorkLogSync::send(*session, who, DaySync(local.db()).waitingDays(), progress, {2, Never});
    // The drivers' echo of the failure stays off the terminal; the failure itself is the outcome.
    const QString echoed = stderrText.release();
    EXPECT_FALSE(echoed.contains(QStringLiteral("Unable to"))) << echoed.toStdString();
    EXPECT_TRUE(o.cause().startsWith(QStringLiteral("数据同步错误:"))) << o.cause().toStdString();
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

// Each failure to connect says its cause in one Chinese line; the driver's
// text follows only as the detail.
TEST_P(RemoteSync, RefusedConnectionsNameTheirCause)
{
    addDay(QStringLiteral("2026-12-01"), QStringLiteral("内容"));
    QTcpServer closed; // a port nobody listens on once closed
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const int closedPort = closed.serverPort();
    closed.close();
    struct Case
    {
        const char* what;
        std::function<void(RemoteConnection::Settings&)> change;
        QString cause;
    };
    const Case cases[] = {
        {"wrong password", [](RemoteConnection::Settings& s) { s.password += QStringLiteral("x"); },
         QStringLiteral("远程数据库连接失败:用户名或口令错误")},
        {"unknown user", [](RemoteConnection::Settings& s) { s.user = QStringLiteral("nobody_here"); },
         QStringLiteral("远程数据库连接失败:用户名或口令错误")},
        {"missing database", [](RemoteConnection::Settings& s) { s.database = QStringLiteral("no_such_db"); },
         QStringLiteral("远程数据库连接失败:数据库不存在")},
        {"closed port", [closedPort](RemoteConnection::Settings& s) { s.port = closedPort; },
         QStringLiteral("远程数据库连接失败:无法连接服务器(地址、端口不对或服务器未启动)")},
        {"named instance", [](RemoteConnection::Settings& s) { s.server += QStringLiteral("\\SQLEXPRESS"); },
         QStringLiteral("远程数据库连接失败:PostgreSQL 没有命名实例")},
    };
    for (const Case& c : cases) {
        RemoteConnection::Settings s = server.settings(GetParam());
        c.change(s);
        RemoteSession bad(s);
        const WorkLogSync::Outcome o = WorkLogSync::run(local.db(), bad, who);
        EXPECT_EQ(o.kind, WorkLogSync::Outcome::Kind::ConnectFailed) << c.what;
        EXPECT_EQ(o.cause(), c.cause) << c.what << ": " << o.error.toStdString();
        EXPECT_EQ(o.message(), c.cause + QStringLiteral("\n详细信息:") + o.error.simplified()) << c.what;
        EXPECT_FALSE(o.error.isEmpty()) << c.what;
    }
    EXPECT_FALSE(sent(QStringLiteral("2026-12-01")));
}

// The server keys a day by flag and date: under the default flag, an empty
// one or one too long for its column nothing goes out (the server is not even
// contacted), the user is told where to set it; a flag of one's own within
// the column's room is sent.
TEST_P(RemoteSync, NoDayGoesOutWithoutAFlagOfTheUsersOwn)
{
    addDay(QStringLiteral("2026-12-01"), QStringLiteral("内容"));
    const QString whereToSet = QStringLiteral("系统参数设置");
    struct Case
    {
        const char* what;
        SyncIdentity who;
        QString refusal; // a part of the message; empty: sent
    };
    const Case cases[] = {
        {"default flag", {QStringLiteral("kqt"), QStringLiteral("部"), QString()}, whereToSet},
        {"default flag with blanks", {QStringLiteral(" kqt "), QStringLiteral("部"), QString()}, whereToSet},
        {"empty flag", {QString(), QStringLiteral("部"), QString()}, whereToSet},
        {"21 letters",
         {QString(21, QLatin1Char('a')), QString(), QString()},
         QStringLiteral("唯一标识太长(最多20个字符,一个汉字算2个)")},
        {"11 Chinese characters, 22 bytes in the Chinese code page",
         {QString(11, QChar(0x5F20)), QString(), QString()},
         QStringLiteral("唯一标识太长")},
        {"department of 41",
         {QStringLiteral("张三"), QString(41, QLatin1Char('d')), QString()},
         QStringLiteral("所在部门太长(最多40个字符")},
        {"group of 21 Chinese characters",
         {QStringLiteral("张三"), QString(), QString(21, QChar(0x7EC4))},
         QStringLiteral("所属小组太长")},
        {"10 Chinese characters, a group of 20",
         {QString(10, QChar(0x5F20)), QString(), QString(20, QChar(0x7EC4))},
         QString()},
    };
    for (const Case& c : cases) {
        local.db().exec(QStringLiteral("update gzrz set tb = 0"));
        RemoteSession fresh(server.settings(GetParam()));
        const WorkLogSync::Outcome o = WorkLogSync::run(local.db(), fresh, c.who);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(o.kind, WorkLogSync::Outcome::Kind::Sent) << c.what << ' ' << o.error.toStdString();
            EXPECT_TRUE(sent(QStringLiteral("2026-12-01"))) << c.what;
            continue;
        }
        EXPECT_EQ(o.kind, WorkLogSync::Outcome::Kind::NotIdentified) << c.what;
        EXPECT_TRUE(o.cause().contains(c.refusal)) << c.what << ": " << o.cause().toStdString();
        EXPECT_FALSE(fresh.isOpen()) << c.what; // the server was not contacted
        EXPECT_EQ(DaySync(local.db()).status(QStringLiteral("2026-12-01")).state, DaySync::State::Waiting)
            << c.what;
        // The command line's run refuses the same way.
        EXPECT_EQ(WorkLogSync::runBounded(local.db(), server.settings(GetParam()), c.who, 5).kind,
                  WorkLogSync::Outcome::Kind::NotIdentified)
            << c.what;
    }
    RemoteSession reader(server.settings());
    ASSERT_TRUE(reader.open());
    const QList<QVariantMap> rows = reader.select(QStringLiteral("select xm, fz from gzrz"));
    ASSERT_EQ(rows.size(), 1); // only the flag of one's own reached the server
    EXPECT_EQ(rows[0].value(QStringLiteral("xm")).toString(), QString(10, QChar(0x5F20)));
    EXPECT_EQ(rows[0].value(QStringLiteral("fz")).toString(), QString(20, QChar(0x7EC4)));
}

// Two machines on an empty server create the table at the same moment: the
// statement of the one that loses fails, and it takes the winner's table.
TEST_P(RemoteSync, TwoMachinesCreatingTheTableAtOnceBothGoOn)
{
    addDay(QStringLiteral("2026-12-01"), QStringLiteral("内容"));
    RemoteSession winner(server.settings());
    ASSERT_TRUE(winner.open());
    QSqlDatabase w = winner.database();
    ASSERT_TRUE(w.transaction());
    // The winner's table is made but not yet committed: the other machine sees
    // no table, and its own statement waits for the winner's.
    WorkLogSync::ensureRemoteTable(winner);
    WorkLogSync::Outcome o;
    const QList<SyncDay> days = DaySync(local.db()).waitingDays();
    std::thread other([&] {
        struct Unmarked final : WorkLogSync::Progress
        {
            void committed(const QList<SyncDay>&) override {}
            void refused(const SyncDay&, const QString&) override {}
        } progress;
        RemoteSession loser(server.settings(GetParam()));
        o = WorkLogSync::send(loser, who, days, progress);
    });
    QThread::msleep(700);
    ASSERT_TRUE(w.commit());
    other.join();
    EXPECT_EQ(o.kind, WorkLogSync::Outcome::Kind::Sent) << o.error.toStdString();
    EXPECT_EQ(remoteRows().size(), 1);
}

// A server that stops answering after the login (its process stopped: the
// connection stays open, nothing comes back) ends the command line's run
// within its bound; once the server answers again, the next run sends the rest.
TEST_P(RemoteSync, AServerThatHangsAfterLoginEndsTheRunWithinItsBound)
{
    constexpr int Days = 3000; // a run long enough for the freezer to catch it logged in
    for (int d = 0; d < Days; ++d)
        addDay(QDate(2025, 1, 1).addDays(d).toString(QStringLiteral("yyyy-MM-dd")),
               QStringLiteral("第%1天").arg(d));
    RemoteSession admin(server.settings());
    ASSERT_TRUE(admin.open());
    // Creating the table first leaves the run only days to send.
    WorkLogSync::ensureRemoteTable(admin);
    const qint64 adminPid = admin.select(QStringLiteral("select pg_backend_pid() as p"))
                                .value(0)
                                .value(QStringLiteral("p"))
                                .toLongLong();
    // Stops the run's server process as soon as it is logged in.
    std::atomic<bool> watching{true};
    PgServer::Frozen frozen;
    std::thread freezer([&] {
        RemoteSession watcher(server.settings());
        if (!watcher.open())
            return;
        while (watching && !frozen.isFrozen()) {
            QList<qint64> others = server.backends(watcher);
            others.removeAll(adminPid);
            if (!others.isEmpty())
                frozen.freeze(others);
            QThread::msleep(5);
        }
    });
    QElapsedTimer took;
    took.start();
    const WorkLogSync::Outcome o = WorkLogSync::runBounded(local.db(), server.settings(GetParam()), who, 2);
    const qint64 elapsed = took.elapsed();
    watching = false;
    freezer.join();
    ASSERT_TRUE(frozen.isFrozen());
    EXPECT_EQ(o.kind, WorkLogSync::Outcome::Kind::Stalled) << o.error.toStdString();
    EXPECT_EQ(o.cause(), WorkLogSync::stalledText(2));
    EXPECT_LT(elapsed, 6000);
    EXPECT_EQ(DaySync(local.db()).waitingDays().size(), Days - o.sent);

    frozen.thaw();
    const WorkLogSync::Outcome again =
        WorkLogSync::runBounded(local.db(), server.settings(GetParam()), who, 10);
    // The freeze may come only after the last day went through: the next run then has nothing left.
    const auto next =
        o.sent < Days ? WorkLogSync::Outcome::Kind::Sent : WorkLogSync::Outcome::Kind::NothingToSend;
    EXPECT_EQ(again.kind, next) << again.error.toStdString();
    EXPECT_TRUE(DaySync(local.db()).waitingDays().isEmpty());
    EXPECT_EQ(remoteRows().size(), Days);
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
