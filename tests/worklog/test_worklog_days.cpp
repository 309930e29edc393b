/*
 * Google Test cases for the system config row and the pre-created day rows.
 * SystemConfigStore::ensure creates the row once with defaults or reads an existing one,
 * unscrambling the password and reporting a warning when it can't. WorkLogDays::precreate adds
 * missing days up to a given one with weekday or weekend contents, and yesterdayEmpty checks the
 * day before. The fixture runs both on the test database's local connection and lists day rows in
 * ascending order.
 */
#include "PrintTo.h"
#include "Query.h"
#include "Scramble.h"
#include "SystemConfigStore.h"
#include "TestDatabase.h"
#include "WorkLogDays.h"

#include <gtest/gtest.h>

namespace {
struct Fixture : TestDatabase
{
    DataModule& d = data;
    // WorkLogDays works on the local database only.
    WorkLogDays workLog{data.local};

    SystemConfig ensureSystemConfig(LocalDb& db, QString* warning = nullptr)
    {
        return SystemConfigStore(db).ensure(warning);
    }
    QStringList days()
    {
        QStringList out;
        Query q(d.local);
        q.open(QStringLiteral("select rq from gzrz order by rq"));
        for (; !q.eof(); q.next())
            out << q.field(QStringLiteral("rq")).asString();
        return out;
    }
};
} // namespace

TEST(SystemConfigStore, CreatesTheRowOnce)
{
    Fixture f;
    QString warning;
    // A fresh row gets the user flag "kqt", one day and no automatic sync, with no warning.
    const SystemConfig c = f.ensureSystemConfig(f.d.local, &warning);
    EXPECT_EQ(c.userFlag, QStringLiteral("kqt"));
    EXPECT_EQ(c.days, 1);
    EXPECT_FALSE(c.autoSync);
    EXPECT_TRUE(warning.isEmpty());
    // A second ensure finds the row and adds none.
    f.ensureSystemConfig(f.d.local);
    EXPECT_EQ(f.d.local.scalar(QStringLiteral("select count(*) from systemconfig")).toInt(), 1);
}

TEST(SystemConfigStore, ReadsTheRowAndSurvivesADamagedPassword)
{
    Fixture f;
    // Quotes in values and a scrambled password check that values are bound, not spliced into SQL;
    // tb 1 reads as autoSync.
    f.d.local.exec(QStringLiteral("insert into systemconfig (flag, bm, fz, ip, db, user, password, days, tb)"
                                  " values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {QStringLiteral("张三'"), QStringLiteral("研发部"), QStringLiteral("一组"),
                    QStringLiteral("10.1.1.1"), QStringLiteral("logs"), QStringLiteral("sa"),
                    scrambleText(QStringLiteral("p'w")), 7, 1});
    SystemConfig c = f.ensureSystemConfig(f.d.local);
    EXPECT_EQ(c.userFlag, QStringLiteral("张三'"));
    EXPECT_EQ(c.password, QStringLiteral("p'w"));
    EXPECT_EQ(c.days, 7);
    EXPECT_TRUE(c.autoSync);

    // A password that does not unscramble gives a warning and an empty password.
    f.d.local.exec(QStringLiteral("update systemconfig set password='not scrambled'"));
    QString warning;
    c = f.ensureSystemConfig(f.d.local, &warning);
    EXPECT_FALSE(warning.isEmpty());
    EXPECT_TRUE(c.password.isEmpty());
    EXPECT_EQ(c.department, QStringLiteral("研发部")); // the rest is still read
}

