#include "Dialogs.h"
#include "LocalDb.h"
#include "NoteStore.h"
#include "NoteTestHome.h"
#include "NoteTree.h"
#include "ScriptedDialogs.h"
#include "TimeSource.h"
#include "UserError.h"

#include <gtest/gtest.h>

namespace {

std::vector<qint64> ids(const std::vector<NoteRow>& rows)
{
    std::vector<qint64> out;
    for (const NoteRow& r : rows)
        out.push_back(r.xh);
    return out;
}

QStringList captions(const QStandardItemModel* model, const QModelIndex& parent = QModelIndex())
{
    QStringList out;
    for (int i = 0; i < model->rowCount(parent); ++i)
        out << model->index(i, 0, parent).data().toString();
    return out;
}

// 1 工作 > 2 2024 > 3 一月 > 4 会议;  5 生活
void smallTree(NoteTestHome& h)
{
    h.row(1, QStringLiteral("工作"), 0);
    h.row(2, QStringLiteral("2024"), 1);
    h.row(3, QStringLiteral("一月"), 2);
    h.row(4, QStringLiteral("会议"), 3);
    h.row(5, QStringLiteral("生活"), 0);
}

} // namespace

TEST(NoteStore, NewIdsFollowTheLargestId)
{
    NoteTestHome h;
    NoteStore s(h.d.local);
    EXPECT_EQ(s.newId(), 1);
    h.row(7, QStringLiteral("a"), 0);
    EXPECT_EQ(s.newId(), 8);
    const qint64 id = s.insertNode(newNodeName(), 7);
    EXPECT_EQ(id, 8);
    EXPECT_EQ(s.nodeRow(id)->nm, QStringLiteral("新节点"));
    EXPECT_EQ(s.nodeRow(id)->lb, 7);
    EXPECT_EQ(h.d.local.scalar(QStringLiteral("select jllx from note where xh=8")).toInt(), 0);
}

TEST(NoteStore, NamesWithQuotesAreStoredAsTyped)
{
    NoteTestHome h;
    NoteStore s(h.d.local);
    const qint64 id = s.insertNode(newNodeName(), 0);
    const QString name = QStringLiteral("它's \"名\"'); delete from note; --");
    s.rename(id, name);
    EXPECT_EQ(s.nodeRow(id)->nm, name);
    EXPECT_EQ(ids(s.searchByName(QStringLiteral("'s \"名\"'"))), std::vector<qint64>{id});
    EXPECT_EQ(h.names().size(), 1);
}

