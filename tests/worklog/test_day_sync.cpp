/*
 * Google Test cases for DaySync over a test database, with the fixture writing rows straight into
 * the day table and the one system config row. The tests record states with markFailed, markSent
 * and WorkLogStore::saveDay, then check that single-day status, a month's statuses, status text
 * and the list of days to send agree. The config row's server decides whether a day can be waiting
 * at all.
 */
#include "DaySync.h"
#include "PrintTo.h"
#include "TestDatabase.h"
#include "WorkLogDays.h"
#include "WorkLogStore.h"

#include <gtest/gtest.h>

// Where the days stand towards the team server (configured in the system
// parameters, never reached): the one waiting rule behind the status and the
// list of days to send, marking, the reset a save makes, and no waiting mark
// while no server is configured.
namespace {
// The constructor sets a server so that unsent days can count as waiting.
struct Fixture : TestDatabase
{
    Fixture() { setServer(QStringLiteral("db.example.org")); }
    void setServer(const QString& server)
    {
        // Deleting first keeps exactly one config row; an empty or blank server is still written
        // as a row.
        db().exec(QStringLiteral("delete from systemconfig"));
        db().exec(QStringLiteral("insert into systemconfig (flag, ip) values ('me', ?)"), {server});
    }
    // Category codes are looked up by name so the cases follow whatever the database holds.
    QString work = WorkLogDays(db()).majorCategoryCode(QStringLiteral("工作"));
    QString life = WorkLogDays(db()).majorCategoryCode(QStringLiteral("生活"));
    QString normal = WorkLogDays(db()).minorCategoryCode(QStringLiteral("正常上班"));
    QString leave = WorkLogDays(db()).minorCategoryCode(QStringLiteral("请假"));

    void addDay(const QString& day, const QVariant& text, const QString& major, const QString& minor = {},
                bool sent = false)
    {
        // The stored text goes into both text columns, and year and month are sliced from a
        // YYYY-MM-DD day; sent becomes the flag 1 or 0.
        db().exec(QStringLiteral(
                      "insert into gzrz (rq, nd, yf, bz, bz_text, lb, lb2, tb) values (?,?,?,?,?,?,?,?)"),
                  {day, day.left(4), day.mid(5, 2), text, text, major, minor, sent ? 1 : 0});
    }
    // The days in the order waitingDays returns them, for direct comparison.
    QStringList waitingDays()
    {
        QStringList days;
        for (const SyncDay& d : DaySync(db()).waitingDays())
            days << d.day;
        return days;
    }
};
} // namespace

TEST(DaySync, StatusAndTheListOfDaysToSendFollowOneRule)
{
    Fixture f;
    struct Case
    {
        const char* day;
        QVariant text;
        QString major;
        bool sent;
        // A non-null failure is recorded with markFailed after the day is inserted.
        const char* failure; // nullptr: none recorded
        DaySync::State state;
        bool toSend;
    };
    // The rule in the rows: an unsent day with text and a major category other than life waits; a
    // recorded failure on an unsent day shows Failed yet is still sent; a sent day shows Sent even
    // with an old failure; blank or null text, the life category or no major category mean
    // NotForServer.
    const Case cases[] = {
        {"2026-12-01", QStringLiteral("写代码"), f.work, false, nullptr, DaySync::State::Waiting, true},
        {"2026-12-02", QStringLiteral("写代码"), f.work, true, nullptr, DaySync::State::Sent, false},
        {"2026-12-03", QStringLiteral("   "), f.work, false, nullptr, DaySync::State::NotForServer, false},
        {"2026-12-04", QVariant(), f.work, false, nullptr, DaySync::State::NotForServer, false},
        {"2026-12-05", QStringLiteral("休息"), f.life, false, nullptr, DaySync::State::NotForServer, false},
        {"2026-12-06", QStringLiteral("没有大类"), QString(), false, nullptr, DaySync::State::NotForServer,
         false},
        {"2026-12-07", QStringLiteral("被拒"), f.work, false, "too long", DaySync::State::Failed, true},
        {"2026-12-08", QStringLiteral("已补发"), f.work, true, "old", DaySync::State::Sent, false},
    };
    for (const Case& c : cases) {
        f.addDay(QString::fromLatin1(c.day), c.text, c.major, f.normal, c.sent);
        if (c.failure)
            DaySync(f.db()).markFailed(QString::fromLatin1(c.day), QString::fromLatin1(c.failure));
    }
    QStringList toSend;
    const QHash<QString, DaySync::Status> month = DaySync(f.db()).statusOfDays(QStringLiteral("2026-12"));
    // The month map holds every day of the month, NotForServer days included.
    EXPECT_EQ(month.size(), int(std::size(cases)));
    for (const Case& c : cases) {
        const QString day = QString::fromLatin1(c.day);
        EXPECT_EQ(DaySync(f.db()).status(day).state, c.state) << c.day;
        // The single-day lookup and the month map must give the same state.
        EXPECT_EQ(month.value(day).state, c.state) << c.day;
        if (c.toSend)
            toSend << day;
    }
    // Failed days are still in the list, and the list follows day order.
    EXPECT_EQ(f.waitingDays(), toSend);
    const DaySync::Status failed = DaySync(f.db()).status(QStringLiteral("2026-12-07"));
    EXPECT_EQ(failed.message, QStringLiteral("too long"));
    // Failed text carries the recorded message after its prefix; NotForServer days have no text.
    EXPECT_EQ(DaySync::text(failed), QStringLiteral("同步失败:too long"));
    EXPECT_EQ(DaySync::text(DaySync(f.db()).status(QStringLiteral("2026-12-01"))), QStringLiteral("待同步"));
    EXPECT_EQ(DaySync::text(DaySync(f.db()).status(QStringLiteral("2026-12-02"))), QStringLiteral("已同步"));
    EXPECT_EQ(DaySync::text(DaySync(f.db()).status(QStringLiteral("2026-12-05"))), QString());
    // A day without a row is NotForServer rather than an error.
    EXPECT_EQ(DaySync(f.db()).status(QStringLiteral("1999-01-01")).state, DaySync::State::NotForServer);
}

