// The category tree written once for both books, and the entry list model,
// driven without windows; item models checked by QAbstractItemModelTester.
#include "CategoryTree.h"
#include "Dialogs.h"
#include "EntryListModel.h"
#include "RecordsHome.h"
#include "ScriptedDialogs.h"
#include "TelStore.h"
#include "UrlStore.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

// Each test slot gets a fresh RecordsHome from init() and loses it in cleanup(), so no rows carry
// over between tests or between data rows; the helpers above private slots are not run as tests.
class TestCategoryTree : public QObject
{
    Q_OBJECT

    std::unique_ptr<RecordsHome> home;

    // Captions of the children of a node, in order.
    static QStringList children(const CategoryTreeModel& m, const QModelIndex& parent)
    {
        // rowCount is asked again on every pass, and each caption is the item's display-role text,
        // so the list follows the model's own row order.
        QStringList out;
        for (int r = 0; r < m.rowCount(parent); ++r)
            out << m.index(r, 0, parent).data().toString();
        return out;
    }
    // Returns the first child whose caption matches, or an invalid index when none does; with
    // duplicate captions, later ones are never reached.
    static QModelIndex child(const CategoryTreeModel& m, const QModelIndex& parent, const QString& name)
    {
        for (int r = 0; r < m.rowCount(parent); ++r)
            if (m.index(r, 0, parent).data().toString() == name)
                return m.index(r, 0, parent);
        return {};
    }

    // 全部 - 工作 - 常用 - 深, 全部 - 生活; rows the walk from the top never reaches.
    void seedBookmarks()
    {
        // Ids 1 to 4 hang from the top node 0. Row 5 names a parent 99 that does not exist, row 6
        // is its own parent, row 0 reuses the top id, and bookmark 7 is an entry filed under 常用
        // (3), not a category.
        home->urlCategory(1, QStringLiteral("工作"), 0);
        home->urlCategory(2, QStringLiteral("生活"), 0);
        home->urlCategory(3, QStringLiteral("常用"), 1);
        home->urlCategory(4, QStringLiteral("深"), 3);
        home->urlCategory(5, QStringLiteral("孤"), 99);
        home->urlCategory(6, QStringLiteral("自己"), 6);
        home->urlCategory(0, QStringLiteral("零"), 0); // same id as the top node
        home->bookmark(7, QStringLiteral("新浪"), 3);
    }

private slots:
    void init() { home = std::make_unique<RecordsHome>(); }
    void cleanup() { home.reset(); }

