// The bookmark book's windows on a real database: manager, entry form and
// chooser, with dialogs answered by ScriptedDialogs and modal windows run by
// ModalRunner.
#include "BookmarkForm.h"
#include "BookmarkManager.h"
#include "CategoryChooser.h"
#include "Dialogs.h"
#include "ModalRunner.h"
#include "RecordsHome.h"
#include "ScriptedDialogs.h"
#include "UrlOpener.h"
#include "UrlStore.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTreeView>
#include <QtTest>

namespace {
// Shows a chooser the way exec() would (its tree is built at showing), picks
// the node with the given id (or none) and presses "选择退出", or "退出"
// when pick is false.
int runChooser(QDialog& d, std::optional<qint64> id, bool pick = true)
{
    // Any dialog that is not a CategoryChooser gets Rejected, so a runner can pass other dialogs
    // to it.
    auto* chooser = qobject_cast<CategoryChooser*>(&d);
    if (!chooser)
        return QDialog::Rejected;
    chooser->show();
    if (id)
        chooser->tree->setCurrentIndex(chooser->categories().model()->indexOfId(*id));
    if (pick)
        chooser->choose();
    else
        chooser->leave();
    chooser->hide();
    return chooser->result();
}
} // namespace

// init gives each test slot a new RecordsHome and cleanup drops it, so no rows carry over between
// slots.
class TestBookmarks : public QObject
{
    Q_OBJECT

    std::unique_ptr<RecordsHome> home;
    // Collects each address handed to UrlOpener instead of opening it.
    QStringList opened;

    // 全部 - 工作(1) - 常用(3); 全部 - 生活(2) - 旅行(4); entries 5..9.
    void seed()
    {
        home->urlCategory(1, QStringLiteral("工作"), 0);
        home->urlCategory(2, QStringLiteral("生活"), 0);
        home->urlCategory(3, QStringLiteral("常用"), 1);
        home->urlCategory(4, QStringLiteral("旅行"), 2);
        home->bookmark(5, QStringLiteral("新浪"), 3, QStringLiteral("www.sina.com.cn"),
                       QStringLiteral("新闻"));
        home->bookmark(6, QStringLiteral("搜狐"), 3, QStringLiteral("http://www.sohu.com"));
        home->bookmark(7, QStringLiteral("网易"), 3, QStringLiteral("http://www.163.com"));
        home->bookmark(8, QStringLiteral("携程"), 4, QStringLiteral("http://ctrip.com"));
        home->bookmark(9, QStringLiteral("顶层"), 0, QStringLiteral("http://top"));
    }
    // Looks a category id up in the manager's tree model; id 0 gives the 全部 top node.
    QModelIndex node(BookmarkManager& w, qint64 id) { return w.categories().model()->indexOfId(id); }
    // Stands in for a click on the tree: select the node, then show its category's entries.
    void click(BookmarkManager& w, qint64 id)
    {
        w.selectNode(node(w, id));
        w.showSelectedCategory();
    }
    // field is pasted into the SQL and only xh is bound, so callers pass fixed column names.
    QString stored(const QString& field, qint64 xh)
    {
        return home->value(QStringLiteral("select ") + field + QStringLiteral(" from url where xh=?"), {xh})
            .toString();
    }

private slots:
    void init()
    {
        home = std::make_unique<RecordsHome>();
        opened.clear();
        // Replaces the opener for this slot; returning true reports the open as done.
        UrlOpener::setOpener([this](const QString& a) {
            opened << a;
            return true;
        });
    }
    void cleanup()
    {
        // Clears the opener set in init, since its lambda captures this test object.
        UrlOpener::setOpener({});
        home.reset();
    }

