/*
 * Unit tests for NoteTree over a NoteStore in a temporary program home, with no window. Each test
 * loads the top level, then drives lazy child loading, menu state, node creation, renaming,
 * deletion or month-day creation. It checks both the Qt model and the stored rows. Dialog answers
 * come from ScriptedDialogs queues and the date from a fixed TimeSource, so results do not depend
 * on a user or the clock.
 */
#include "Dialogs.h"
#include "NoteStore.h"
#include "NoteTestHome.h"
#include "NoteTree.h"
#include "ScriptedDialogs.h"
#include "TimeSource.h"

#include <gtest/gtest.h>

namespace {

// Lists the column-0 text of each row directly under parent, in row order; the default invalid
// index lists the top level.
QStringList captions(const QStandardItemModel* model, const QModelIndex& parent = QModelIndex())
{
    QStringList out;
    for (int i = 0; i < model->rowCount(parent); ++i)
        out << model->index(i, 0, parent).data().toString();
    return out;
}

} // namespace

TEST(NoteTree, LoadsTheTopLevelThenOneLevelPerFirstClick)
{
    NoteTestHome h;
    // As the checks below show, this gives top-level 工作 (id 1) and 生活 (id 5), with 2024 (id 2)
    // under 工作 and more rows below 2024: five rows in all.
    h.smallTree();
    NoteStore s(h.d.local);
    NoteTree t(s);
    t.loadTopNodes();
    EXPECT_EQ(captions(t.model()), (QStringList{QStringLiteral("工作"), QStringLiteral("生活")}));
    const QModelIndex work = t.model()->index(0, 0);
    // A node starts unloaded with no model rows even though the store holds a child.
    EXPECT_FALSE(t.childrenLoaded(work));
    EXPECT_EQ(t.model()->rowCount(work), 0);
    // loadChildren reports whether it fetched anything; the first call fills the node and marks it
    // loaded.
    EXPECT_TRUE(t.loadChildren(work));
    EXPECT_FALSE(t.loadChildren(work)); // a second click loads nothing
    EXPECT_EQ(captions(t.model(), work), QStringList{QStringLiteral("2024")});
    const QModelIndex year = t.model()->index(0, 0, work);
    EXPECT_FALSE(t.childrenLoaded(year));
    EXPECT_EQ(t.nodeId(year), 2);
    // pathWithSelf joins the ancestors' captions and the node's own with backslashes.
    EXPECT_EQ(t.pathWithSelf(year), QStringLiteral("工作\\2024"));
    t.loadTopNodes(); // a loaded tree is not loaded twice
    EXPECT_EQ(t.model()->rowCount(), 2);
    t.clearCategoryTree();
    EXPECT_TRUE(t.isEmpty());
}

TEST(NoteTree, MenuOffersOnlyANewTopNodeWithoutASelection)
{
    NoteTestHome h;
    h.smallTree();
    NoteStore s(h.d.local);
    NoteTree t(s);
    t.loadTopNodes();
    NoteTree::MenuState m = t.menuState(QModelIndex());
    EXPECT_TRUE(m.newTop);
    EXPECT_FALSE(m.newChild || m.rename || m.remove || m.monthDays);
    const QModelIndex work = t.model()->index(0, 0);
    m = t.menuState(work);
    // Remove is offered here because 工作's children are not in the model yet.
    EXPECT_TRUE(m.newTop && m.newChild && m.rename && m.remove && m.monthDays);
    t.loadChildren(work);
    EXPECT_FALSE(t.menuState(work).remove); // its children are shown
}

TEST(NoteTree, NewNodesGoAtTheEndAndCountAsLoaded)
{
    NoteTestHome h;
    h.smallTree();
    NoteStore s(h.d.local);
    NoteTree t(s);
    t.loadTopNodes();
    const QModelIndex top = t.newTopNode();
    // New nodes are appended after existing siblings: two top nodes existed, so the new one lands
    // at row 2.
    EXPECT_EQ(top.row(), 2);
    EXPECT_EQ(t.caption(top), QStringLiteral("新节点"));
    EXPECT_TRUE(t.childrenLoaded(top));
    EXPECT_EQ(s.nodeRow(t.nodeId(top))->parentId, 0);

    // Under a node never clicked: its stored child comes first, once.
    const QModelIndex work = t.model()->index(0, 0);
    // newChild loads the parent's stored children before appending, so a later loadChildren finds
    // nothing more to add.
    const QModelIndex child = t.newChild(work);
    EXPECT_EQ(captions(t.model(), work), (QStringList{QStringLiteral("2024"), QStringLiteral("新节点")}));
    EXPECT_EQ(s.nodeRow(t.nodeId(child))->parentId, 1);
    EXPECT_FALSE(t.loadChildren(work));
}

