/*
 * Exercises NoteStore on a fresh NoteTestHome database, with rows put in directly through row() or
 * smallTree() and read back through the store. The tests fix how new ids are chosen and that names
 * and search text are used literally. They also cover how parent chains become backslash-joined
 * paths, even when a chain loops, and how moves and subtree deletes keep the tree whole. Further
 * tests cover a month of day notes and the saving of content and names. Each test builds its own
 * database, so no state passes between tests.
 */
#include "LocalDb.h"
#include "NoteStore.h"
#include "NoteTestHome.h"
#include "UserError.h"

#include <gtest/gtest.h>

namespace {

// Reduces the rows to their ids in returned order, so a whole result can be compared with one
// vector.
std::vector<qint64> ids(const std::vector<NoteRow>& rows)
{
    std::vector<qint64> out;
    for (const NoteRow& r : rows)
        out.push_back(r.id);
    return out;
}

} // namespace

TEST(NoteStore, NewIdsFollowTheLargestId)
{
    NoteTestHome h;
    NoteStore s(h.d.local);
    // An empty table starts ids at 1; after that the next id is the largest xh plus one, so 7
    // gives 8.
    EXPECT_EQ(s.newId(), 1);
    h.row(7, QStringLiteral("a"), 0);
    EXPECT_EQ(s.newId(), 8);
    const qint64 id = s.insertNode(newNodeName(), 7);
    EXPECT_EQ(id, 8);
    EXPECT_EQ(s.nodeRow(id)->name, QStringLiteral("新节点"));
    EXPECT_EQ(s.nodeRow(id)->parentId, 7);
    EXPECT_EQ(h.d.local.scalar(QStringLiteral("select jllx from note where xh=8")).toInt(), 0);
}

TEST(NoteStore, NamesWithQuotesAreStoredAsTyped)
{
    NoteTestHome h;
    NoteStore s(h.d.local);
    const qint64 id = s.insertNode(newNodeName(), 0);
    const QString name = QStringLiteral("它's \"名\"'); delete from note; --");
    s.rename(id, name);
    EXPECT_EQ(s.nodeRow(id)->name, name);
    EXPECT_EQ(ids(s.searchByName(QStringLiteral("'s \"名\"'"))), std::vector<qint64>{id});
    // Only one row remains, so the quoted text in the name was stored as data and never run as
    // SQL.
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
    // Search also finds rows below the top level and reports their real parent.
    EXPECT_EQ(s.searchByName(QStringLiteral("a_b")).front().parentId, 1);
}

TEST(NoteStore, CategoryPathsFromTheTopDown)
{
    NoteTestHome h;
    h.smallTree();
    NoteStore s(h.d.local);
    // categoryPath covers the ancestors only and leaves out the node itself; pathWithSelf adds the
    // node at the end.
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
    // Each walk stops when it meets a node it has already seen, so every node on the loop appears
    // once and no walk runs forever.
    EXPECT_EQ(s.categoryPath(3), QStringLiteral("a\\b\\c"));
    EXPECT_EQ(s.categoryPath(4), QStringLiteral("self"));
    EXPECT_FALSE(s.isInSubtree(1, 99));
    EXPECT_TRUE(s.isInSubtree(1, 2));
    EXPECT_EQ(s.subtreeIds(1).size(), 3u);
    // Row 4 is its own parent, yet only the one row is counted and deleted.
    EXPECT_EQ(s.deleteSubtree(4), 1);
}

TEST(NoteStore, MovingUnderItselfOrADescendantIsRefused)
{
    NoteTestHome h;
    h.smallTree();
    NoteStore s(h.d.local);
    for (const qint64 target : {2, 3, 4}) {
        try {
            // Moving 2 under itself (2) or under a node below it (3, 4) would cut it off from the
            // top, so each move is refused and the parent stays 1.
            s.moveNode(2, target);
            ADD_FAILURE() << "moved under " << target;
        } catch (const UserError& e) {
            EXPECT_EQ(e.message(), NoteStore::moveRefusedText());
        }
        EXPECT_EQ(s.nodeRow(2)->parentId, 1);
    }
    s.moveNode(2, 5);
    EXPECT_EQ(s.nodeRow(2)->parentId, 5);
    EXPECT_EQ(s.categoryPath(2), QStringLiteral("生活\\2024"));
    // 4 now lies below 5.
    EXPECT_THROW(s.moveNode(5, 4), UserError);
    s.moveNode(5, 1);
    // After 5 moves under 1, the whole chain of 4 reads from 工作 down, which shows that moves
    // change only the moved node's parent.
    EXPECT_EQ(s.pathWithSelf(4), QStringLiteral("工作\\生活\\2024\\一月\\会议"));
}