    void opensWithEveryEntryAndTheListFollowsTheTree()
    {
        seed();
        BookmarkManager w;
        w.loadOnFirstShow();
        QCOMPARE(w.windowTitle(), QStringLiteral("网址管理"));
        // The manager opens at 865 by 461 with only 全部 expanded and no node selected, listing all
        // five entries with the first row current.
        QCOMPARE(w.size(), QSize(865, 461));
        const QModelIndex top = w.categories().model()->topIndex();
        QVERIFY(w.tree->isExpanded(top));
        QVERIFY(!w.tree->isExpanded(node(w, 1)));
        QVERIFY(!w.selectedNode().isValid());
        QCOMPARE(w.list().recordCount(), 5);
        QCOMPARE(w.currentRow(), 0);
        QStringList titles;
        for (int c = 0; c < w.list().columnCount(); ++c)
            titles << w.list().headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles,
                 (QStringList{QStringLiteral("标题"), QStringLiteral("备注"), QStringLiteral("网址")}));
        QCOMPARE(w.m_entryView->columnWidth(0), 234);

        click(w, 3);
        QCOMPARE(w.list().recordCount(), 3);
        // 工作 holds only the sub-category 常用 and no entries of its own, so the list empties and no
        // row is current.
        click(w, 1); // only a sub-category
        QCOMPARE(w.list().recordCount(), 0);
        QCOMPARE(w.currentRow(), -1);
        // Selecting the top node lists every entry again.
        w.selectNode(top);
        w.showSelectedCategory();
        QCOMPARE(w.list().recordCount(), 5);
    }

    void treeMenuState()
    {
        seed();
        BookmarkManager w;
        w.loadOnFirstShow();
        QCOMPARE(w.m_treeNewEntryAction->text(), QStringLiteral("新建网址"));
        const struct
        {
            std::optional<qint64> id;
            bool enabled;
        } cases[] = {{std::nullopt, false}, {0, false}, {3, true}};
        for (const auto& c : cases) {
            w.selectNode(c.id ? node(w, *c.id) : QModelIndex());
            w.updateTreeMenu();
            QCOMPARE(w.m_renameCategoryAction->isEnabled(), c.enabled);
            QCOMPARE(w.m_deleteCategoryAction->isEnabled(), c.enabled);
            QVERIFY(w.m_newCategoryAction->isEnabled());
            QVERIFY(w.m_treeNewEntryAction->isEnabled());
        }
    }

    void newEntryIsFiledInTheSelectedCategoryAndBecomesTheLastRow()
    {
        seed();
        BookmarkManager w;
        w.loadOnFirstShow();
        click(w, 3);
        QString shownPath, shownUrl;
        bool newMode = false;
        // Stands in for the form's exec: records what the form shows, types padded text with
        // quotes and wildcards, and saves.
        ModalRunner::Scoped run([&](QDialog& d) -> int {
            auto& f = dynamic_cast<BookmarkForm&>(d);
            shownPath = f.m_categoryBox->text();
            shownUrl = f.m_addressBox->text();
            newMode = !f.m_keepEnteringBox->isHidden();
            f.m_titleBox->setText(QStringLiteral(" O'Reilly 100%_ "));
            f.m_addressBox->setText(QStringLiteral("  http://x.cn/?a='1'  "));
            f.save();
            return f.result();
        });
        w.newEntry();
        QCOMPARE(shownPath, QStringLiteral("全部\\工作\\常用"));
        QCOMPARE(shownUrl, QStringLiteral("http://"));
        QVERIFY(newMode);
        // Title and address are stored trimmed but otherwise as typed, in row 10 after the seeded
        // 1 to 9, filed in category 3.
        QCOMPARE(stored(QStringLiteral("bt"), 10), QStringLiteral("O'Reilly 100%_"));
        QCOMPARE(stored(QStringLiteral("url"), 10), QStringLiteral("http://x.cn/?a='1'"));
        QCOMPARE(stored(QStringLiteral("lb"), 10), QStringLiteral("3"));
        QCOMPARE(w.list().recordCount(), 4);
        // The new entry becomes the fourth and last row of 常用 and is made current.
        QCOMPARE(w.currentRow(), 3);
        QCOMPARE(w.currentId(), 10);

        // The tree menu's last item runs the same command; with no node
        // selected the entry goes to the top level.
        w.selectNode({});
        w.m_treeNewEntryAction->trigger();
        // Row 11 is filed at lb 0, and the form showed only 全部 as its path.
        QCOMPARE(stored(QStringLiteral("lb"), 11), QStringLiteral("0"));
        QCOMPARE(shownPath, QStringLiteral("全部"));
    }

    // The "..." button has room for its dots, also under a skin that pads
    // push buttons; typing starts in the first field.
    void entryFormOpensReadyToType()
    {
        // Pads buttons through a style sheet for this slot only; the scope guard clears it even
        // when a check returns early.
        qApp->setStyleSheet(QStringLiteral("QPushButton { padding: 4px 14px; }"));
        const auto noSkin = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        UrlStore store(home->db());
        BookmarkForm f(store, nullptr);
        f.show();
        QCOMPARE(f.focusWidget(), f.m_titleBox);
        QPushButton* dots = f.m_chooseCategoryButton;
        QStyleOptionButton option;
        option.initFrom(dots);
        option.text = dots->text();
        // Measures the room the style leaves for the button's text and checks that the dots fit in
        // it at the button's font.
        const QRect contents = dots->style()->subElementRect(QStyle::SE_PushButtonContents, &option, dots);
        QVERIFY2(contents.width() >= dots->fontMetrics().horizontalAdvance(dots->text()),
                 qPrintable(QString::number(contents.width())));
    }

    void entryFormSavesRefusesAndGoesOn()
    {
        UrlStore store(home->db());
        ScriptedDialogs d;
        BookmarkForm f(store, nullptr);
        // Files new entries at the top level, whose path is 全部.
        f.setCategory(0, QStringLiteral("全部"));

        // An empty address is refused; the form stays with the trimmed boxes.
        f.m_titleBox->setText(QStringLiteral("  标题 "));
        f.m_addressBox->setText(QStringLiteral("   "));
        // Save trims both boxes, then refuses the blank address with a 提示 message; the dialog
        // stays Rejected and no row is written.
        f.save();
        QCOMPARE(d.messageTexts(), QStringList{QStringLiteral("网址不能为空!")});
        QCOMPARE(d.messages()[0].caption, QStringLiteral("提示"));
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QCOMPARE(f.m_titleBox->text(), QStringLiteral("标题"));
        QCOMPARE(home->count(QStringLiteral("url")), 0);

        // "http://" alone is an address; a title of spaces is stored empty.
        f.m_keepEnteringBox->setChecked(true);
        f.m_titleBox->setText(QStringLiteral("   "));
        f.m_addressBox->setText(QStringLiteral("http://"));
        // Saved as row 1 with jllx 1, an entry, and an empty title.
        f.save();
        QCOMPARE(stored(QStringLiteral("url"), 1), QStringLiteral("http://"));
        QCOMPARE(stored(QStringLiteral("bt"), 1), QString());
        QCOMPARE(stored(QStringLiteral("jllx"), 1), QStringLiteral("1"));
        // Ticked: the form stays, empty boxes (no "http://" again), same category.
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QCOMPARE(f.m_addressBox->text(), QString());
        QCOMPARE(f.m_titleBox->text(), QString());
        QCOMPARE(f.m_categoryBox->text(), QStringLiteral("全部"));
        f.m_addressBox->setText(QStringLiteral("b"));
        f.save();
        // savedCount counts each save made through this form, here rows 1 and 2.
        QCOMPARE(f.savedCount(), 2);
        f.m_keepEnteringBox->setChecked(false);
        f.m_addressBox->setText(QStringLiteral("c"));
        f.save();
        // Unticked, the save accepts the dialog; the table now holds three rows.
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(home->count(QStringLiteral("url")), 3);
        // Both boxes cap input at 100 characters.
        QCOMPARE(f.m_titleBox->maxLength(), 100);
        QCOMPARE(f.m_addressBox->maxLength(), 100);
    }

    void escapeAndTheCloseBoxAskBeforeDroppingTyping()
    {
        UrlStore store(home->db());
        ScriptedDialogs d;
        const QStringList question{QStringLiteral("是否保存修改?")};
        BookmarkForm f(store, nullptr);
        f.setCategory(0, QStringLiteral("全部"));
        f.show();
        // Unchanged ("http://" is what the form opens with): Esc closes at once.
        QTest::keyClick(f.m_addressBox, Qt::Key_Escape);
        QVERIFY(!f.isVisible());
        QVERIFY(d.messages().empty());

        // Cancel stays with the typing; the close box asks the same; No drops it.
        f.show();
        f.m_addressBox->setText(QStringLiteral("http://a"));
        // The scripted Cancel answers the save question, so Esc leaves the form open with its
        // text.
        d.setNextAnswer(Dialogs::Cancel);
        QTest::keyClick(f.m_addressBox, Qt::Key_Escape);
        QCOMPARE(d.messageTexts(), question);
        QVERIFY(f.isVisible());
        QCOMPARE(f.m_addressBox->text(), QStringLiteral("http://a"));
        d.setNextAnswer(Dialogs::No);
        // The close box asks the same question, and No closes without writing a row.
        f.close();
        QVERIFY(!f.isVisible());
        QCOMPARE(home->count(QStringLiteral("url")), 0);

        // Yes saves: a refused save stays; a save closes even with "存盘后继续录入".
        d.clearMessages();
        f.show();
        f.m_keepEnteringBox->setChecked(true);
        f.m_titleBox->setText(QStringLiteral("标题"));
        f.m_addressBox->clear();
        d.setNextAnswer(Dialogs::Yes);
        // Yes runs the save, which refuses the empty address, so the question and the refusal both
        // appear and the form stays open.
        QTest::keyClick(f.m_titleBox, Qt::Key_Escape);
        QCOMPARE(d.messageTexts(), (QStringList{question[0], QStringLiteral("网址不能为空!")}));
        QVERIFY(f.isVisible());
        f.m_addressBox->setText(QStringLiteral("http://b"));
        d.setNextAnswer(Dialogs::Yes);
        // With an address, Yes saves row 1 and closes although keep-entering is ticked.
        f.close();
        QVERIFY(!f.isVisible());
        QCOMPARE(stored(QStringLiteral("bt"), 1), QStringLiteral("标题"));
    }

    void modifyKeepsTheCurrentRowWhileTheEntryStaysListed()
    {
        seed();
        BookmarkManager w;
        w.loadOnFirstShow();
        click(w, 3);
        // Row 1 of 常用 is entry 6, 搜狐.
        w.setCurrentRow(1);
        QCOMPARE(w.currentId(), 6);
        QString path, title;
        bool hidden = false;
        ModalRunner::Scoped run([&](QDialog& d) -> int {
            if (auto* f = qobject_cast<BookmarkForm*>(&d)) {
                path = f->m_categoryBox->text();
                // When modifying, the keep-entering box is hidden and the form opens with the
                // stored title and path.
                hidden = f->m_keepEnteringBox->isHidden();
                title = f->m_titleBox->text();
                f->m_titleBox->setText(QStringLiteral("搜狐's"));
                f->save();
                return f->result();
            }
            return QDialog::Rejected;
        });
        w.modifyEntry();
        QCOMPARE(path, QStringLiteral("全部\\工作\\常用"));
        QCOMPARE(title, QStringLiteral("搜狐"));
        QVERIFY(hidden);
        QCOMPARE(stored(QStringLiteral("bt"), 6), QStringLiteral("搜狐's"));
        // Still nine rows: row 6 is updated in place and stays current because it is still listed
        // under 常用.
        QCOMPARE(home->count(QStringLiteral("url")), 9);
        QCOMPARE(w.currentId(), 6);
    }

    void modifyMovingTheEntryAwayLeavesTheListOnItsFirstRow()
    {
        seed();
        BookmarkManager w;
        w.loadOnFirstShow();
        click(w, 3);
        w.setCurrentRow(2);
        ModalRunner::Scoped run([&](QDialog& d) -> int {
            if (auto* f = qobject_cast<BookmarkForm*>(&d)) {
                // chooseCategory opens the chooser modally, and the same runner answers it through
                // runChooser, picking 旅行 (4).
                f->chooseCategory(); // the chooser below picks 旅行
                f->save();
                return f->result();
            }
            return runChooser(d, 4);
        });
        w.modifyEntry();
        QCOMPARE(stored(QStringLiteral("lb"), 7), QStringLiteral("4"));
        // Entry 7 has left 常用, so two rows remain and the current row falls back to the first.
        QCOMPARE(w.list().recordCount(), 2);
        QCOMPARE(w.currentRow(), 0);
    }

    void deleteAsksFirst()
    {
        seed();
        BookmarkManager w;
        w.loadOnFirstShow();
        click(w, 3);
        w.setCurrentRow(1);
        ScriptedDialogs d;
        // With Cancel all nine rows stay; the question puts the entry's title on a second line
        // after \r\n.
        d.setNextAnswer(Dialogs::Cancel);
        w.deleteCurrentEntry();
        QCOMPARE(d.messageTexts(), QStringList{QStringLiteral("确实要删除?\r\n搜狐")});
        QCOMPARE(home->count(QStringLiteral("url")), 9);
        d.setNextAnswer(Dialogs::Ok);
        w.deleteCurrentEntry();
        QCOMPARE(home->count(QStringLiteral("url"), QStringLiteral("xh=6")), 0);
        QCOMPARE(home->count(QStringLiteral("url")), 8);
        QCOMPARE(w.list().recordCount(), 2);
        // After deleting 6 the list keeps two rows and 7, the row that followed it, becomes
        // current.
        QCOMPARE(w.currentId(), 7);
    }

    void opensTheStoredAddressAndDoubleClickNeedsARow()
    {
        seed();
        BookmarkManager w;
        w.loadOnFirstShow();
        click(w, 3);
        // With a current row the modify, delete and open commands are all enabled.
        w.updateListMenu();
        QVERIFY(w.m_modifyEntryAction->isEnabled() && w.m_deleteEntryAction->isEnabled() &&
                w.m_openSiteAction->isEnabled());
        w.openSite();
        QCOMPARE(opened, QStringList{QStringLiteral("www.sina.com.cn")}); // unchanged
        w.setCurrentRow(2);
        // Double-clicking opens the current row's stored address as openSite does.
        w.entryDoubleClicked();
        QCOMPARE(opened.last(), QStringLiteral("http://www.163.com"));

        // In 工作 the list is empty: the row commands are disabled, new entry stays enabled, and
        // double-click and openSite open nothing, leaving two addresses.
        click(w, 1);
        w.updateListMenu();
        QVERIFY(!w.m_modifyEntryAction->isEnabled() && !w.m_deleteEntryAction->isEnabled() &&
                !w.m_openSiteAction->isEnabled());
        QVERIFY(w.m_newEntryAction->isEnabled());
        w.entryDoubleClicked();
        w.openSite();
        QCOMPARE(opened.size(), 2);
    }

    void chooserResults()
    {
        seed();
        BookmarkManager w;
        w.loadOnFirstShow();
        // The form shares the manager's store and chooser, whose chosen id and title are checked
        // at the end.
        BookmarkForm f(w.urlStore(), w.chooser());
        f.setCategory(3, QStringLiteral("全部\\工作\\常用"));
        {
            ModalRunner::Scoped run(
                [](QDialog& d) { return runChooser(d, std::nullopt); }); // nothing selected
            // Choosing with no node selected keeps category 3.
            f.chooseCategory();
        }
        QCOMPARE(f.categoryId(), 3);
        {
            ModalRunner::Scoped run([](QDialog& d) { return runChooser(d, 4, false); }); // "退出"
            // 退出 leaves path and id as they were although 旅行 was selected.
            f.chooseCategory();
        }
        QCOMPARE(f.m_categoryBox->text(), QStringLiteral("全部\\工作\\常用"));
        QCOMPARE(f.categoryId(), 3);
        {
            ModalRunner::Scoped run([](QDialog& d) { return runChooser(d, 4); });
            f.chooseCategory();
        }
        QCOMPARE(f.m_categoryBox->text(), QStringLiteral("全部\\生活\\旅行"));
        QCOMPARE(f.categoryId(), 4);
        {
            ModalRunner::Scoped run([](QDialog& d) { return runChooser(d, 0); });
            // Picking the top node gives id 0 and path 全部; the chooser keeps the chosen id as the
            // text 0.
            f.chooseCategory();
        }
        QCOMPARE(f.m_categoryBox->text(), QStringLiteral("全部"));
        QCOMPARE(f.categoryId(), 0);
        QCOMPARE(w.chooser()->chosenId, QStringLiteral("0"));
        QCOMPARE(w.chooser()->windowTitle(), QStringLiteral("网址类别选择"));
    }

    void chooserTreeIsKeptUntilACategoryChanges_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("new") << "new";
        QTest::newRow("rename") << "rename";
        QTest::newRow("delete") << "delete";
    }
    void chooserTreeIsKeptUntilACategoryChanges()
    {
        QFETCH(QString, command);
        seed();
        BookmarkManager w;
        w.loadOnFirstShow();
        CategoryChooser* chooser = w.chooser();
        QVERIFY(chooser);
        const CategoryTreeModel* m = chooser->categories().model();
        // The first showing builds the tree; picking 常用 sets chosenPath to its full path.
        runChooser(*chooser, 3);
        QCOMPARE(chooser->chosenPath, QStringLiteral("全部\\工作\\常用"));
        // Shown again without a change: the same tree, selection on "全部".
        chooser->show();
        QVERIFY(!chooser->categories().isEmpty());
        QCOMPARE(chooser->tree->currentIndex(), m->topIndex());
        chooser->hide();

        // Entries never change it.
        home->bookmark(20, QStringLiteral("x"), 4);
        // ScriptedDialogs supplies the text for the name prompt and the answer for the delete
        // question.
        ScriptedDialogs d;
        ModalRunner::Scoped run([](QDialog& dlg) {
            auto& f = dynamic_cast<BookmarkForm&>(dlg);
            f.save();
            return f.result();
        });
        w.newEntry();
        QVERIFY(!chooser->categories().isEmpty());

        if (command == QLatin1String("new")) {
            w.selectNode(node(w, 4));
            d.setNextInput(QStringLiteral("新类"));
            w.newCategory();
            // The new category is selected once created.
            QCOMPARE(w.selectedNode().data().toString(), QStringLiteral("新类"));
        } else if (command == QLatin1String("rename")) {
            w.selectNode(node(w, 3));
            d.setNextInput(QStringLiteral("常用2"));
            w.renameCategory();
            QCOMPARE(node(w, 3).data().toString(), QStringLiteral("常用2"));
        } else {
            w.selectNode(node(w, 3));
            d.setNextAnswer(Dialogs::Ok);
            w.deleteCategory();
            // After deleting 常用 its parent 工作 is selected and its list reloaded.
            QCOMPARE(w.selectedNode(), node(w, 1));
            QCOMPARE(w.list().recordCount(), 0); // refreshed for 工作
        }
        // Each of the three commands empties the chooser's tree, and the next showing rebuilds it
        // from the table.
        QVERIFY(chooser->categories().isEmpty());
        chooser->show();
        QVERIFY(!chooser->categories().isEmpty());
        const QModelIndex three = m->indexOfId(3);
        // The new category takes id 22: rows 1 to 9 seeded, 20 written directly and 21 saved by
        // newEntry.
        if (command == QLatin1String("new"))
            QCOMPARE(chooser->categories().nodePath(m->indexOfId(22)),
                     QStringLiteral("全部\\生活\\旅行\\新类"));
        else if (command == QLatin1String("rename"))
            QCOMPARE(three.data().toString(), QStringLiteral("常用2"));
        else
            QVERIFY(!three.isValid());
        chooser->hide();
    }

    void failuresOfTheDatabaseReachTheUser()
    {
        seed();
        BookmarkManager w;
        w.loadOnFirstShow();
        ScriptedDialogs d;
        // The trigger makes each delete on url fail in the engine with its own message.
        home->db().exec(QStringLiteral("create trigger no_delete before delete on url begin"
                                       " select raise(abort, 'refused by trigger'); end"));
        w.setCurrentRow(0);
        d.setNextAnswer(Dialogs::Ok);
        w.deleteCurrentEntry();
        // The engine's error text reaches the user in a 警告 message, and the list still shows all
        // five entries.
        QCOMPARE(d.messages().back().caption, QStringLiteral("警告"));
        QVERIFY(d.messages().back().text.contains(QStringLiteral("refused by trigger")));
        QCOMPARE(w.list().recordCount(), 5);
    }
};

QTEST_MAIN(TestBookmarks)
#include "test_bookmarks.moc"