TEST(NoteStore, SearchTakesTheTextLiterally)
{
    NoteTestHome h;
    NoteStore s(h.d.local);
    h.row(1, QStringLiteral("完成100%"), 0);
    h.row(2, QStringLiteral("完成1000"), 0);
    h.row(3, QStringLiteral("a_b"), 1);
    h.row(4, QStringLiteral("axb"), 0);
    h.row(5, QStringLiteral("C:\\备份"), 0);
    h.row(6, QStringLiteral("Notes"), 0);
    const struct
    {
        QString text;
        std::vector<qint64> found;
    } cases[] = {
        {QStringLiteral("%"), {1}},       {QStringLiteral("100%"), {1}},
        {QStringLiteral("_"), {3}},       {QStringLiteral("\\"), {5}},
        {QStringLiteral("完成"), {1, 2}}, {QStringLiteral("notes"), {6}}, // letter case does not count
        {QStringLiteral(""), {}},         {QStringLiteral("无"), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ids(s.searchByName(c.text)), c.found) << c.text.toStdString();
    EXPECT_EQ(s.searchByName(QStringLiteral("a_b")).front().lb, 1);
}

TEST(NoteStore, CategoryPathsFromTheTopDown)
{
    NoteTestHome h;
    smallTree(h);
    NoteStore s(h.d.local);
    EXPECT_EQ(s.categoryPath(0), QString());
    EXPECT_EQ(s.categoryPath(1), QStringLiteral("工作"));
    EXPECT_EQ(s.categoryPath(3), QStringLiteral("工作\\2024\\一月"));
    EXPECT_EQ(s.categoryPath(99), QString()); // a parent that is gone
    EXPECT_EQ(s.pathWithSelf(2), QStringLiteral("工作\\2024"));
    EXPECT_EQ(s.pathWithSelf(5), QStringLiteral("生活"));
}

TEST(NoteStore, WalksEndOnAParentChainThatRunsInACircle)
{
    NoteTestHome h;
    h.row(1, QStringLiteral("a"), 3);
    h.row(2, QStringLiteral("b"), 1);
    h.row(3, QStringLiteral("c"), 2);
    h.row(4, QStringLiteral("self"), 4);
    NoteStore s(h.d.local);
    EXPECT_EQ(s.categoryPath(3), QStringLiteral("a\\b\\c"));
    EXPECT_EQ(s.categoryPath(4), QStringLiteral("self"));
    EXPECT_FALSE(s.isInSubtree(1, 99));
    EXPECT_TRUE(s.isInSubtree(1, 2));
    EXPECT_EQ(s.subtreeIds(1).size(), 3u);
    EXPECT_EQ(s.deleteSubtree(4), 1);
}

TEST(NoteStore, MovingUnderItselfOrADescendantIsRefused)
{
    NoteTestHome h;
    smallTree(h);
    NoteStore s(h.d.local);
    for (const qint64 target : {2, 3, 4}) {
        try {
            s.moveNode(2, target);
            ADD_FAILURE() << "moved under " << target;
        } catch (const UserError& e) {
            EXPECT_EQ(e.message(), NoteStore::moveRefusedText());
        }
        EXPECT_EQ(s.nodeRow(2)->lb, 1);
    }
    s.moveNode(2, 5);
    EXPECT_EQ(s.nodeRow(2)->lb, 5);
    EXPECT_EQ(s.categoryPath(2), QStringLiteral("生活\\2024"));
    // 4 now lies below 5.
    EXPECT_THROW(s.moveNode(5, 4), UserError);
    s.moveNode(5, 1);
    EXPECT_EQ(s.pathWithSelf(4), QStringLiteral("工作\\生活\\2024\\一月\\会议"));
}

TEST(NoteStore, DeletingANodeTakesItsWholeSubtree)
{
    NoteTestHome h;
    smallTree(h);
    NoteStore s(h.d.local);
    EXPECT_EQ(s.deleteSubtree(2), 3);
    EXPECT_EQ(h.names(), (QStringList{QStringLiteral("工作"), QStringLiteral("生活")}));
}

TEST(NoteStore, ASubtreeDeleteThatFailsHalfWayLeavesEveryRow)
{
    NoteTestHome h;
    smallTree(h);
    h.d.local.execScript(
        QStringLiteral("create trigger keep_meeting before delete on note when old.xh=4 begin "
                       "select raise(abort, 'kept'); end"));
    NoteStore s(h.d.local);
    EXPECT_THROW(s.deleteSubtree(2), UserError);
    EXPECT_EQ(h.names().size(), 5);
}

TEST(NoteStore, MonthDaysCountLeapYears)
{
    NoteTestHome h;
    h.row(1, QStringLiteral("日记"), 0);
    NoteStore s(h.d.local);
    const std::vector<NoteRow> feb = s.insertMonthDays(1, QDate(2024, 2, 17));
    ASSERT_EQ(feb.size(), 29u);
    EXPECT_EQ(feb.front().nm, QStringLiteral("2024-02-01"));
    EXPECT_EQ(feb[8].nm, QStringLiteral("2024-02-09"));
    EXPECT_EQ(feb.back().nm, QStringLiteral("2024-02-29"));
    EXPECT_EQ(feb.front().xh, 2);
    EXPECT_EQ(feb.back().xh, 30);
    EXPECT_EQ(s.insertMonthDays(1, QDate(2023, 2, 1)).size(), 28u);
    EXPECT_EQ(s.insertMonthDays(1, QDate(2100, 2, 1)).size(), 28u);
    // Running it again makes every day again.
    EXPECT_EQ(s.insertMonthDays(1, QDate(2024, 2, 1)).size(), 29u);
    EXPECT_EQ(s.children(1).size(), 29u + 28 + 28 + 29);
}

TEST(NoteStore, SavingNamesOnlyUnnamedNotes)
{
    NoteTestHome h;
    h.row(1, QStringLiteral("新节点"), 0);
    h.row(2, QString(), 0);
    h.row(3, QStringLiteral("手写的名字"), 0);
    NoteStore s(h.d.local);
    int asked = 0;
    auto title = [&] {
        ++asked;
        return QStringLiteral("购物清单");
    };
    EXPECT_EQ(s.saveContent(1, "A", title), QStringLiteral("购物清单"));
    EXPECT_EQ(s.saveContent(2, "B", title), QStringLiteral("购物清单"));
    EXPECT_EQ(s.saveContent(3, "C", title), QStringLiteral("手写的名字"));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(s.storedContent(3), QByteArray("C"));
    EXPECT_THROW(s.saveContent(99, "D", title), UserError);
}

TEST(NoteStore, StoredContentComesBackByteForByte)
{
    NoteTestHome h;
    h.row(1, QStringLiteral("a"), 0);
    NoteStore s(h.d.local);
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    s.setStoredContent(1, bytes);
    EXPECT_EQ(s.storedContent(1), bytes);
    // A value once written as text.
    h.d.local.exec(QStringLiteral("update note set bz=? where xh=1"), {QStringLiteral("abc")});
    EXPECT_EQ(s.storedContent(1), QByteArray("abc"));
    h.d.local.exec(QStringLiteral("update note set bz=null where xh=1"));
    EXPECT_TRUE(s.storedContent(1).isEmpty());
    EXPECT_TRUE(s.storedContent(42).isEmpty());
}

// ---- the tree -----------------------------------------------------------------------

TEST(NoteTree, LoadsTheTopLevelThenOneLevelPerFirstClick)
{
    NoteTestHome h;
    smallTree(h);
    NoteStore s(h.d.local);
    NoteTree t(s);
    t.loadTopNodes();
    EXPECT_EQ(captions(t.model()), (QStringList{QStringLiteral("工作"), QStringLiteral("生活")}));
    const QModelIndex work = t.model()->index(0, 0);
    EXPECT_FALSE(t.childrenLoaded(work));
    EXPECT_EQ(t.model()->rowCount(work), 0);
    EXPECT_TRUE(t.loadChildren(work));
    EXPECT_FALSE(t.loadChildren(work)); // a second click loads nothing
    EXPECT_EQ(captions(t.model(), work), QStringList{QStringLiteral("2024")});
    const QModelIndex year = t.model()->index(0, 0, work);
    EXPECT_FALSE(t.childrenLoaded(year));
    EXPECT_EQ(t.nodeId(year), 2);
    EXPECT_EQ(t.pathWithSelf(year), QStringLiteral("工作\\2024"));
    t.loadTopNodes(); // a loaded tree is not loaded twice
    EXPECT_EQ(t.model()->rowCount(), 2);
    t.clearCategoryTree();
    EXPECT_TRUE(t.isEmpty());
}

TEST(NoteTree, MenuOffersOnlyANewTopNodeWithoutASelection)
{
    NoteTestHome h;
    smallTree(h);
    NoteStore s(h.d.local);
    NoteTree t(s);
    t.loadTopNodes();
    NoteTree::MenuState m = t.menuState(QModelIndex());
    EXPECT_TRUE(m.newTop);
    EXPECT_FALSE(m.newChild || m.rename || m.remove || m.monthDays);
    const QModelIndex work = t.model()->index(0, 0);
    m = t.menuState(work);
    EXPECT_TRUE(m.newTop && m.newChild && m.rename && m.remove && m.monthDays);
    t.loadChildren(work);
    EXPECT_FALSE(t.menuState(work).remove); // its children are shown
}

TEST(NoteTree, NewNodesGoAtTheEndAndCountAsLoaded)
{
    NoteTestHome h;
    smallTree(h);
    NoteStore s(h.d.local);
    NoteTree t(s);
    t.loadTopNodes();
    const QModelIndex top = t.newTopNode();
    EXPECT_EQ(top.row(), 2);
    EXPECT_EQ(t.caption(top), QStringLiteral("新节点"));
    EXPECT_TRUE(t.childrenLoaded(top));
    EXPECT_EQ(s.nodeRow(t.nodeId(top))->lb, 0);

    // Under a node never clicked: its stored child comes first, once.
    const QModelIndex work = t.model()->index(0, 0);
    const QModelIndex child = t.newChild(work);
    EXPECT_EQ(captions(t.model(), work), (QStringList{QStringLiteral("2024"), QStringLiteral("新节点")}));
    EXPECT_EQ(s.nodeRow(t.nodeId(child))->lb, 1);
    EXPECT_FALSE(t.loadChildren(work));
    EXPECT_EQ(t.findNode(t.nodeId(child)), child);
}

TEST(NoteTree, RenameTrimsAndAnEmptyNameCancels)
{
    NoteTestHome h;
    smallTree(h);
    NoteStore s(h.d.local);
    NoteTree t(s);
    t.loadTopNodes();
    const QModelIndex life = t.model()->index(1, 0);
    ScriptedDialogs dialogs;
    dialogs.setNextInput(QStringLiteral("  O'Brien 的\"家\"  "));
    dialogs.setNextInput(QStringLiteral("   "));
    dialogs.setNextInput(std::nullopt);
    EXPECT_TRUE(t.rename(life, nullptr));
    EXPECT_FALSE(t.rename(life, nullptr));
    EXPECT_FALSE(t.rename(life, nullptr));
    EXPECT_EQ(dialogs.asked(), QStringList(3, QStringLiteral("请输入新名称")));
    EXPECT_EQ(t.caption(life), QStringLiteral("O'Brien 的\"家\""));
    EXPECT_EQ(s.nodeRow(5)->nm, QStringLiteral("O'Brien 的\"家\""));
}

TEST(NoteTree, DeleteRefusesShownChildrenThenTakesTheWholeSubtree)
{
    NoteTestHome h;
    smallTree(h);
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
    dialogs.setNextAnswer(Dialogs::Cancel);
    EXPECT_FALSE(t.deleteSelected(year, nullptr, &next));
    EXPECT_EQ(h.names().size(), 5);
    dialogs.setNextAnswer(Dialogs::Ok);
    EXPECT_TRUE(t.deleteSelected(year, nullptr, &next));
    EXPECT_EQ(dialogs.messageTexts().back(), QStringLiteral("确实删除此节点?\r\n2024"));
    EXPECT_EQ(h.names(), (QStringList{QStringLiteral("工作"), QStringLiteral("生活")}));
    EXPECT_EQ(next, work); // no sibling left: the parent
    EXPECT_EQ(t.model()->rowCount(work), 0);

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
    TimeSource::Fixed clock(QDateTime(QDate(2024, 2, 10), QTime(9, 0)));
    ScriptedDialogs dialogs;
    dialogs.setNextAnswer(Dialogs::Cancel);
    EXPECT_FALSE(t.newMonthDays(diary, nullptr));
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("确实要建立本月所有节点吗?")});
    EXPECT_EQ(s.children(1).size(), 1u);

    EXPECT_TRUE(t.newMonthDays(diary, nullptr));
    const QStringList shown = captions(t.model(), diary);
    ASSERT_EQ(shown.size(), 30);
    EXPECT_EQ(shown.first(), QStringLiteral("已有")); // loaded before the days were added
    EXPECT_EQ(shown[1], QStringLiteral("2024-02-01"));
    EXPECT_EQ(shown.last(), QStringLiteral("2024-02-29"));
    EXPECT_TRUE(t.childrenLoaded(t.model()->index(29, 0, diary)));
    EXPECT_EQ(s.children(1).size(), 30u);
}
