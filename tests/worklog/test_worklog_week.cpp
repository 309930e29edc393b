/*
 * Tests WorkLogWeek::read, which gathers the Monday-to-Sunday week around an asked date from day
 * rows and project items. It marks days over 24 hours and days with nothing written, judged
 * against a given today. store() writes rows with raw SQL. Each WeekCase lists the stored rows,
 * the asked date and today, and the expected Monday, per-day hours, marks, major text and total;
 * these are compared through the hoursText, majorText and marksOf formatters. Further tests cover
 * minor-category text, mark words and the table that rows() builds.
 */
#include "PrintTo.h"
#include "TestDatabase.h"
#include "WorkLogWeek.h"

#include <gtest/gtest.h>

namespace {
struct StoredDay
{
    const char* day;
    const char* text;
    const char* major;
    const char* minor;
};
struct StoredItem
{
    const char* day;
    const char* project;
    double hours;
};

// Year and month are sliced from the date string as in the other fixtures, tb is left to its
// default, and every item's work is 'w'.
void store(LocalDb& db, const std::vector<StoredDay>& days, const std::vector<StoredItem>& items)
{
    for (const StoredDay& d : days) {
        const QString day = QString::fromUtf8(d.day);
        db.exec(QStringLiteral("insert into gzrz (rq, nd, yf, bz, bz_text, lb, lb2) values (?,?,?,?,?,?,?)"),
                {day, day.left(4), day.mid(5, 2), QString::fromUtf8(d.text), QString::fromUtf8(d.text),
                 QString::fromUtf8(d.major), QString::fromUtf8(d.minor)});
    }
    for (const StoredItem& i : items)
        db.exec(QStringLiteral("insert into gzrz_xm (rq, xmmc, gzl, gznr) values (?, ?, ?, 'w')"),
                {QString::fromUtf8(i.day), QString::fromUtf8(i.project), i.hours});
}

// One case of the week: what is stored, the day asked for and today; the
// Monday found, each day's hours, marks ("F" over 24 h, "E" nothing written,
// "." none) and major category text, and the week's total.
struct WeekCase
{
    const char* name;
    std::vector<StoredDay> days;
    std::vector<StoredItem> items;
    QDate asked, today, monday;
    QStringList hours, majors;
    const char* marks;
    QString total;
};

QString marksOf(const WorkLogWeek& w)
{
    QString s;
    for (const WorkLogWeekDay& d : w.days)
        s += d.overFullDay ? QLatin1Char('F') : d.nothingWritten ? QLatin1Char('E') : QLatin1Char('.');
    return s;
}
} // namespace

TEST(WorkLogWeek, ComputesEachWeekFromItsDaysAndItems)
{
    // In the first case, the items on 12-28 and 01-05 fall outside the week, so the total is 2.5 +
    // 3 = 5.5. Wednesday has blank text but an item, so it is not marked. Tuesday and Thursday
    // have no row, so they are marked E.
    const QList<WeekCase> cases = {
        {"across a year's end: Thursday 1 January belongs to the week of Monday 29 December",
         {{"2025-12-29", "写了", "01", "0101"},
          {"2025-12-31", "", "01", "0101"},
          {"2026-01-02", "写了", "02", ""}},
         {{"2025-12-28", "A", 5}, {"2025-12-31", "A", 2.5}, {"2026-01-02", "B", 3}, {"2026-01-05", "A", 7}},
         QDate(2026, 1, 1),
         QDate(2026, 3, 1),
         QDate(2025, 12, 29),
         {"0", "0", "2.5", "0", "3", "0", "0"},
         {"工作", "", "工作", "", "生活", "", ""},
         ".E.E...",
         "5.5"},
        {"across a month's end, asked on the Sunday",
         {},
         {{"2026-03-30", "A", 1}, {"2026-04-05", "A", 2}},
         QDate(2026, 4, 5),
         QDate(2026, 4, 30),
         QDate(2026, 3, 30),
         {"1", "0", "0", "0", "0", "0", "2"},
         {"", "", "", "", "", "", ""},
         ".EEEE..",
         "3"},
        {"over 24 hours is marked, exactly 24 is not; tenths add up exactly",
         {{"2026-12-07", "x", "", ""}, {"2026-12-08", "x", "", ""}, {"2026-12-09", "x", "", ""}},
         {{"2026-12-07", "A", 20},
          {"2026-12-07", "B", 4.1},
          {"2026-12-08", "A", 24},
          {"2026-12-09", "A", 0.1},
          {"2026-12-09", "A", 0.1},
          {"2026-12-09", "A", 0.1}},
         QDate(2026, 12, 9),
         QDate(2026, 12, 9),
         QDate(2026, 12, 7),
         {"24.1", "24", "0.3", "0", "0", "0", "0"},
         {"", "", "", "", "", "", ""},
         "F......",
         "48.4"},
        {"empty working days: blank text without items, no row at all; not after today, not at the weekend",
         {{"2026-12-07", " \r\n\t ", "01", "0101"},
          {"2026-12-08", "休息", "02", ""},
          {"2026-12-10", "", "01", "0101"},
          {"2026-12-12", "", "02", ""}},
         {{"2026-12-10", "A", 8}},
         QDate(2026, 12, 7),
         QDate(2026, 12, 10),
         QDate(2026, 12, 7),
         {"0", "0", "0", "8", "0", "0", "0"},
         {"工作", "生活", "", "工作", "", "生活", ""},
         "E.E....",
         "8"},
        {"a damaged day text that sorts inside the week is none of its days",
         {{"2026-12-07", "x", "", ""}, {"2026-12-08x", "", "", ""}},
         {{"2026-12-07x", "A", 5}, {"2026-12-07", "A", 1}},
         QDate(2026, 12, 7),
         QDate(2026, 12, 8),
         QDate(2026, 12, 7),
         {"1", "0", "0", "0", "0", "0", "0"},
         {"", "", "", "", "", "", ""},
         ".E.....",
         "1"},
        {"categories without a row show their code as unknown",
         {{"2026-12-07", "x", "99", ""}, {"2026-12-08", "x", "01", "0199"}, {"2026-12-09", "x", "", "0101"}},
         {},
         QDate(2026, 12, 8),
         QDate(2026, 12, 1),
         QDate(2026, 12, 7),
         {"0", "0", "0", "0", "0", "0", "0"},
         {"未知(99)", "工作", "", "", "", "", ""},
         ".......",
         "0"},
    };
    for (const WeekCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase t;
        store(t.db(), c.days, c.items);
        const WorkLogWeek w = WorkLogWeek::read(t.db(), c.asked, c.today);
        EXPECT_EQ(w.monday, c.monday);
        ASSERT_EQ(w.days.size(), 7);
        QStringList hours, majors;
        for (const WorkLogWeekDay& d : w.days) {
            hours << WorkLogWeek::hoursText(d.hours);
            majors << WorkLogWeek::majorText(d);
        }
        EXPECT_EQ(hours, c.hours);
        EXPECT_EQ(majors, c.majors);
        EXPECT_EQ(marksOf(w), QString::fromLatin1(c.marks));
        EXPECT_EQ(WorkLogWeek::hoursText(w.hours), c.total);
    }
}

