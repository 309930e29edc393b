/*
 * Tests the work-log store, categories and search against a fresh TestDatabase. They cover
 * trimAndCheck validation, saving and removing categories and project items, browsing by year,
 * month and date prefix, rebuilding a day's text after each item change, and the search filters.
 * The Fixture's store and categories share its database. saveItem and removeItem take a callback
 * that builds the day's stored content; asPlain makes it the plain summary, so the rebuilt text
 * can be compared directly. Day rows are inserted first with raw SQL, because an item whose day
 * has no row is refused.
 */
#include "PrintTo.h"
#include "TestDatabase.h"
#include "UserError.h"
#include "WorkLogCategories.h"
#include "WorkLogDays.h"
#include "WorkLogSearch.h"
#include "WorkLogStore.h"

#include <gtest/gtest.h>

namespace {
struct Fixture : TestDatabase
{
    // Members are initialised after the TestDatabase base, so db() is ready when the store and
    // categories are built.
    WorkLogStore store{db()};
    WorkLogCategories categories{db()};

    void addDay(const QString& day, const QString& text = QString(), const QString& major = QString(),
                const QString& minor = QString())
    {
        // The row starts with tb set to 1 and the same text in both content columns.
        db().exec(QStringLiteral(
                      "insert into gzrz (rq, nd, yf, bz, bz_text, lb, lb2, tb) values (?,?,?,?,?,?,?,1)"),
                  {day, day.left(4), day.mid(5, 2), text, text, major, minor});
    }
    ProjectItem item(const QString& day, const QString& project, const QVariant& hours, const QString& work)
    {
        ProjectItem i;
        i.day = day;
        i.project = project;
        i.hours = hours;
        i.work = work;
        return i;
    }
    QString code(const QString& name) { return WorkLogDays(db()).majorCategoryCode(name); }
    QString dayText(const QString& day) { return store.day(day)->plainText; }
    static WorkLogDayContent asPlain(const WorkLogDay&, const QString&, const QString& summary)
    {
        // Returns the summary as UTF-8 bytes, the summary as plain text, "1" and an empty string.
        // The rebuild test later reads that "1" back as the day's majorCode.
        return {summary.toUtf8(), summary, QStringLiteral("1"), QString()};
    }
};
} // namespace

// Code and name are trimmed, and so is majorCode (" m " becomes "m"). The code is checked first:
// with both fields empty, only the code message comes back.
TEST(WorkLogCategories, TrimsAndChecksCodeBeforeName)
{
    struct Case
    {
        QString code, name, message, storedCode, storedName;
    };
    const Case cases[] = {
        {QStringLiteral("  a1 "), QStringLiteral(" 工作 "), {}, QStringLiteral("a1"), QStringLiteral("工作")},
        {QStringLiteral("   "), QStringLiteral("x"), QStringLiteral("编码不能为空!"), {}, {}},
        {QStringLiteral("a"), QStringLiteral("  "), QStringLiteral("名称不能为空!"), {}, {}},
        {QString(), QString(), QStringLiteral("编码不能为空!"), {}, {}},
    };
    for (const Case& c : cases) {
        WorkLogCategory row{0, QStringLiteral(" m "), c.code, c.name};
        EXPECT_EQ(WorkLogCategories::trimAndCheck(row), c.message) << c.code.toStdString();
        if (c.message.isEmpty()) {
            EXPECT_EQ(row.code, c.storedCode);
            EXPECT_EQ(row.name, c.storedName);
            EXPECT_EQ(row.majorCode, QStringLiteral("m"));
        }
    }
}