TEST(NoteStore, DeletingANodeTakesItsWholeSubtree)
{
    NoteTestHome h;
    h.smallTree();
    NoteStore s(h.d.local);
    // Deleting node 2 removes rows 2, 3 and 4, and the call returns that count, 3.
    EXPECT_EQ(s.deleteSubtree(2), 3);
    EXPECT_EQ(h.names(), (QStringList{QStringLiteral("工作"), QStringLiteral("生活")}));
}

TEST(NoteStore, ASubtreeDeleteThatFailsHalfWayLeavesEveryRow)
{
    NoteTestHome h;
    h.smallTree();
    // The trigger fails the delete of row 4, which is the last row in the subtree of 2.
    h.d.local.execScript(
        QStringLiteral("create trigger keep_meeting before delete on note when old.xh=4 begin "
                       "select raise(abort, 'kept'); end"));
    NoteStore s(h.d.local);
    EXPECT_THROW(s.deleteSubtree(2), UserError);
    // All five rows survive, so rows 2 and 3 went back as well. The subtree delete is
    // all-or-nothing, and its failure surfaces as UserError.
    EXPECT_EQ(h.names().size(), 5);
}

TEST(NoteStore, MonthDaysCountLeapYears)
{
    NoteTestHome h;
    h.row(1, QStringLiteral("日记"), 0);
    NoteStore s(h.d.local);
    // The day of the date passed (17) is ignored; every day of its month is made. The new ids
    // follow the largest id, so row 1 leads to ids 2 to 30.
    const std::vector<NoteRow> feb = s.insertMonthDays(1, QDate(2024, 2, 17));
    ASSERT_EQ(feb.size(), 29u);
    EXPECT_EQ(feb.front().name, QStringLiteral("2024-02-01"));
    EXPECT_EQ(feb[8].name, QStringLiteral("2024-02-09"));
    EXPECT_EQ(feb.back().name, QStringLiteral("2024-02-29"));
    EXPECT_EQ(feb.front().id, 2);
    EXPECT_EQ(feb.back().id, 30);
    EXPECT_EQ(s.insertMonthDays(1, QDate(2023, 2, 1)).size(), 28u);
    // 2100 is a century year that is not divisible by 400, so its February has 28 days.
    EXPECT_EQ(s.insertMonthDays(1, QDate(2100, 2, 1)).size(), 28u);
    // Running it again makes every day again.
    EXPECT_EQ(s.insertMonthDays(1, QDate(2024, 2, 1)).size(), 29u);
    // Nothing is merged on the second run, so 29 + 28 + 28 + 29 = 114 children.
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
    // The default name and an empty name both count as unnamed. The title callback runs for them
    // only, and its result becomes the name that is returned.
    EXPECT_EQ(s.saveContent(1, "A", title), QStringLiteral("购物清单"));
    EXPECT_EQ(s.saveContent(2, "B", title), QStringLiteral("购物清单"));
    EXPECT_EQ(s.saveContent(3, "C", title), QStringLiteral("手写的名字"));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(s.storedContent(3), QByteArray("C"));
    // An unknown id is refused with UserError rather than writing a new row.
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
    // All 256 byte values, zero included, come back unchanged.
    s.setStoredContent(1, bytes);
    EXPECT_EQ(s.storedContent(1), bytes);
    // A value once written as text.
    h.d.local.exec(QStringLiteral("update note set bz=? where xh=1"), {QStringLiteral("abc")});
    // A value stored as text is returned as its bytes.
    EXPECT_EQ(s.storedContent(1), QByteArray("abc"));
    h.d.local.exec(QStringLiteral("update note set bz=null where xh=1"));
    EXPECT_TRUE(s.storedContent(1).isEmpty());
    // A null value and a missing row both give empty bytes, not an error.
    EXPECT_TRUE(s.storedContent(42).isEmpty());
}