TEST(WorkLogDays, PrecreatesDaysWithWeekdayAndWeekendRules)
{
    struct Case
    {
        QDate today;
        int days;
        QStringList expected; // ascending
    };
    // The chosen day and its count of days before it are created, so a count of 7 gives 8 rows;
    // the cases cross a month end, a leap day and a year end.
    const Case cases[] = {
        {QDate(2026, 12, 9), 0, {"2026-12-08", "2026-12-09"}}, // days 0 counts as 1
        {QDate(2026, 12, 9), 1, {"2026-12-08", "2026-12-09"}},
        {QDate(2026, 3, 1), 2, {"2026-02-27", "2026-02-28", "2026-03-01"}}, // month end
        {QDate(2024, 3, 1), 1, {"2024-02-29", "2024-03-01"}},               // leap day
        {QDate(2027, 1, 1), 1, {"2026-12-31", "2027-01-01"}},               // year end
        {QDate(2026, 12, 13),
         7,
         {"2026-12-06", "2026-12-07", "2026-12-08", "2026-12-09", "2026-12-10", "2026-12-11", "2026-12-12",
          "2026-12-13"}},
    };
    for (const Case& c : cases) {
        Fixture f;
        // A fresh fixture per case keeps earlier rows from leaking into the next.
        f.workLog.precreate(c.today, c.days);
        EXPECT_EQ(f.days(), c.expected) << c.today.toString().toStdString();
    }

    Fixture f;
    f.workLog.precreate(QDate(2026, 12, 13), 4); // Sunday back to Wednesday
    Query q(f.d.local);
    // A weekend row gets the weekend text in both text columns, the life category, no minor
    // category, year and month from its date and no sent flag.
    q.open(QStringLiteral("select * from gzrz where rq=?"), {QStringLiteral("2026-12-12")}); // Saturday
    EXPECT_EQ(q.field(QStringLiteral("bz")).asString(), QStringLiteral("休息"));
    EXPECT_EQ(q.field(QStringLiteral("bz_text")).asString(), QStringLiteral("休息"));
    EXPECT_EQ(q.field(QStringLiteral("lb")).asString(), f.workLog.majorCategoryCode(QStringLiteral("生活")));
    EXPECT_TRUE(q.field(QStringLiteral("lb2")).asString().isEmpty());
    EXPECT_EQ(q.field(QStringLiteral("nd")).asString(), QStringLiteral("2026"));
    EXPECT_EQ(q.field(QStringLiteral("yf")).asString(), QStringLiteral("12"));
    EXPECT_FALSE(q.field(QStringLiteral("tb")).asBool());
    // A weekday row gets empty text, the work category and the normal minor category.
    q.open(QStringLiteral("select * from gzrz where rq=?"), {QStringLiteral("2026-12-09")}); // Wednesday
    EXPECT_TRUE(q.field(QStringLiteral("bz")).asString().isEmpty());
    EXPECT_EQ(q.field(QStringLiteral("lb")).asString(), f.workLog.majorCategoryCode(QStringLiteral("工作")));
    EXPECT_EQ(q.field(QStringLiteral("lb2")).asString(),
              f.workLog.minorCategoryCode(QStringLiteral("正常上班")));
    EXPECT_FALSE(f.workLog.majorCategoryCode(QStringLiteral("工作")).isEmpty());
}

TEST(WorkLogDays, NeverChangesExistingDaysAndCopesWithMissingCategories)
{
    Fixture f;
    // A row that already exists, with its own text and sent flag, must come through precreate
    // unchanged.
    f.d.local.exec(
        QStringLiteral("insert into gzrz (rq, nd, yf, bz, lb, tb) values ('2026-12-12','2026','12','加班',"
                       "'01',1)"));
    // With no minor categories a weekday row still gets its major category and an empty minor one.
    f.d.local.exec(QStringLiteral("delete from gzrzlb2"));
    const QStringList created = f.workLog.precreate(QDate(2026, 12, 14), 2);
    // Only new days are returned, newest first; the existing one is left out.
    EXPECT_EQ(created, (QStringList{"2026-12-14", "2026-12-13"}));
    Query q(f.d.local);
    q.open(QStringLiteral("select * from gzrz where rq='2026-12-12'"));
    EXPECT_EQ(q.field(QStringLiteral("bz")).asString(), QStringLiteral("加班"));
    EXPECT_TRUE(q.field(QStringLiteral("tb")).asBool());
    q.open(QStringLiteral("select * from gzrz where rq='2026-12-14'")); // Monday, no minor category
    EXPECT_TRUE(q.field(QStringLiteral("lb2")).asString().isEmpty());
    EXPECT_FALSE(q.field(QStringLiteral("lb")).asString().isEmpty());
}

TEST(WorkLogDays, YesterdayCheck)
{
    Fixture f;
    f.workLog.precreate(QDate(2026, 12, 10), 1); // Thursday: Wednesday created empty
    // A weekday row created empty counts as an empty yesterday.
    EXPECT_TRUE(f.workLog.yesterdayEmpty(QDate(2026, 12, 10)));
    f.workLog.precreate(QDate(2026, 12, 14), 1); // Monday: Sunday created with 休息
    // A weekend row created with its text is not empty.
    EXPECT_FALSE(f.workLog.yesterdayEmpty(QDate(2026, 12, 14)));
    // A missing row counts as empty.
    EXPECT_TRUE(f.workLog.yesterdayEmpty(QDate(2030, 1, 1))); // no row at all
    f.d.local.exec(QStringLiteral("update gzrz set bz='  ' where rq='2026-12-13'"));
    // Text of only spaces counts as empty.
    EXPECT_TRUE(f.workLog.yesterdayEmpty(QDate(2026, 12, 14)));
}