TEST(WorkLogCategories, SavesUpdatesAndRemovesRowsWithQuotesAndChinese)
{
    Fixture f;
    // Quotes in both code and name show that values are bound to the query rather than pasted into
    // the SQL text.
    WorkLogCategory major{0, {}, QStringLiteral("甲'1"), QStringLiteral("学习\"'")};
    f.categories.saveMajor(major);
    ASSERT_NE(major.rowId, 0);
    EXPECT_EQ(f.categories.majorName(QStringLiteral("甲'1")), QStringLiteral("学习\"'"));

    // This code would change a query if it were pasted into the SQL text. Using it as a major code
    // in minors() must simply find nothing.
    WorkLogCategory minor{0, major.code, QStringLiteral("' or 1=1 --"), QStringLiteral("读书")};
    f.categories.saveMinor(minor);
    ASSERT_EQ(f.categories.minors(major.code).size(), 1);
    EXPECT_EQ(f.categories.minorName(major.code, minor.code), QStringLiteral("读书"));
    EXPECT_TRUE(f.categories.minors(QStringLiteral("' or 1=1 --")).isEmpty());

    major.name = QStringLiteral("进修");
    f.categories.saveMajor(major);
    EXPECT_EQ(f.categories.majorName(major.code), QStringLiteral("进修"));
    const int majors = int(f.categories.majors().size());
    // Rows are removed by rowId, which saveMajor filled in on the first save.
    f.categories.removeMajor(major.rowId);
    EXPECT_EQ(f.categories.majors().size(), majors - 1);
    // Its minor categories go with it.
    EXPECT_TRUE(f.categories.minors(major.code).isEmpty());
}

TEST(WorkLogStore, BrowsesYearsMonthsDaysAndItemsByPrefix)
{
    Fixture f;
    for (const char* d : {"2013-12-31", "2014-03-05", "2014-03-06", "2014-04-01"})
        f.addDay(QString::fromLatin1(d));
    EXPECT_EQ(f.store.years(), (QStringList{"2013", "2014"}));
    EXPECT_EQ(f.store.months(QStringLiteral("2014")), (QStringList{"03", "04"}));
    EXPECT_EQ(f.store.days(QStringLiteral("2014"), QStringLiteral("03")),
              (QStringList{"2014-03-05", "2014-03-06"}));
    // A quote in the year finds nothing rather than failing.
    EXPECT_TRUE(f.store.days(QStringLiteral("2014'"), QStringLiteral("03")).isEmpty());

    // Items are saved out of day order. items(prefix) returns them sorted by day, and each day
    // already has a row from the loop above.
    for (const char* d : {"2014-03-06", "2014-03-05", "2014-04-01", "2013-12-31"}) {
        ProjectItem i = f.item(QString::fromLatin1(d), QStringLiteral("P"), 1.0, QString::fromLatin1(d));
        f.store.saveItem(i, Fixture::asPlain);
    }
    const auto days = [&](const QString& prefix) {
        QStringList out;
        for (const ProjectItem& i : f.store.items(prefix))
            out << i.day;
        return out;
    };
    EXPECT_EQ(days(QStringLiteral("2014")), (QStringList{"2014-03-05", "2014-03-06", "2014-04-01"}));
    EXPECT_EQ(days(QStringLiteral("2014-03")), (QStringList{"2014-03-05", "2014-03-06"}));
    EXPECT_EQ(days(QStringLiteral("2014-03-06")), (QStringList{"2014-03-06"}));
    // The prefix matches any day starting with it, so "2014-03-0" finds both March days.
    EXPECT_TRUE(days(QStringLiteral("2014-03-0")).size() == 2);
    // A percent sign is matched literally, not as a wildcard.
    EXPECT_TRUE(days(QStringLiteral("2014%")).isEmpty());
    EXPECT_EQ(f.store.projectNames(), (QStringList{"P"}));
}

