/*
 * Google Test cases for renaming a project across all days and copying one day's project items to
 * another. The fixture writes days and items straight into the tables and supplies a rebuild
 * callback that stores the summary as the day's text and counts its calls. ProjectRename is
 * checked for refusals, exact name matching, merging and rollback on failure; ProjectItemCopy for
 * which items are missing, copying with a single rebuild, and refusing before any write.
 */
#include "PrintTo.h"
#include "ProjectItemCopy.h"
#include "ProjectRename.h"
#include "TestDatabase.h"
#include "UserError.h"

#include <gtest/gtest.h>

namespace {
struct Fixture : TestDatabase
{
    WorkLogStore store{db()};

    void addDay(const QString& day, const QString& text = QString())
    {
        // Days are inserted as sent with a fixed major code, so a copy can be seen to clear the
        // sent flag.
        db().exec(QStringLiteral(
                      "insert into gzrz (rq, nd, yf, bz, bz_text, lb, lb2, tb) values (?,?,?,?,?,'01','',1)"),
                  {day, day.left(4), day.mid(5, 2), text, text});
    }
    void addItem(const QString& day, const QString& project, const QVariant& hours = 1,
                 const QString& work = "w")
    {
        db().exec(QStringLiteral("insert into gzrz_xm (rq, xmmc, gzl, gznr) values (?, ?, ?, ?)"),
                  {day, project, hours, work});
    }
    QStringList projectsOf(const QString& day)
    {
        QStringList names;
        // Each item reads as project, hours and work, hours through hoursText, so 2.5 reads "2.5"
        // and 1 reads "1".
        for (const ProjectItem& i : store.items(day))
            names << i.project + QLatin1Char(' ') + WorkLogStore::hoursText(i.hours.toDouble()) +
                         QLatin1Char(' ') + i.work;
        return names;
    }
    qint64 count(const QString& sql, const QVariantList& params = {})
    {
        return db().scalar(sql, params).toLongLong();
    }
    // Stores the rebuilt text as it is, and counts the rebuilds.
    int rebuilds = 0;
    WorkLogStore::DayRebuild rebuild()
    {
        // The rebuilt content is the summary itself as bytes and as plain text, so a day's plain
        // text shows exactly what the summary was.
        return [this](const WorkLogDay&, const QString&, const QString& summary) {
            ++rebuilds;
            return WorkLogDayContent{summary.toUtf8(), summary, QStringLiteral("01"), QString()};
        };
    }
};
} // namespace

TEST(ProjectRename, RefusesBadNames)
{
    struct Case
    {
        QString oldName, newName, refusal;
    };
    // A name of exactly MaxNameLength characters is accepted and one more is refused.
    const QString hundred(ProjectRename::MaxNameLength, QChar(0x6c49));
    // Both names are trimmed before checking, so " A " equals "A"; a blank old name is refused
    // before the new name is looked at.
    const QList<Case> cases = {
        {"", "B", "请输入原项目名称!"},
        {"   ", "B", "请输入原项目名称!"},
        {"A", " \t ", "请输入新项目名称!"},
        {"A", QString(500, QLatin1Char('x')), "项目名称不能超过100个字符!"},
        {"A", hundred + QLatin1Char('x'), "项目名称不能超过100个字符!"},
        {"A", " A ", "新名称与原名称相同!"},
        {"A", hundred, ""},
        {" A ", "O'Neil %_", ""},
    };
    for (const Case& c : cases) {
        QString oldName = c.oldName, newName = c.newName;
        EXPECT_EQ(ProjectRename::trimAndCheck(oldName, newName), c.refusal) << c.oldName.toStdString();
        // The new name is trimmed in place even when it is refused.
        EXPECT_EQ(newName, c.newName.trimmed());
    }
}

TEST(ProjectRename, RenamesExactlyTheNameAcrossDaysAndCountsFirst)
{
    Fixture f;
    // Names that a pattern match would confuse: quotes, % and _.
    for (const char* day : {"2026-12-07", "2026-12-08", "2026-12-09"})
        f.addDay(day);
    f.addItem("2026-12-07", "A%");
    f.addItem("2026-12-07", "A%");
    f.addItem("2026-12-08", "A%");
    f.addItem("2026-12-08", "AB");
    f.addItem("2026-12-09", "A_");
    f.addItem("2026-12-09", "O'Neil");
    ProjectRename rename(f.db());

    ProjectRename::Preview p = rename.preview("A%", "新项目");
    // Three items over two days, counting the same name twice on one day.
    EXPECT_EQ(p.items, 3);
    EXPECT_EQ(p.days, 2);
    EXPECT_FALSE(p.merges);
    EXPECT_EQ(rename.apply("A%", "新项目"), (QStringList{"2026-12-07", "2026-12-08"}));
    EXPECT_EQ(f.count("select count(*) from gzrz_xm where xmmc='新项目'"), 3);
    // The renamed item keeps its place before AB.
    EXPECT_EQ(f.projectsOf("2026-12-08"), (QStringList{"新项目 1 w", "AB 1 w"}));

    // Merging into a name in use.
    p = rename.preview("O'Neil", "A_");
    EXPECT_EQ(p.items, 1);
    // merges is true when the new name is already in use; the rows keep apart, giving two.
    EXPECT_TRUE(p.merges);
    rename.apply("O'Neil", "A_");
    EXPECT_EQ(f.count("select count(*) from gzrz_xm where xmmc='A_'"), 2);
    EXPECT_EQ(f.count("select count(*) from gzrz_xm where xmmc='AB'"), 1);

    // A name no item has gives zero items, not an error.
    EXPECT_EQ(rename.preview("A", "B").items, 0);
}