TEST(NoteTree, RenameTrimsAndAnEmptyNameCancels)
{
    NoteTestHome h;
    h.smallTree();
    NoteStore s(h.d.local);
    NoteTree t(s);
    t.loadTopNodes();
    const QModelIndex life = t.model()->index(1, 0);
    ScriptedDialogs dialogs;
    // Three queued inputs, used in order: a padded name with quotes, only spaces, then a cancelled
    // dialog.
    dialogs.setNextInput(QStringLiteral("  O'Brien 的\"家\"  "));
    dialogs.setNextInput(QStringLiteral("   "));
    dialogs.setNextInput(std::nullopt);
    EXPECT_TRUE(t.rename(life, nullptr));
    // A name that is blank after trimming and a cancel both return false and keep the first
    // rename.
    EXPECT_FALSE(t.rename(life, nullptr));
    EXPECT_FALSE(t.rename(life, nullptr));
    // Every call asks with the same prompt, even when nothing changes.
    EXPECT_EQ(dialogs.asked(), QStringList(3, QStringLiteral("请输入新名称")));
    EXPECT_EQ(t.caption(life), QStringLiteral("O'Brien 的\"家\""));
    EXPECT_EQ(s.nodeRow(5)->name, QStringLiteral("O'Brien 的\"家\""));
}

TEST(NoteTree, DeleteRefusesShownChildrenThenTakesTheWholeSubtree)
{
    NoteTestHome h;
    h.smallTree();
    NoteStore s(h.d.local);
    NoteTree t(s);
    t.loadTopNodes();
    const QModelIndex work = t.model()->index(0, 0);
    t.loadChildren(work);
    ScriptedDialogs dialogs;
    QModelIndex next;
    EXPECT_FALSE(t.deleteSelected(work, nullptr, &next));
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("本节点下有子节点,不能删除!")});
    EXPECT_EQ(dialogs.messages().back().caption, QStringLiteral("提示"));

    // 2024 was never clicked: it goes with its hidden month and meeting.
    const QModelIndex year = t.model()->index(0, 0, work);
    dialogs.clearMessages();
    // Cancel on the confirmation deletes nothing: all five stored rows remain.
    dialogs.setNextAnswer(Dialogs::Cancel);
    EXPECT_FALSE(t.deleteSelected(year, nullptr, &next));
    EXPECT_EQ(h.names().size(), 5);
    dialogs.setNextAnswer(Dialogs::Ok);
    EXPECT_TRUE(t.deleteSelected(year, nullptr, &next));
    // The confirmation text puts the node's caption after a CR LF.
    EXPECT_EQ(dialogs.messageTexts().back(), QStringLiteral("确实删除此节点?\r\n2024"));
    EXPECT_EQ(h.names(), (QStringList{QStringLiteral("工作"), QStringLiteral("生活")}));
    EXPECT_EQ(next, work); // no sibling left: the parent
    EXPECT_EQ(t.model()->rowCount(work), 0);

    // With no children left in store or model, 工作 can go; next moves to the following sibling 生活.
    EXPECT_TRUE(t.deleteSelected(work, nullptr, &next));
    EXPECT_EQ(t.caption(next), QStringLiteral("生活"));
    EXPECT_TRUE(t.deleteSelected(next, nullptr, &next));
    EXPECT_FALSE(next.isValid());
    EXPECT_TRUE(t.isEmpty());
}

TEST(NoteTree, MonthDaysOfFebruaryInALeapYear)
{
    NoteTestHome h;
    h.row(1, QStringLiteral("日记"), 0);
    h.row(2, QStringLiteral("已有"), 1);
    NoteStore s(h.d.local);
    NoteTree t(s);
    t.loadTopNodes();
    const QModelIndex diary = t.model()->index(0, 0);
    // The tree reads the date from this fixed clock, 10 February 2024, while it is in scope.
    TimeSource::Fixed clock(QDateTime(QDate(2024, 2, 10), QTime(9, 0)));
    ScriptedDialogs dialogs;
    dialogs.setNextAnswer(Dialogs::Cancel);
    EXPECT_FALSE(t.newMonthDays(diary, nullptr));
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("确实要建立本月所有节点吗?")});
    EXPECT_EQ(s.children(1).size(), 1u);

    EXPECT_TRUE(t.newMonthDays(diary, nullptr));
    const QStringList shown = captions(t.model(), diary);
    // 2024 is a leap year, so February gives 29 day nodes plus the one existing child: 30 rows.
    ASSERT_EQ(shown.size(), 30);
    EXPECT_EQ(shown.first(), QStringLiteral("已有")); // loaded before the days were added
    EXPECT_EQ(shown[1], QStringLiteral("2024-02-01"));
    EXPECT_EQ(shown.last(), QStringLiteral("2024-02-29"));
    // Day nodes are new, so each counts as loaded; row 29 is the last day.
    EXPECT_TRUE(t.childrenLoaded(t.model()->index(29, 0, diary)));
    EXPECT_EQ(s.children(1).size(), 30u);
}