TEST(WorkLogStore, ChecksTheAmountOfWork)
{
    struct Case
    {
        QVariant hours;
        QString message;
        double stored;
    };
    const QString missing = QStringLiteral("请输入工作量!");
    const QString range = QStringLiteral("工作量应在0.1到24之间!");
    // Blank or non-numeric input counts as missing, and the accepted range is 0.1 to 24 inclusive.
    // An accepted value is parsed from trimmed text and stored to one decimal: " 2.54 " becomes
    // 2.5.
    const Case cases[] = {
        {QVariant(), missing, 0},
        {QStringLiteral("  "), missing, 0},
        {QStringLiteral("abc"), missing, 0},
        {0.0, range, 0},
        {-1.0, range, 0},
        {25.0, range, 0},
        {24.05, range, 0},
        {24.0, {}, 24.0},
        {0.1, {}, 0.1},
        {QStringLiteral(" 2.54 "), {}, 2.5},
    };
    for (const Case& c : cases) {
        ProjectItem i;
        i.project = QStringLiteral("  项目 ");
        i.work = QStringLiteral(" 内容\n ");
        i.hours = c.hours;
        EXPECT_EQ(WorkLogStore::trimAndCheck(i), c.message) << c.hours.toString().toStdString();
        if (c.message.isEmpty()) {
            EXPECT_DOUBLE_EQ(i.hours.toDouble(), c.stored);
            EXPECT_EQ(i.project, QStringLiteral("项目"));
            EXPECT_EQ(i.work, QStringLiteral("内容"));
        }
    }
}

TEST(WorkLogStore, BoundsProjectNameAndWorkContent)
{
    ProjectItem i;
    i.hours = 1.0;
    i.project = QString(WorkLogStore::MaxProjectChars, QChar(u'项'));
    i.work = QString(WorkLogStore::MaxWorkChars, QChar(u'x'));
    // Both lengths exactly at their maximum are accepted; going over either one brings back its
    // own message.
    EXPECT_EQ(WorkLogStore::trimAndCheck(i), QString());
    i.project = QString(500, QChar(u'项'));
    EXPECT_EQ(WorkLogStore::trimAndCheck(i), QStringLiteral("项目名称不能超过100个字符!"));
    i.project = QStringLiteral("P");
    i.work += QLatin1Char('x');
    EXPECT_EQ(WorkLogStore::trimAndCheck(i), QStringLiteral("工作内容不能超过10000个字符!"));
}

TEST(WorkLogStore, RebuildsTheDayTextAfterEachItemChange)
{
    Fixture f;
    const QString day = QStringLiteral("2014-03-05");
    f.addDay(day, QStringLiteral("old"));
    ProjectItem a = f.item(day, QStringLiteral("A"), 2.5, QStringLiteral("x"));
    ProjectItem b = f.item(day, QStringLiteral("B"), 3.0, QStringLiteral("y z"));
    // Each item's summary line is the project, the hours without trailing zeros, a space and the
    // work, so 2.5 gives "A2.5 x". Lines are joined with a newline, and 3.0 prints as "3".
    EXPECT_EQ(f.store.saveItem(a, Fixture::asPlain).plainText, QStringLiteral("A2.5 x"));
    f.store.saveItem(b, Fixture::asPlain);
    EXPECT_EQ(f.dayText(day), QStringLiteral("A2.5 x\nB3 y z"));
    EXPECT_FALSE(f.store.day(day)->sent);
    EXPECT_EQ(f.store.day(day)->majorCode, QStringLiteral("1"));

    a.hours = 1.5;
    f.store.saveItem(a, Fixture::asPlain);
    EXPECT_EQ(f.dayText(day), QStringLiteral("A1.5 x\nB3 y z"));
    f.store.removeItem(a, Fixture::asPlain);
    EXPECT_EQ(f.dayText(day), QStringLiteral("B3 y z"));
    f.store.removeItem(b, Fixture::asPlain);
    // Once the last item is removed, the day's text is empty.
    EXPECT_EQ(f.dayText(day), QString());
    EXPECT_TRUE(f.store.items(day).isEmpty());
}