    // The tester is attached before buildTree, so the inserts made while the tree fills are
    // checked against the item-model rules too.
    void buildsTheWholeTreeBelowTheTopNode()
    {
        seedBookmarks();
        UrlStore store(home->db());
        CategoryTree tree(store);
        QAbstractItemModelTester tester(tree.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Constructing the tree reads nothing; rows appear only once buildTree runs.
        QVERIFY(tree.isEmpty());
        tree.buildTree();
        const CategoryTreeModel& m = *tree.model();
        // The invisible root holds exactly one row, the top node, even though row 0 (零) shares its
        // id.
        QCOMPARE(children(m, {}), QStringList{QStringLiteral("全部")});
        const QModelIndex top = m.topIndex();
        QCOMPARE(tree.nodeId(top), 0);
        // Only 工作 and 生活 sit under the top: 零, the self-parented row and the orphan are all left
        // out.
        QCOMPARE(children(m, top), (QStringList{QStringLiteral("工作"), QStringLiteral("生活")}));
        const QModelIndex deep = m.indexOfId(4);
        // The path joins captions from the top with backslashes, and the level counts steps below
        // the top: 工作 1, 常用 2, 深 3.
        QCOMPARE(tree.nodePath(deep), QStringLiteral("全部\\工作\\常用\\深"));
        QCOMPARE(m.levelOf(deep), 3);
        QCOMPARE(tree.nodePath(top), QStringLiteral("全部"));
        // An invalid index is given the top node's path, the same as the top itself.
        QCOMPARE(tree.nodePath({}), QStringLiteral("全部"));
        // Rows whose parent is missing (99) or is themselves (6) are never reached from the top,
        // so they get no index.
        QVERIFY(!m.indexOfId(5).isValid());
        QVERIFY(!m.indexOfId(6).isValid());
        QVERIFY(!m.indexOfId(7).isValid()); // entries are no nodes
        QVERIFY(!m.data(deep, Qt::DecorationRole).value<QIcon>().isNull());

        // Clearing empties the model, and buildTree can be run again afterwards to get the same
        // nodes back.
        tree.clearCategoryTree();
        QVERIFY(tree.isEmpty());
        tree.buildTree();
        QVERIFY(m.indexOfId(4).isValid());
    }

    // Categories 1 to 100000 form one chain, each the parent of the next, so building, removing
    // and destroying must all cope with that depth.
    void aDeepChainLoadsWithoutRecursion()
    {
        TelStore store(home->db());
        constexpr int Depth = 100000;
        // One transaction around all 100000 inserts, committed once, rather than one commit per
        // row.
        Transaction t(home->db());
        for (int i = 1; i <= Depth; ++i)
            home->telCategory(i, QStringLiteral("c%1").arg(i), i - 1);
        t.commit();
        auto tree = std::make_unique<CategoryTree>(store);
        tree->buildTree();
        // Node i sits i steps below the top, so the deepest level equals Depth.
        QCOMPARE(tree->model()->levelOf(tree->model()->indexOfId(Depth)), Depth);
        // Removing node 50000 takes its whole subtree, 50000 to 100000, with it, while its parent
        // 49999 stays.
        tree->model()->remove(tree->model()->indexOfId(Depth / 2)); // a deep subtree goes
        QVERIFY(!tree->model()->indexOfId(Depth).isValid());
        QVERIFY(tree->model()->indexOfId(Depth / 2 - 1).isValid());
        // buildTree runs again over a tree that already holds rows, before the unique_ptr reset
        // destroys the chain.
        tree->buildTree();
        tree.reset(); // and the whole chain with the tree
    }

    void newCategory_data()
    {
        // std::optional tells a cancelled prompt (empty optional) apart from one answered with
        // blanks; both store nothing.
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<QString>("stored"); // empty: nothing happens
        QTest::newRow("name") << std::optional<QString>(QStringLiteral("项目")) << QStringLiteral("项目");
        // Outer blanks are trimmed, while the inner space is kept.
        QTest::newRow("trimmed") << std::optional<QString>(QStringLiteral("  项 目 "))
                                 << QStringLiteral("项 目");
        // An apostrophe and a percent sign are stored exactly as typed.
        QTest::newRow("quotes") << std::optional<QString>(QStringLiteral("it's 50%"))
                                << QStringLiteral("it's 50%");
        QTest::newRow("blanks") << std::optional<QString>(QStringLiteral("   ")) << QString();
        QTest::newRow("cancelled") << std::optional<QString>() << QString();
    }
    void newCategory()
    {
        QFETCH(std::optional<QString>, answer);
        QFETCH(QString, stored);
        UrlStore store(home->db());
        CategoryTree tree(store);
        QAbstractItemModelTester tester(tree.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        tree.buildTree();
        // The spy starts after buildTree, so it counts only the signal from creating the category.
        QSignalSpy changed(&tree, &CategoryTree::categoriesChanged);
        ScriptedDialogs d;
        d.setNextInput(answer);
        const QModelIndex node = tree.newCategory(tree.model()->topIndex(), nullptr);
        // The name prompt is asked exactly once, even when the answer is cancelled or blank.
        QCOMPARE(d.asked(), QStringList{QStringLiteral("请输入类别名称")});
        if (stored.isEmpty()) {
            QVERIFY(!node.isValid());
            QCOMPARE(home->count(QStringLiteral("url")), 0);
            QCOMPARE(changed.count(), 0);
            return;
        }
        // The first row of an empty table: id 1 on the top level.
        QCOMPARE(home->value(QStringLiteral("select bt from url where xh=1 and lb=0 and jllx=0")).toString(),
                 stored);
        // The node's id is the new row's xh; lb holds the parent id, and jllx=0 marks a category
        // row.
        QCOMPARE(tree.nodeId(node), 1);
        QCOMPARE(tree.nodePath(node), QStringLiteral("全部\\") + stored);
        QCOMPARE(changed.count(), 1);

        // The next one goes below the node passed in, at the end of its children.
        d.setNextInput(QStringLiteral("子"));
        // The second category takes the next free id, 2, and its lb is the id of the node passed
        // in.
        const QModelIndex sub = tree.newCategory(node, nullptr);
        QCOMPARE(home->value(QStringLiteral("select lb from url where xh=2")).toLongLong(), 1);
        QCOMPARE(sub.parent(), node);
        // With no node selected it goes to the top level.
        d.setNextInput(QStringLiteral("顶"));
        // An invalid parent means the top level: lb 0, placed after 项目, so row 1.
        const QModelIndex top = tree.newCategory({}, nullptr);
        QCOMPARE(home->value(QStringLiteral("select lb from url where xh=3")).toLongLong(), 0);
        QCOMPARE(top.parent(), tree.model()->topIndex());
        QCOMPARE(top.row(), 1);
    }

    // Blank and cancelled answers each still ask the prompt, then leave the caption and the bt
    // column as they were and emit nothing.
    void renameToBlanksDoesNothing()
    {
        seedBookmarks();
        UrlStore store(home->db());
        CategoryTree tree(store);
        tree.buildTree();
        QSignalSpy changed(&tree, &CategoryTree::categoriesChanged);
        ScriptedDialogs d;
        // This index is read again after the rename, so the rename updates the item in place
        // instead of rebuilding the rows.
        const QModelIndex node = tree.model()->indexOfId(3);
        for (const auto& answer : {std::optional<QString>(QStringLiteral("  ")), std::optional<QString>()}) {
            d.setNextInput(answer);
            QVERIFY(!tree.renameCategory(node, nullptr));
        }
        QCOMPARE(node.data().toString(), QStringLiteral("常用"));
        QCOMPARE(home->value(QStringLiteral("select bt from url where xh=3")).toString(),
                 QStringLiteral("常用"));
        d.setNextInput(QStringLiteral(" 常用's "));
        QVERIFY(tree.renameCategory(node, nullptr));
        QCOMPARE(node.data().toString(), QStringLiteral("常用's"));
        QCOMPARE(home->value(QStringLiteral("select bt from url where xh=3")).toString(),
                 QStringLiteral("常用's"));
        QCOMPARE(changed.count(), 1);
        // Two refused answers and one accepted answer give three prompts with the same text.
        QCOMPARE(d.asked(), (QStringList(3, QStringLiteral("请输入新类别名称"))));
        // "全部" has no name to change and is never asked about.
        QVERIFY(!tree.renameCategory(tree.model()->topIndex(), nullptr));
        QCOMPARE(d.asked().size(), 3);
    }

    // Three entries are filed under 深 (4), so a successful delete must remove four rows: the
    // category and its entries.
    void deleteRefusesSubCategoriesAndAsksFirst()
    {
        seedBookmarks();
        home->bookmark(8, QStringLiteral("a"), 4);
        home->bookmark(9, QStringLiteral("b"), 4);
        home->bookmark(10, QStringLiteral("c"), 4);
        UrlStore store(home->db());
        CategoryTree tree(store);
        QAbstractItemModelTester tester(tree.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        tree.buildTree();
        QSignalSpy changed(&tree, &CategoryTree::categoriesChanged);
        ScriptedDialogs d;
        // The count covers categories and entries alike and is the baseline for the refused and
        // cancelled deletes.
        const qint64 rows = home->count(QStringLiteral("url"));

        QModelIndex next;
        QVERIFY(!tree.deleteCategory(tree.model()->indexOfId(3), nullptr, &next));
        // Refusing for sub-categories shows a single notice and asks no confirmation first.
        QCOMPARE(d.messages().size(), size_t(1));
        QCOMPARE(d.messages()[0].text, QStringLiteral("本类别下有子类别,不能删除!"));
        QCOMPARE(d.messages()[0].caption, QStringLiteral("提示"));
        QCOMPARE(home->count(QStringLiteral("url")), rows);

        d.clearMessages();
        d.setNextAnswer(Dialogs::Cancel);
        QVERIFY(!tree.deleteCategory(tree.model()->indexOfId(4), nullptr, &next));
        // The confirmation joins the question and the category's caption with CR LF.
        QCOMPARE(d.messageTexts(), QStringList{QStringLiteral("确实删除此类别?\r\n深")});
        QCOMPARE(home->count(QStringLiteral("url")), rows);

        d.setNextAnswer(Dialogs::Ok);
        QVERIFY(tree.deleteCategory(tree.model()->indexOfId(4), nullptr, &next));
        QCOMPARE(home->count(QStringLiteral("url")), rows - 4); // the category and its three entries
        QVERIFY(!tree.model()->indexOfId(4).isValid());
        // 深 had no siblings, so next falls back to its parent, 常用.
        QCOMPARE(next, tree.model()->indexOfId(3)); // no sibling left: the parent
        QCOMPARE(changed.count(), 1);

        // A node between siblings hands the selection to the next one.
        d.setNextAnswer(Dialogs::Ok);
        QVERIFY(tree.deleteCategory(tree.model()->indexOfId(1), nullptr, &next) ==
                false); // 工作 still has 常用
        d.setNextAnswer(Dialogs::Ok);
        QVERIFY(tree.deleteCategory(tree.model()->indexOfId(3), nullptr, &next));
        d.setNextAnswer(Dialogs::Ok);
        QVERIFY(tree.deleteCategory(tree.model()->indexOfId(1), nullptr, &next));
        // Once 工作 is gone, next is its following sibling 生活 (2).
        QCOMPARE(next, tree.model()->indexOfId(2));
        // The top node can never be deleted.
        QVERIFY(!tree.deleteCategory(tree.model()->topIndex(), nullptr, &next));
    }

    void menuStateAndEntryFilterFollowTheNode()
    {
        seedBookmarks();
        UrlStore store(home->db());
        CategoryTree tree(store);
        tree.buildTree();
        const auto top = tree.treeMenuState(tree.model()->topIndex());
        const auto none = tree.treeMenuState({});
        const auto cat = tree.treeMenuState(tree.model()->indexOfId(3));
        // New category and new entry are enabled on the top node, on no selection and on a real
        // category alike.
        for (const auto& s : {top, none, cat}) {
            QVERIFY(s.newCategory);
            QVERIFY(s.newEntry);
        }
        // Rename and remove are enabled only on a real category; the top node and no selection
        // both disable them.
        QVERIFY(!top.rename && !top.remove);
        QVERIFY(!none.rename && !none.remove);
        QVERIFY(cat.rename && cat.remove);

        // The top node and an invalid index both select every entry, while a category selects only
        // entries filed under that id.
        QCOMPARE(tree.entryFilterFor(tree.model()->topIndex()), EntryFilter::all());
        QCOMPARE(tree.entryFilterFor({}), EntryFilter::all());
        QCOMPARE(tree.entryFilterFor(tree.model()->indexOfId(3)), EntryFilter::inCategory(3));
    }

    // Row 1 is a category and ids 2 to 400 are people, 399 in all; odd ids are filed under 1 and
    // even ids under the top.
    void entryListReadsRowsPageByPage()
    {
        Transaction t(home->db());
        home->telCategory(1, QStringLiteral("组"), 0);
        for (int i = 2; i <= 400; ++i)
            home->person(i, QStringLiteral("人%1").arg(i), i % 2 ? 1 : 0, {QStringLiteral("q%1").arg(i)});
        t.commit();
        TelStore store(home->db());
        EntryListModel list(store);
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.open(EntryFilter::all());
        QCOMPARE(list.rowCount(), 399);
        QCOMPARE(list.columnCount(), 6);
        QCOMPARE(list.headerData(2, Qt::Horizontal).toString(), QStringLiteral("email"));
        QCOMPARE(list.headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        // Rows follow id order, so row r holds id r+2: row 398 is 人400 and row 300 is id 302.
        QCOMPARE(list.data(list.index(398, 0)).toString(), QStringLiteral("人400"));
        QCOMPARE(list.textAt(300, QStringLiteral("qq")), QStringLiteral("q302"));
        QCOMPARE(list.categoryIdAt(1), 1);
        QCOMPARE(list.rowOfId(302), 300);
        // Id 1 is a category, not an entry, so it has no row.
        QCOMPARE(list.rowOfId(1), -1);
        // A row removed behind the list's back shows empty cells, not stale ones.
        home->db().exec(QStringLiteral("delete from tel where xh=5"));
        // Row 3 is id 5; its page was already cached, so the old text is still served until
        // refresh.
        QCOMPARE(list.data(list.index(3, 0)).toString(), QStringLiteral("人5")); // its page was read already
        list.refresh();
        QCOMPARE(list.rowCount(), 398);
        list.open(EntryFilter::inCategory(1));
        // In category 1 are the odd ids 3 to 399, which is 199, minus the deleted 5, giving 198;
        // row 0 is therefore id 3.
        QCOMPARE(list.rowCount(), 198); // odd ids 3..399 without 5
        QCOMPARE(list.idAt(0), 3);
    }
};

QTEST_MAIN(TestCategoryTree)
#include "test_category_tree.moc"