TEST(WorkLogWeek, NamesMissingMinorCategoriesAndMarksInWords)
{
    TestDatabase t;
    store(t.db(), {{"2026-12-07", "x", "01", "0199"}, {"2026-12-08", "x", "01", "0102"}},
          {{"2026-12-07", "A", 25}});
    const WorkLogWeek w = WorkLogWeek::read(t.db(), QDate(2026, 12, 7), QDate(2026, 12, 9));
    // The unknown minor sets categoryMissing and prints as 未知 with its code. Minor 0102 under 01
    // resolves to its name.
    EXPECT_TRUE(w.days[0].categoryMissing);
    EXPECT_EQ(WorkLogWeek::minorText(w.days[0]), QStringLiteral("未知(0199)"));
    EXPECT_FALSE(w.days[1].categoryMissing);
    EXPECT_EQ(WorkLogWeek::minorText(w.days[1]), QStringLiteral("请假"));
    EXPECT_EQ(WorkLogWeek::marksText(w.days[0]), QStringLiteral("超过24小时"));
    // Wednesday has no row and is not after today (12-09), so its mark reads as not written.
    EXPECT_EQ(WorkLogWeek::marksText(w.days[2]), QStringLiteral("未填写"));
}

TEST(WorkLogWeek, RowsHoldHoursPerProjectAndDayWithTotals)
{
    TestDatabase t;
    store(
        t.db(), {{"2026-12-07", "x", "01", "0101"}},
        {{"2026-12-07", "B", 2}, {"2026-12-07", "A", 1.5}, {"2026-12-07", "A", 1}, {"2026-12-11", "B", 0.5}});
    const QList<WorkLogWeek::Row> rows =
        WorkLogWeek::read(t.db(), QDate(2026, 12, 13), QDate(2026, 12, 6)).rows();
    QStringList captions;
    for (const WorkLogWeek::Row& r : rows)
        captions << r.caption;
    // rows() gives one row per column of the week table: date, weekday, major, minor, one row per
    // project sorted by name, total hours, and marks.
    EXPECT_EQ(captions, (QStringList{"日期", "星期", "大类", "小类", "A", "B", "工时合计", "标记"}));
    EXPECT_EQ(rows[0].cells.first(), QStringLiteral("2026-12-07"));
    EXPECT_EQ(rows[0].total, QStringLiteral("合计"));
    EXPECT_EQ(rows[1].cells.last(), QStringLiteral("星期日"));
    // Project A on Monday adds 1.5 + 1 into one cell; days without an A item are blank.
    EXPECT_EQ(rows[4].cells, (QStringList{"2.5", "", "", "", "", "", ""}));
    EXPECT_EQ(rows[4].total, QStringLiteral("2.5"));
    EXPECT_EQ(rows[5].cells, (QStringList{"2", "", "", "", "0.5", "", ""}));
    // The hours row shows 0 for empty days, and its total is 2 + 1.5 + 1 + 0.5 = 5.
    EXPECT_EQ(rows[6].cells, (QStringList{"4.5", "0", "0", "0", "0.5", "0", "0"}));
    EXPECT_EQ(rows[6].total, QStringLiteral("5"));
    // Today is before the week: nothing is marked as missing yet.
    EXPECT_EQ(rows[7].cells, QStringList(7, QString()));
}