TEST(WorkLogStore, AFailedDaySaveLeavesItemAndDayAsTheyWere)
{
    Fixture f;
    const QString day = QStringLiteral("2014-03-05");
    f.addDay(day);
    ProjectItem a = f.item(day, QStringLiteral("A"), 2.5, QStringLiteral("x"));
    f.store.saveItem(a, Fixture::asPlain);
    // The trigger makes any update of a day row fail, so every item change that rewrites its day
    // fails too.
    f.db().exec(QStringLiteral(
        "create trigger refuse before update on gzrz begin select raise(abort, 'disk says no'); end"));

    EXPECT_THROW(f.store.removeItem(a, Fixture::asPlain), UserError);
    ProjectItem b = f.item(day, QStringLiteral("B"), 1.0, QStringLiteral("y"));
    EXPECT_THROW(f.store.saveItem(b, Fixture::asPlain), UserError);
    const auto rebuildFails = [](const WorkLogDay&, const QString&, const QString&) -> WorkLogDayContent {
        throw UserError(QStringLiteral("no"));
    };
    f.db().exec(QStringLiteral("drop trigger refuse"));
    // The trigger is gone, but the rebuild callback throws, so this removal fails as well.
    EXPECT_THROW(f.store.removeItem(a, rebuildFails), UserError);

    // Both failed removals and the failed save left the items and the day text as they were before
    // the trigger.
    ASSERT_EQ(f.store.items(day).size(), 1);
    EXPECT_EQ(f.store.items(day).first().project, QStringLiteral("A"));
    EXPECT_EQ(f.dayText(day), QStringLiteral("A2.5 x"));

    // An item of a day that has no row is refused as a whole.
    ProjectItem orphan = f.item(QStringLiteral("1999-01-01"), QStringLiteral("C"), 1.0, QString());
    // There is no day row for 1999-01-01, so the item is refused and not stored either.
    EXPECT_THROW(f.store.saveItem(orphan, Fixture::asPlain), UserError);
    EXPECT_TRUE(f.store.items(QStringLiteral("1999")).isEmpty());
}

TEST(WorkLogStore, StatusTextNamesTheDayAndItsCategories)
{
    Fixture f;
    const QString work = f.code(QStringLiteral("工作"));
    const QString normal = WorkLogDays(f.db()).minorCategoryCode(QStringLiteral("正常上班"));
    WorkLogDay d;
    d.day = QStringLiteral("2014-03-05");
    // With no categories, the text is the date and its weekday. A major adds its name, and a minor
    // adds "--" plus its name, which is left empty when the minor code is unknown.
    EXPECT_EQ(f.store.statusText(d), QStringLiteral("2014-03-05 星期三"));
    d.majorCode = work;
    EXPECT_EQ(f.store.statusText(d), QStringLiteral("2014-03-05 星期三 日志类别:工作"));
    d.minorCode = normal;
    EXPECT_EQ(f.store.statusText(d), QStringLiteral("2014-03-05 星期三 日志类别:工作--正常上班"));
    d.minorCode = QStringLiteral("nope");
    EXPECT_EQ(f.store.statusText(d), QStringLiteral("2014-03-05 星期三 日志类别:工作--"));
}

namespace {
// Builds a filter from positional arguments; arguments left out stay empty or null.
WorkLogFilter filter(const QString& keyword, const QString& major = {}, const QString& minor = {},
                     const QString& minorsMajor = {}, QDate from = {}, QDate to = {})
{
    WorkLogFilter f;
    f.keyword = keyword;
    f.majorCode = major;
    f.minorCode = minor;
    f.minorsMajorCode = minorsMajor;
    f.from = from;
    f.to = to;
    return f;
}
} // namespace