TEST(ProjectRename, RenamesAllOrNothing)
{
    Fixture f;
    f.addDay("2026-12-07");
    f.addDay("2026-12-08");
    f.addItem("2026-12-07", "A");
    f.addItem("2026-12-08", "A");
    // The trigger aborts any update of the second day's row; the thrown UserError and both items
    // still named A show the first day's rename rolled back.
    f.db().exec(QStringLiteral("create trigger refuse before update on gzrz_xm when old.rq='2026-12-08'"
                               " begin select raise(abort, 'refused'); end"));
    EXPECT_THROW(ProjectRename(f.db()).apply("A", "B"), UserError);
    EXPECT_EQ(f.count("select count(*) from gzrz_xm where xmmc='A'"), 2);
}

TEST(ProjectItemCopy, SkipsItemsTheDayHoldsOncePerItem)
{
    // Every item shares the same id and day, so matching must ignore both.
    const auto item = [](const QString& project, double hours, const QString& work) {
        ProjectItem i;
        i.id = 9;
        i.day = "2026-12-07";
        i.project = project;
        i.hours = hours;
        i.work = work;
        return i;
    };
    // An item matches on project, hours and work, and each target item absorbs one source item:
    // two "A 1 x" meet one "A 1.0 x", so one is copied; "B 1 x" differs from "B 1 y" by its work.
    const QList<ProjectItem> source = {item("A", 1, "x"), item("A", 1, "x"), item("A", 1.5, "x"),
                                       item("B", 1, "x")};
    const QList<ProjectItem> target = {item("A", 1.0, "x"), item("B", 1, "y")};
    const QList<ProjectItem> missing = ProjectItemCopy::missingItems(source, target, "2026-12-08");
    ASSERT_EQ(missing.size(), 3);
    EXPECT_EQ(missing[0].hours.toDouble(), 1.0); // the second "A 1 x"
    EXPECT_EQ(missing[1].hours.toDouble(), 1.5);
    EXPECT_EQ(missing[2].project, QStringLiteral("B"));
    for (const ProjectItem& i : missing) {
        // Copies get id 0 and the target day.
        EXPECT_EQ(i.id, 0);
        EXPECT_EQ(i.day, QStringLiteral("2026-12-08"));
    }
}

TEST(ProjectItemCopy, CopiesADaysItemsOnceAndRebuildsTheDayOnce)
{
    Fixture f;
    f.addDay("2026-12-07");
    f.addDay("2026-12-08", "我自己写的");
    f.addItem("2026-12-07", "A", 2.5, "设计");
    f.addItem("2026-12-07", "O'Neil %_", 1, "测试");
    f.addItem("2026-12-08", "A", 2.5, "设计");
    ProjectItemCopy copy(f.store);

    // A 2.5 work already on the target day is skipped and the other item copied, with the day
    // rebuilt once for the whole copy.
    ProjectItemCopy::Result r = copy.copy("2026-12-07", "2026-12-08", f.rebuild());
    EXPECT_EQ(r.copied, 1);
    EXPECT_EQ(r.skipped, 1);
    EXPECT_EQ(f.rebuilds, 1);
    EXPECT_EQ(f.projectsOf("2026-12-08"), (QStringList{"A 2.5 设计", "O'Neil %_ 1 测试"}));
    // The user's own text is gone here only because the callback returns the summary alone.
    EXPECT_EQ(f.store.day("2026-12-08")->plainText, QStringLiteral("A2.5 设计\nO'Neil %_1 测试"));
    EXPECT_FALSE(f.store.day("2026-12-08")->sent);
    EXPECT_EQ(ProjectItemCopy::resultText(r, "2026-12-07"),
              QStringLiteral("已从 2026-12-07 复制 1 条项目,1 条已存在未重复复制。"));

    // A second copy adds nothing, so the day is neither rebuilt nor written.
    r = copy.copy("2026-12-07", "2026-12-08", f.rebuild());
    EXPECT_EQ(r.copied, 0);
    EXPECT_EQ(f.rebuilds, 1); // nothing added, the day untouched
    EXPECT_EQ(f.count("select count(*) from gzrz_xm where rq='2026-12-08'"), 2);

    EXPECT_EQ(copy.previousDayWithItems("2026-12-08"), QStringLiteral("2026-12-07"));
    // With no earlier day holding items the result is empty.
    EXPECT_EQ(copy.previousDayWithItems("2026-12-07"), QString());
}

TEST(ProjectItemCopy, RefusesAMissingDayOrADamagedItemWithoutWriting)
{
    Fixture f;
    f.addDay("2026-12-07");
    f.addDay("2026-12-08");
    f.addItem("2026-12-07", "A", 1);
    f.addItem("2026-12-07", "B", QVariant()); // damaged: no hours
    ProjectItemCopy copy(f.store);
    // Copying to a day without a row, or from a day with an item lacking hours, throws before any
    // item is written or any rebuild runs.
    EXPECT_THROW(copy.copy("2026-12-07", "2026-12-20", f.rebuild()), UserError);
    EXPECT_THROW(copy.copy("2026-12-07", "2026-12-08", f.rebuild()), UserError);
    EXPECT_EQ(f.count("select count(*) from gzrz_xm where rq='2026-12-08'"), 0);
    EXPECT_EQ(f.rebuilds, 0);
}
