/*
 * Tests the startup steps against a fresh database for each Fixture: EnsureSystemConfig creating
 * or reading the single systemconfig row, PrecreateWorkLogDays adding missing gzrz rows for a span
 * of days ending today, and YesterdayLogEmpty judging the day before a given date. Each test and
 * each loop case builds its own Fixture, so rows from one never reach another. The checks read
 * rows back with Query or scalar selects rather than relying on return values alone.
 */
#include "Query.h"
#include "Scramble.h"
#include "StartupStep.h"
#include "Tdm.h"
#include "TestHome.h"

#include <gtest/gtest.h>

using namespace StartupStep;

namespace {
struct Fixture
{
    // Declared before d, so C++ constructs it before d and destroys it after d, since members are
    // built in declaration order.
    TestHome home;
    Tdm d;
    Fixture()
    {
        Tdm::EnsureFirstRun();
        d.Connect();
    }
    // Returns every gzrz rq value as text, sorted ascending by the query, so a case can be
    // compared directly with its ascending expected list.
    QStringList days()
    {
        QStringList out;
        Query q(d.db);
        q.open(QStringLiteral("select rq from gzrz order by rq"));
        for (; !q.eof(); q.next())
            out << q.field(QStringLiteral("rq")).asString();
        return out;
    }
};
} // namespace

TEST(StartupStep, CreatesTheSystemParameterRowOnce)
{
    Fixture f;
    QString warning;
    // First call on an empty table: the row must be created with flag "kqt", days 1 and tb false,
    // and no warning written.
    const SystemConfig c = EnsureSystemConfig(f.d.db, &warning);
    EXPECT_EQ(c.flag, QStringLiteral("kqt"));
    EXPECT_EQ(c.days, 1);
    EXPECT_FALSE(c.tb);
    EXPECT_TRUE(warning.isEmpty());
    // A second call, made without a warning pointer, must find the row rather than add one, so the
    // count stays at 1.
    EnsureSystemConfig(f.d.db);
    EXPECT_EQ(f.d.db.scalar(QStringLiteral("select count(*) from systemconfig")).toInt(), 1);
}

TEST(StartupStep, ReadsTheRowAndSurvivesADamagedPassword)
{
    Fixture f;
    // The values are bound as parameters, so the apostrophes in the flag and the password pass
    // through unchanged; the password is stored in ScrambleText form and must come back as plain
    // "p'w".
    f.d.db.exec(QStringLiteral("insert into systemconfig (flag, bm, fz, ip, db, user, password, days, tb)"
                               " values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("张三'"), QStringLiteral("研发部"), QStringLiteral("一组"), QStringLiteral("10.1.1.1"),
                 QStringLiteral("logs"), QStringLiteral("sa"), ScrambleText(QStringLiteral("p'w")), 7, 1});
    SystemConfig c = EnsureSystemConfig(f.d.db);
    EXPECT_EQ(c.flag, QStringLiteral("张三'"));
    EXPECT_EQ(c.password, QStringLiteral("p'w"));
    EXPECT_EQ(c.days, 7);
    EXPECT_TRUE(c.tb);

    // Overwrites the password with text that is not in scrambled form; reading must then warn,
    // give an empty password and still fill the other fields.
    f.d.db.exec(QStringLiteral("update systemconfig set password='not scrambled'"));
    QString warning;
    c = EnsureSystemConfig(f.d.db, &warning);
    EXPECT_FALSE(warning.isEmpty());
    EXPECT_TRUE(c.password.isEmpty());
    EXPECT_EQ(c.bm, QStringLiteral("研发部")); // the rest is still read
}