TEST(DaySync, ADayToSendCarriesWhatTheRemoteRowNeeds)
{
    Fixture f;
    f.addDay(QStringLiteral("2026-12-01"), QStringLiteral("病了"), f.work, f.leave);
    // This day has no minor category, so its minor name comes back empty.
    f.addDay(QStringLiteral("2026-12-02"), QStringLiteral("没有小类"), f.work);
    const QList<SyncDay> days = DaySync(f.db()).waitingDays();
    ASSERT_EQ(days.size(), 2);
    EXPECT_EQ(days[0].year, QStringLiteral("2026"));
    EXPECT_EQ(days[0].month, QStringLiteral("12"));
    EXPECT_EQ(days[0].text, QStringLiteral("病了"));
    EXPECT_EQ(days[0].minorName, QStringLiteral("请假"));
    EXPECT_EQ(days[0].majorCode, f.work);
    EXPECT_EQ(days[0].minorCode, f.leave);
    EXPECT_EQ(days[1].minorName, QString());
}

TEST(DaySync, ADaySavedWhileOnItsWayStaysWaiting)
{
    Fixture f;
    f.addDay(QStringLiteral("2026-12-01"), QStringLiteral("第一稿"), f.work, f.normal);
    f.addDay(QStringLiteral("2026-12-02"), QStringLiteral("第一稿"), f.work, f.normal);
    DaySync(f.db()).markFailed(QStringLiteral("2026-12-02"), QStringLiteral("server gone"));
    // The days are read before the save, as a send would read them before the server answers.
    const QList<SyncDay> read = DaySync(f.db()).waitingDays();
    WorkLogStore(f.db()).saveDay(QStringLiteral("2026-12-01"),
                                 {QByteArray("x"), QStringLiteral("第二稿"), f.work, f.normal});
    // markSent gets the snapshot: the day saved since then must stay waiting, while the unchanged
    // day becomes Sent and no failure record remains.
    DaySync(f.db()).markSent(read);
    EXPECT_EQ(DaySync(f.db()).status(QStringLiteral("2026-12-01")).state, DaySync::State::Waiting);
    EXPECT_EQ(DaySync(f.db()).status(QStringLiteral("2026-12-02")).state, DaySync::State::Sent);
    EXPECT_EQ(f.db().scalar(QStringLiteral("select count(*) from gzrz_tbxx")).toInt(), 0);

    // A save of a sent day puts it back in the queue.
    WorkLogStore(f.db()).saveDay(QStringLiteral("2026-12-02"),
                                 {QByteArray("y"), QStringLiteral("第二稿"), f.work, f.normal});
    EXPECT_EQ(f.waitingDays(), (QStringList{QStringLiteral("2026-12-01"), QStringLiteral("2026-12-02")}));
    // Saving a day also clears its stored sent flag.
    EXPECT_FALSE(WorkLogStore(f.db()).day(QStringLiteral("2026-12-02"))->sent);
}

TEST(DaySync, WithoutATeamServerNoDayIsMarkedWaiting)
{
    Fixture f;
    f.addDay(QStringLiteral("2026-12-01"), QStringLiteral("写代码"), f.work, f.normal);
    f.addDay(QStringLiteral("2026-12-02"), QStringLiteral("写代码"), f.work, f.normal, true);
    f.addDay(QStringLiteral("2026-12-03"), QStringLiteral("被拒"), f.work, f.normal);
    DaySync(f.db()).markFailed(QStringLiteral("2026-12-03"), QStringLiteral("too long"));
    // An empty and a whitespace-only server both count as no server.
    for (const QString& server : {QString(), QStringLiteral("   ")}) {
        f.setServer(server);
        EXPECT_EQ(DaySync(f.db()).status(QStringLiteral("2026-12-01")).state, DaySync::State::NotForServer);
        const QHash<QString, DaySync::Status> month = DaySync(f.db()).statusOfDays(QStringLiteral("2026-12"));
        EXPECT_EQ(month.value(QStringLiteral("2026-12-01")).state, DaySync::State::NotForServer);
        // What a server once said stays visible.
        EXPECT_EQ(month.value(QStringLiteral("2026-12-02")).state, DaySync::State::Sent);
        EXPECT_EQ(month.value(QStringLiteral("2026-12-03")).state, DaySync::State::Failed);
        // Without a server the status line carries no sync part, only day, weekday and categories.
        EXPECT_EQ(WorkLogStore(f.db()).statusText(*WorkLogStore(f.db()).day(QStringLiteral("2026-12-01"))),
                  QStringLiteral("2026-12-01 星期二 日志类别:工作--正常上班"));
    }
    // No config row at all also means no server.
    f.db().exec(QStringLiteral("delete from systemconfig"));
    EXPECT_EQ(DaySync(f.db()).status(QStringLiteral("2026-12-01")).state, DaySync::State::NotForServer);
    // Restoring the server brings back Waiting with no other write, so waiting is worked out at
    // read time.
    f.setServer(QStringLiteral("db.example.org"));
    EXPECT_EQ(DaySync(f.db()).status(QStringLiteral("2026-12-01")).state, DaySync::State::Waiting);
}