TEST(WorkLogSearch, FiltersBoundAndLiteral)
{
    Fixture f;
    const QString work = f.code(QStringLiteral("工作"));
    const QString life = f.code(QStringLiteral("生活"));
    const QString normal = WorkLogDays(f.db()).minorCategoryCode(QStringLiteral("正常上班"));
    // The day texts are chosen so that "50%" would also match "500 done" if % were a wildcard.
    f.addDay(QStringLiteral("2014-02-28"), QStringLiteral("50% done_x"), work, normal);
    f.addDay(QStringLiteral("2014-03-01"), QStringLiteral("it's 中文 report"), work, QString());
    f.addDay(QStringLiteral("2014-03-31"), QStringLiteral("500 done"), life, normal);
    f.addDay(QStringLiteral("2014-04-01"), QStringLiteral("x"), work, normal);
    WorkLogSearch search(f.db());
    const auto found = [&](const WorkLogFilter& filter) {
        QStringList days;
        for (const QVariantMap& row : search.days(filter, QStringLiteral("me")))
            days << row.value(QStringLiteral("rq")).toString();
        return days;
    };
    struct Case
    {
        const char* name;
        WorkLogFilter filter;
        QStringList days;
    };
    const Case cases[] = {
        {"nothing: every day, oldest first",
         filter({}),
         {"2014-02-28", "2014-03-01", "2014-03-31", "2014-04-01"}},
        {"blank keyword",
         filter(QStringLiteral("   ")),
         {"2014-02-28", "2014-03-01", "2014-03-31", "2014-04-01"}},
        {"percent is literal", filter(QStringLiteral("50%")), {"2014-02-28"}},
        {"underscore is literal", filter(QStringLiteral("e_x")), {"2014-02-28"}},
        {"quote and Chinese", filter(QStringLiteral("it's 中文")), {"2014-03-01"}},
        {"major", filter({}, life), {"2014-03-31"}},
        {"minor binds its major", filter({}, {}, normal, work), {"2014-02-28", "2014-04-01"}},
        {"inclusive dates",
         filter({}, {}, {}, {}, QDate(2014, 3, 1), QDate(2014, 3, 31)),
         {"2014-03-01", "2014-03-31"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(found(c.filter), c.days) << c.name;
    // Reversed dates are a mistake, said as such.
    EXPECT_THROW(found(filter({}, {}, {}, {}, QDate(2014, 3, 31), QDate(2014, 3, 1))), UserError);
    EXPECT_EQ(search.days(filter({}), QStringLiteral("me")).first().value(QStringLiteral("xm")).toString(),
              QStringLiteral("me"));
}

TEST(WorkLogSearch, ItemsOfFoundDaysCarrySpanAndDayCount)
{
    Fixture f;
    for (const char* d : {"2014-03-01", "2014-03-02", "2014-03-03"})
        f.addDay(QString::fromLatin1(d), QStringLiteral("t"));
    // Items are saved out of order: B on day 2, B on day 1, then A on day 2.
    for (auto [day, project] : {std::pair{"2014-03-02", "B"}, {"2014-03-01", "B"}, {"2014-03-02", "A"}}) {
        ProjectItem i = f.item(QString::fromLatin1(day), QString::fromLatin1(project), 1.0, QString());
        f.store.saveItem(i, Fixture::asPlain);
    }
    WorkLogSearch search(f.db());
    const QList<QVariantMap> rows = search.itemsOfDays(filter({}), QStringLiteral("me"));
    QStringList order;
    for (const QVariantMap& r : rows)
        order << r.value(QStringLiteral("xmmc")).toString() +
                     r.value(QStringLiteral("rq")).toString().right(1);
    // Rows sort by project, then by day.
    EXPECT_EQ(order, (QStringList{"A2", "B1", "B2"}));
    // The span covers the found days, 01 to 03, even though day 03 has no items.
    EXPECT_EQ(rows.first().value(QStringLiteral("qzsj")).toString(),
              QStringLiteral("2014-03-01至2014-03-03"));
    EXPECT_EQ(rows.first().value(QStringLiteral("ts")).toInt(), 2);
    EXPECT_TRUE(search.itemsOfDays(filter(QStringLiteral("nothing like this")), QString()).isEmpty());
}
