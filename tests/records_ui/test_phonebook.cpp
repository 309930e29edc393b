// The phone book's windows on a real database: the search over six fields,
// the person form with its multi-line remark, modify and delete.
#include "CategoryChooser.h"
#include "Dialogs.h"
#include "ModalRunner.h"
#include "PersonForm.h"
#include "PhoneBookManager.h"
#include "RecordsHome.h"
#include "ScriptedDialogs.h"
#include "TelStore.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>

// Each slot gets a fresh RecordsHome. PhoneBookManager and PersonForm are built without a database
// argument, yet the tests expect them to see rows seeded through home.
class TestPhoneBook : public QObject
{
    Q_OBJECT

    std::unique_ptr<RecordsHome> home;

    // 全部 - 同事(1) - 138组(2); people 3..9, one with 138 in each field.
    void seed()
    {
        // 138组 is a category whose name contains 138, so a search must skip it. People 3 to 8 each
        // carry 138 in exactly one field: name, qq, email, tel, url, then the remark, after a line
        // break. Person 9 holds a quote, a percent sign and an underscore.
        home->telCategory(1, QStringLiteral("同事"), 0);
        home->telCategory(2, QStringLiteral("138组"), 1);
        // qq, email, tel, url, bz
        home->person(3, QStringLiteral("王138"), 1);
        home->person(4, QStringLiteral("李"), 2, {QStringLiteral("913800")});
        home->person(5, QStringLiteral("张"), 0, {{}, QStringLiteral("a138@x.cn")});
        home->person(6, QStringLiteral("赵"), 2, {{}, {}, QStringLiteral("13812345678")});
        home->person(7, QStringLiteral("钱"), 1, {{}, {}, {}, QStringLiteral("http://138.cn")});
        home->person(8, QStringLiteral("孙"), 0, {{}, {}, {}, {}, QStringLiteral("家里\n手机138")});
        home->person(9, QStringLiteral("O'Neil 5%"), 1, {QStringLiteral("1_3_8")});
    }
    // Collects the listed ids in row order, so comparisons also check the order of the results.
    std::vector<qint64> listed(PhoneBookManager& w)
    {
        std::vector<qint64> out;
        for (int r = 0; r < w.list().recordCount(); ++r)
            out.push_back(w.list().idAt(r));
        return out;
    }
    QString stored(const QString& field, qint64 xh)
    {
        // xh is bound as a parameter, but field is pasted into the SQL, so callers pass only
        // column names.
        return home->value(QStringLiteral("select ") + field + QStringLiteral(" from tel where xh=?"), {xh})
            .toString();
    }
    // Presses "开始查询" with the given box text.
    void search(PhoneBookManager& w, const QString& text)
    {
        // Sets the box and calls search() directly, as the button would, without showing the
        // window.
        w.m_searchBox->setText(text);
        w.search();
    }

private slots:
    void init() { home = std::make_unique<RecordsHome>(); }
    void cleanup() { home.reset(); }