TEST(StartupStep, PrecreatesDaysWithWeekdayAndWeekendRules)
{
    struct Case
    {
        QDate today;
        int days;
        QStringList expected; // ascending
    };
    // The span is today plus the days-1 days before it, with 0 treated like 1; a Sunday with 7
    // yields 8 rows. The month end, leap day and year end cases check that counting back crosses
    // calendar borders.
    const Case cases[] = {
        {QDate(2026, 12, 9), 0, {"2026-12-08", "2026-12-09"}},  // days 0 counts as 1
        {QDate(2026, 12, 9), 1, {"2026-12-08", "2026-12-09"}},
        {QDate(2026, 3, 1), 2, {"2026-02-27", "2026-02-28", "2026-03-01"}}, // month end
        {QDate(2024, 3, 1), 1, {"2024-02-29", "2024-03-01"}},               // leap day
        {QDate(2027, 1, 1), 1, {"2026-12-31", "2027-01-01"}},               // year end
        {QDate(2026, 12, 13), 7,
         {"2026-12-06", "2026-12-07", "2026-12-08", "2026-12-09", "2026-12-10", "2026-12-11", "2026-12-12",
          "2026-12-13"}},
    };
    for (const Case& c : cases) {
        // A new Fixture per case starts from an empty gzrz, so rows from an earlier case cannot
        // show up in this one.
        Fixture f;
        PrecreateWorkLogDays(f.d.db, c.today, c.days);
        // The date is streamed into the failure message to name the failing case.
        EXPECT_EQ(f.days(), c.expected) << c.today.toString().toStdString();
    }

    Fixture f;
    // Four days back from Sunday covers Wednesday to Sunday, which gives one weekend day and one
    // weekday to inspect.
    PrecreateWorkLogDays(f.d.db, QDate(2026, 12, 13), 4); // Sunday back to Wednesday
    Query q(f.d.db);
    q.open(QStringLiteral("select * from gzrz where rq=?"), {QStringLiteral("2026-12-12")}); // Saturday
    // A Saturday row gets 休息 in both bz and bz_text, the major code of 生活 in lb, an empty lb2, nd
    // "2026", yf "12" and tb false.
    EXPECT_EQ(q.field(QStringLiteral("bz")).asString(), QStringLiteral("休息"));
    EXPECT_EQ(q.field(QStringLiteral("bz_text")).asString(), QStringLiteral("休息"));
    EXPECT_EQ(q.field(QStringLiteral("lb")).asString(), FindMajorCategoryCode(f.d.db, QStringLiteral("生活")));
    EXPECT_TRUE(q.field(QStringLiteral("lb2")).asString().isEmpty());
    EXPECT_EQ(q.field(QStringLiteral("nd")).asString(), QStringLiteral("2026"));
    EXPECT_EQ(q.field(QStringLiteral("yf")).asString(), QStringLiteral("12"));
    EXPECT_FALSE(q.field(QStringLiteral("tb")).asBool());
    q.open(QStringLiteral("select * from gzrz where rq=?"), {QStringLiteral("2026-12-09")}); // Wednesday
    // A weekday row gets an empty bz and the codes of 工作 and 正常上班; the last check makes sure the
    // lb comparison is not two empty strings matching.
    EXPECT_TRUE(q.field(QStringLiteral("bz")).asString().isEmpty());
    EXPECT_EQ(q.field(QStringLiteral("lb")).asString(), FindMajorCategoryCode(f.d.db, QStringLiteral("工作")));
    EXPECT_EQ(q.field(QStringLiteral("lb2")).asString(), FindMinorCategoryCode(f.d.db, QStringLiteral("正常上班")));
    EXPECT_FALSE(FindMajorCategoryCode(f.d.db, QStringLiteral("工作")).isEmpty());
}

TEST(StartupStep, NeverChangesExistingDaysAndCopesWithMissingCategories)
{
    Fixture f;
    // An existing Saturday row with its own bz and tb 1 must survive untouched; emptying gzrzlb2
    // leaves no minor category code to find.
    f.d.db.exec(QStringLiteral("insert into gzrz (rq, nd, yf, bz, lb, tb) values ('2026-12-12','2026','12','加班',"
                               "'01',1)"));
    f.d.db.exec(QStringLiteral("delete from gzrzlb2"));
    const QStringList created = PrecreateWorkLogDays(f.d.db, QDate(2026, 12, 14), 2);
    // With today 2026-12-14 and 2 days, the span is 12-12 to 12-14; 12-12 already exists, so only
    // the two new days are returned, newest first.
    EXPECT_EQ(created, (QStringList{"2026-12-14", "2026-12-13"}));
    Query q(f.d.db);
    q.open(QStringLiteral("select * from gzrz where rq='2026-12-12'"));
    EXPECT_EQ(q.field(QStringLiteral("bz")).asString(), QStringLiteral("加班"));
    EXPECT_TRUE(q.field(QStringLiteral("tb")).asBool());
    q.open(QStringLiteral("select * from gzrz where rq='2026-12-14'")); // Monday, no minor category
    // Missing minor categories leave lb2 empty while lb is still filled.
    EXPECT_TRUE(q.field(QStringLiteral("lb2")).asString().isEmpty());
    EXPECT_FALSE(q.field(QStringLiteral("lb")).asString().isEmpty());
}

TEST(StartupStep, YesterdayCheck)
{
    Fixture f;
    // Thursday with 1 creates Wednesday and Thursday; Wednesday's bz is empty, so yesterday counts
    // as empty.
    PrecreateWorkLogDays(f.d.db, QDate(2026, 12, 10), 1); // Thursday: Wednesday created empty
    EXPECT_TRUE(YesterdayLogEmpty(f.d.db, QDate(2026, 12, 10)));
    PrecreateWorkLogDays(f.d.db, QDate(2026, 12, 14), 1); // Monday: Sunday created with 休息
    EXPECT_FALSE(YesterdayLogEmpty(f.d.db, QDate(2026, 12, 14)));
    EXPECT_TRUE(YesterdayLogEmpty(f.d.db, QDate(2030, 1, 1))); // no row at all
    // A bz of only spaces counts as empty again, even though the row exists.
    f.d.db.exec(QStringLiteral("update gzrz set bz='  ' where rq='2026-12-13'"));
    EXPECT_TRUE(YesterdayLogEmpty(f.d.db, QDate(2026, 12, 14)));
}