    void listColumnsAndCaption()
    {
        PhoneBookManager w;
        // loadOnFirstShow is called by hand, so the list loads without the window ever being
        // shown.
        w.loadOnFirstShow();
        QCOMPARE(w.windowTitle(), QStringLiteral("电话本管理"));
        QCOMPARE(w.size(), QSize(865, 546));
        QStringList titles;
        for (int c = 0; c < w.list().columnCount(); ++c)
            titles << w.list().headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles,
                 (QStringList{QStringLiteral("姓名"), QStringLiteral("qq号"), QStringLiteral("email"),
                              QStringLiteral("电话"), QStringLiteral("个人主页"), QStringLiteral("备注")}));
        QCOMPARE(w.m_searchButton->text(), QStringLiteral("开始查询"));
        QCOMPARE(w.m_treeNewEntryAction->text(), QStringLiteral("新建人员"));
        QCOMPARE(w.chooser()->windowTitle(), QStringLiteral("电话类别选择"));
        // An empty book opens with an empty list.
        QVERIFY(w.list().isEmpty()); // an empty book opens with an empty list
    }

    void searchFindsTheTextInAnyFieldOfAnyCategory_data()
    {
        // typed is the box text before the search, and trimmed is what the box must hold
        // afterwards, because search writes the trimmed text back.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("trimmed");
        QTest::addColumn<std::vector<qint64>>("expected");
        using V = std::vector<qint64>;
        // A category whose name holds the text is no person and is never listed.
        QTest::newRow("138") << " 138  "
                             << "138" << V{3, 4, 5, 6, 7, 8};
        QTest::newRow("empty") << "   "
                               << "" << V{3, 4, 5, 6, 7, 8, 9};
        QTest::newRow("quote") << "O'N"
                               << "O'N" << V{9};
        QTest::newRow("percent") << "5%"
                                 << "5%" << V{9};
        QTest::newRow("underscore") << "1_3"
                                    << "1_3" << V{9};
        QTest::newRow("injection") << "' or '1'='1"
                                   << "' or '1'='1" << V{};
        QTest::newRow("category only") << "组"
                                       << "组" << V{};
    }
    void searchFindsTheTextInAnyFieldOfAnyCategory()
    {
        QFETCH(QString, typed);
        QFETCH(QString, trimmed);
        QFETCH(std::vector<qint64>, expected);
        seed();
        PhoneBookManager w;
        w.loadOnFirstShow();
        // The search starts from category 2 to show that it covers all categories and moves the
        // selection back to the top node.
        w.selectNode(w.categories().model()->indexOfId(2));
        w.showSelectedCategory();
        search(w, typed);
        QCOMPARE(w.m_searchBox->text(), trimmed);
        QCOMPARE(listed(w), expected);
        QCOMPARE(w.selectedNode(), w.categories().model()->topIndex());
        // The first hit becomes current, or -1 when nothing matched.
        QCOMPARE(w.currentRow(), expected.empty() ? -1 : 0);
    }

    // The six hits for 138 are all people, so modifying each of them must never rewrite the 138组
    // category row.
    void searchResultIsKeptAndEveryListedRowIsAPerson()
    {
        seed();
        PhoneBookManager w;
        w.loadOnFirstShow();
        search(w, QStringLiteral("138"));
        // Modify works on people only; a search can no longer hand it a category.
        ModalRunner::Scoped run([](QDialog& d) -> int {
            auto* f = qobject_cast<PersonForm*>(&d);
            if (!f)
                return QDialog::Rejected; // the chooser, left with "退出": the category stays
            // chooseCategory opens the chooser, which the lambda rejects above, so the person's
            // category stays as it was.
            f->chooseCategory();
            f->save();
            return f->result();
        });
        for (int r = 0; r < 6; ++r) {
            w.setCurrentRow(r);
            w.modifyEntry();
        }
        // jllx=0 marks category rows; still 2 means no person was turned into a category.
        QCOMPARE(home->count(QStringLiteral("tel"), QStringLiteral("jllx=0")), 2);
        QCOMPARE(stored(QStringLiteral("nm"), 2), QStringLiteral("138组"));
        QCOMPARE(stored(QStringLiteral("lb"), 2), QStringLiteral("1"));
    }

    void personFormRefusesAnEmptyNameAndKeepsLineBreaks()
    {
        home->telCategory(1, QStringLiteral("同事"), 0);
        TelStore store(home->db());
        ScriptedDialogs d;
        PersonForm f(store, nullptr);
        QCOMPARE(f.windowTitle(), QStringLiteral("电话输入"));
        QCOMPARE(f.m_homePageBox->text(), QStringLiteral("http://"));
        f.setCategory(1, QStringLiteral("全部\\同事"));

        // A blank name must be refused, yet the phone box is trimmed before the refusal.
        f.m_nameBox->setText(QStringLiteral("   "));
        f.m_phoneBox->setText(QStringLiteral(" 138 "));
        f.save();
        QCOMPARE(d.messageTexts(), QStringList{QStringLiteral("姓名不能为空!")});
        QCOMPARE(d.messages()[0].caption, QStringLiteral("提示"));
        QCOMPARE(f.m_phoneBox->text(), QStringLiteral("138"));
        // The only row is the category, so the refused save wrote nothing.
        QCOMPARE(home->count(QStringLiteral("tel")), 1);

        // With keep-entering ticked, a successful save clears the form and leaves it open.
        f.m_keepEnteringBox->setChecked(true);
        f.m_nameBox->setText(QStringLiteral("O'Hara"));
        f.m_qqBox->setText(QStringLiteral("10001"));
        f.m_emailBox->setText(QStringLiteral("o_h%@x.cn"));
        f.m_remarkBox->setPlainText(QStringLiteral("  家: 010-1\n\n公司: 010-2\n  "));
        f.save();
        // The person takes id 2, the next free id after category 1.
        QCOMPARE(stored(QStringLiteral("nm"), 2), QStringLiteral("O'Hara"));
        // Only outer blanks of the remark are trimmed; inner line breaks, including the blank
        // line, are kept.
        QCOMPARE(stored(QStringLiteral("bz"), 2), QStringLiteral("家: 010-1\n\n公司: 010-2"));
        QCOMPARE(stored(QStringLiteral("email"), 2), QStringLiteral("o_h%@x.cn"));
        QCOMPARE(stored(QStringLiteral("tel"), 2), QStringLiteral("138"));
        QCOMPARE(stored(QStringLiteral("url"), 2), QStringLiteral("http://"));
        QCOMPARE(stored(QStringLiteral("lb"), 2), QStringLiteral("1"));
        // Ticked: the form stays, all six boxes empty, the category kept.
        QCOMPARE(f.result(), int(QDialog::Rejected));
        // Each box's objectName is printed if it is not empty, so a failure names the box.
        for (QLineEdit* box : {f.m_nameBox, f.m_qqBox, f.m_emailBox, f.m_phoneBox, f.m_homePageBox})
            QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
        QVERIFY(f.m_remarkBox->toPlainText().isEmpty());
        QCOMPARE(f.m_categoryBox->text(), QStringLiteral("全部\\同事"));
        QCOMPARE(f.categoryId(), 1);
        QCOMPARE(f.m_nameBox->maxLength(), 20);
        QCOMPARE(f.m_qqBox->maxLength(), 40);
        QCOMPARE(f.m_emailBox->maxLength(), 80);
        QCOMPARE(f.m_phoneBox->maxLength(), 50);
    }

    void escapeInTheRemarkAsksBeforeDroppingIt()
    {
        TelStore store(home->db());
        ScriptedDialogs d;
        PersonForm f(store, nullptr);
        f.m_nameBox->setText(QStringLiteral("张三"));
        // Showing the form records its current contents as unchanged, so only the typed "note"
        // counts as a change.
        f.show(); // what the form holds when shown counts as unchanged
        QTest::keyClicks(f.m_remarkBox, QStringLiteral("note"));
        d.setNextAnswer(Dialogs::Cancel);
        // Escape in the remark asks whether to save; Cancel keeps the form open and saves nothing.
        QTest::keyClick(f.m_remarkBox, Qt::Key_Escape);
        QCOMPARE(d.messageTexts(), QStringList{QStringLiteral("是否保存修改?")});
        QVERIFY(f.isVisible());
        d.setNextAnswer(Dialogs::Yes);
        QTest::keyClick(f.m_remarkBox, Qt::Key_Escape);
        // Yes saves the remark and closes the form.
        QVERIFY(!f.isVisible());
        QCOMPARE(home->count(QStringLiteral("tel"), QStringLiteral("bz='note'")), 1);
    }

    void remarkIsHeldTo255Characters()
    {
        TelStore store(home->db());
        PersonForm f(store, nullptr);
        f.show(); // typing needs a shown box
        // Waiting for the window to be exposed lets the key events reach the remark box.
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.m_remarkBox->setFocus();
        // Each line is 100 characters plus a newline, 101 in all, so three lines are 303, more
        // than RemarkLength.
        const QString line = QString(100, QLatin1Char('a')) + QLatin1Char('\n');
        f.m_remarkBox->insertPlainText(line + line + line); // 303 characters pasted
        QCOMPARE(f.m_remarkBox->toPlainText().size(), PersonForm::RemarkLength);
        // Cutting keeps the start of the text, including the first two whole lines.
        QVERIFY(f.m_remarkBox->toPlainText().startsWith(line + line));
        QTest::keyClicks(f.m_remarkBox, QStringLiteral("xyz"));
        // With the box full, typing at the end adds nothing.
        QCOMPARE(f.m_remarkBox->toPlainText().size(), PersonForm::RemarkLength);
        QVERIFY(!f.m_remarkBox->toPlainText().contains(QLatin1Char('x')));
        // Typing in the middle drops only what was typed there.
        QTextCursor c = f.m_remarkBox->textCursor();
        c.setPosition(0);
        f.m_remarkBox->setTextCursor(c);
        QTest::keyClicks(f.m_remarkBox, QStringLiteral("q"));
        // A character typed at position 0 is dropped too, so the text still begins with the pasted
        // a's.
        QVERIFY(f.m_remarkBox->toPlainText().startsWith(QStringLiteral("aaa")));
        const QString typed = f.m_remarkBox->toPlainText();
        f.m_nameBox->setText(QStringLiteral("长"));
        f.save();
        // The saved remark is exactly what the box held, at full RemarkLength.
        QCOMPARE(stored(QStringLiteral("bz"), 1), typed);
        QCOMPARE(stored(QStringLiteral("bz"), 1).size(), PersonForm::RemarkLength);
        f.hide();
    }

    void newModifyAndDeletePerson()
    {
        seed();
        PhoneBookManager w;
        w.loadOnFirstShow();
        w.selectNode(w.categories().model()->indexOfId(1));
        w.showSelectedCategory();
        // Category 1 lists only the people filed there, 3, 7 and 9, in id order.
        QCOMPARE(listed(w), (std::vector<qint64>{3, 7, 9}));

        // New: filed under 同事, the last row afterwards.
        QString path;
        {
            ModalRunner::Scoped run([&](QDialog& d) -> int {
                // dynamic_cast on a reference throws if any other dialog opens, so only the person
                // form may appear here.
                auto& f = dynamic_cast<PersonForm&>(d);
                path = f.m_categoryBox->text();
                f.m_nameBox->setText(QStringLiteral("新人"));
                f.m_remarkBox->setPlainText(QStringLiteral("一\n二"));
                f.save();
                return f.result();
            });
            w.newEntry();
        }
        // The new-entry form is given the selected category's full path.
        QCOMPARE(path, QStringLiteral("全部\\同事"));
        // The new person takes id 10 and becomes current at row 3, the end of the list.
        QCOMPARE(w.currentId(), 10);
        QCOMPARE(w.currentRow(), 3);

        // Modify (by double-click): the form shows the stored row, lines included.
        w.setCurrentRow(3);
        QString remark;
        bool hidden = false;
        {
            ModalRunner::Scoped run([&](QDialog& d) -> int {
                auto& f = dynamic_cast<PersonForm&>(d);
                remark = f.m_remarkBox->toPlainText();
                // When modifying, the keep-entering box is hidden.
                hidden = f.m_keepEnteringBox->isHidden();
                path = f.m_categoryBox->text();
                f.m_phoneBox->setText(QStringLiteral("13800001111"));
                f.save();
                return f.result();
            });
            w.entryDoubleClicked();
        }
        QCOMPARE(remark, QStringLiteral("一\n二"));
        QVERIFY(hidden);
        QCOMPARE(path, QStringLiteral("全部\\同事"));
        QCOMPARE(stored(QStringLiteral("tel"), 10), QStringLiteral("13800001111"));
        QCOMPARE(stored(QStringLiteral("bz"), 10), QStringLiteral("一\n二"));
        // After the modify, the same person is still current.
        QCOMPARE(w.currentId(), 10);

        // Delete: cancel keeps, OK removes that person only.
        ScriptedDialogs d;
        // Row 2 is id 9, O'Neil 5%, and its name appears in the confirmation after CR LF.
        w.setCurrentRow(2);
        d.setNextAnswer(Dialogs::Cancel);
        w.deleteCurrentEntry();
        QCOMPARE(d.messageTexts(), QStringList{QStringLiteral("确实要删除?\r\nO'Neil 5%")});
        // Cancel keeps all ten rows: two categories and eight people.
        QCOMPARE(home->count(QStringLiteral("tel")), 10);
        d.setNextAnswer(Dialogs::Ok);
        w.deleteCurrentEntry();
        QCOMPARE(home->count(QStringLiteral("tel")), 9);
        QCOMPARE(listed(w), (std::vector<qint64>{3, 7, 10}));

        // Menu state on an empty list, and a double-click there does nothing.
        w.selectNode(w.categories().model()->topIndex());
        // A search that matches nobody leaves an empty list for the menu and double-click checks.
        search(w, QStringLiteral("没有这个人"));
        w.updateListMenu();
        // With no current row, only new stays enabled.
        QVERIFY(w.m_newEntryAction->isEnabled() && !w.m_modifyEntryAction->isEnabled() &&
                !w.m_deleteEntryAction->isEnabled());
        int shown = 0;
        // The comma expression counts each dialog and then rejects it; shown staying 0 proves no
        // dialog opened.
        ModalRunner::Scoped run([&](QDialog&) { return ++shown, int(QDialog::Rejected); });
        w.entryDoubleClicked();
        QCOMPARE(shown, 0);
    }
};

QTEST_MAIN(TestPhoneBook)
#include "test_phonebook.moc"
