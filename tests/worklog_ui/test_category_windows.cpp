/*
 * Drives the major and minor category windows through their grids, navigator buttons and keys over
 * a fresh test database, and checks which rows reach gzrzlb and gzrzlb2 and which messages
 * ScriptedDialogs records. Each test makes its own TestDatabase and ScriptedDialogs before any
 * window, and answers each question the window asks through setNextAnswer. The helpers read query
 * results, type into a grid cell by cell as a user would, and show either window together with the
 * table it lists. The deletion test also opens the day editor to check that days keep category
 * codes that no longer exist.
 */
#include "CategoryBox.h"
#include "DataGrid.h"
#include "MajorCategoryWindow.h"
#include "MinorCategoryWindow.h"
#include "RecordSet.h"
#include "RichEdit.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "TimeSource.h"
#include "Typing.h"
#include "WorkLogDays.h"
#include "WorkLogWindow.h"

#include <QApplication>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
// Steps through the query and collects the first column of every result row as text, in the order
// returned; no rows give an empty list.
QStringList column(LocalDb& db, const QString& sql)
{
    QStringList out;
    Statement st(db, sql);
    while (st.step())
        out << st.value(0).toString();
    return out;
}
// Reads one scalar, such as a count(*), as a 64-bit integer.
qint64 count(LocalDb& db, const QString& sql)
{
    return db.scalar(sql).toLongLong();
}

// Types into the grid as the user does: the first key opens the cell's
// editor, the rest go to it; Tab commits the cell and opens the next one.
void typeIntoGrid(QTableView* view, const QString& text)
{
    // The view needs focus so that the first key click reaches it and opens the current cell's
    // editor.
    view->setFocus();
    // The first character goes as a key code taken from its Latin-1 value, so text must not be
    // empty.
    QTest::keyClick(view, text.at(0).toLatin1());
    // Focus must now be on an editor other than the view, or the rest of the text would land
    // nowhere; QVERIFY here returns from this helper only, not from the calling test.
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && editor != view);
    typeText(editor, text.mid(1));
}

// A new row added with the navigator's "+" and typed into: code, then (when
// given) Tab and the name, committed with Enter.
void typeNewRow(DataGrid* grid, const QString& code, const QString& name)
{
    // Append puts the record set into inserting; the current index is then set to column 0 of the
    // new row so typing starts in the code cell.
    QTest::mouseClick(grid->navigatorButton(NavigatorButton::Append), Qt::LeftButton);
    QTableView* view = grid->view();
    view->setCurrentIndex(view->model()->index(grid->recordSet()->currentRow(), 0));
    typeIntoGrid(view, code);
    // Without a name only the code cell is filled, which leaves the half-typed row that the drop
    // tests need.
    if (!name.isEmpty()) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        typeText(QApplication::focusWidget(), name);
    }
    // Return commits the open editor, but the record stays inserting, as droppedNewRowsAreNotSaved
    // checks next.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents(); // the cell editor commits and closes on the next turn
}

// Either category window, shown and active, with its grid and the table it lists.
struct ShownCategoryWindow
{
    // Owns the window; grid points into it and is valid only while window lives.
    std::unique_ptr<QDialog> window;
    DataGrid* grid = nullptr;
    QString table;

    // minor selects MinorCategoryWindow over gzrzlb2, otherwise MajorCategoryWindow over gzrzlb;
    // grid is read before ownership passes to the unique_ptr.
    explicit ShownCategoryWindow(bool minor)
    {
        if (minor) {
            auto* w = new MinorCategoryWindow;
            grid = w->grid();
            window.reset(w);
            table = QStringLiteral("gzrzlb2");
        } else {
            auto* w = new MajorCategoryWindow;
            grid = w->grid();
            window.reset(w);
            table = QStringLiteral("gzrzlb");
        }
        // Shown and activated so that QTest's key and mouse events reach its widgets; tests that
        // type also wait for qWaitForWindowActive.
        window->show();
        window->activateWindow();
    }
};
} // namespace

// Every slot builds its own TestDatabase and ScriptedDialogs as locals before the window, so they
// are destroyed after it, in reverse order.
class TestCategoryWindows : public QObject
{
    Q_OBJECT

private slots:
    void majorRowsAreTrimmedAndCheckedBeforeSaving()
    {
        TestDatabase t;
        ScriptedDialogs dialogs;
        MajorCategoryWindow w;
        QCOMPARE(w.windowTitle(), QStringLiteral("工作日志大类"));
        // reload fills the record set from gzrzlb.
        w.reload();
        RecordSet* rows = w.records();
        QCOMPARE(rows->rowCountOfSet(), 2); // 工作, 生活 of the first run

        // Empty code first, then blank name: each refused with the row kept.
        QVERIFY(w.grid()->runNavigator(NavigatorButton::Append));
        // Posting a freshly appended row with nothing typed is refused for the empty code.
        QVERIFY(!w.grid()->runNavigator(NavigatorButton::Post));
        // The code keeps its padding and a quote; this time the code passes and the blank name is
        // what gets refused.
        rows->setValue(QStringLiteral("code"), QStringLiteral("  x'9 "));
        rows->setValue(QStringLiteral("name"), QStringLiteral("   "));
        QVERIFY(!w.grid()->runNavigator(NavigatorButton::Post));
        // Each refusal adds one message in the order tried, captioned 提示, and leaves the row
        // inserting with the code as typed, not trimmed.
        QCOMPARE(dialogs.messageTexts(), (QStringList{"编码不能为空!", "名称不能为空!"}));
        QCOMPARE(dialogs.messages().front().caption, QStringLiteral("提示"));
        QCOMPARE(rows->state(), RecordSet::State::Inserting);
        QCOMPARE(rows->currentValues().value(QStringLiteral("code")).toString(), QStringLiteral("  x'9 "));

        rows->setValue(QStringLiteral("name"), QStringLiteral(" 学习 "));
        // The text is trimmed only on saving: '  x'9 ' becomes x'9 and ' 学习 ' becomes 学习, and the
        // quote is stored as typed.
        QVERIFY(w.grid()->runNavigator(NavigatorButton::Post));
        QCOMPARE(column(t.db(), QStringLiteral("select code || '|' || name from gzrzlb where name='学习'")),
                 QStringList{"x'9|学习"});

        // Editing in place updates that row, deleting asks first.
        rows->setValue(QStringLiteral("name"), QStringLiteral("进修"));
        QVERIFY(w.grid()->runNavigator(NavigatorButton::Post));
        // x''9 is the SQL spelling of the stored x'9; the name change updated this row instead of
        // adding another.
        QCOMPARE(column(t.db(), QStringLiteral("select name from gzrzlb where code='x''9'")),
                 QStringList{"进修"});
        // Cancel to the delete question keeps the row and makes Delete report false; Ok removes it
        // and leaves the two first-run rows.
        dialogs.setNextAnswer(Dialogs::Cancel);
        QVERIFY(!w.grid()->runNavigator(NavigatorButton::Delete));
        dialogs.setNextAnswer(Dialogs::Ok);
        QVERIFY(w.grid()->runNavigator(NavigatorButton::Delete));
        QCOMPARE(column(t.db(), QStringLiteral("select count(*) from gzrzlb")), QStringList{"2"});
    }

    void closingWithAPendingRowAsks()
    {
        TestDatabase t;
        ScriptedDialogs dialogs;
        MajorCategoryWindow w;
        w.show();
        // append and setValue go straight to the record set, which leaves a pending inserting row
        // for close to deal with.
        w.records()->append();
        w.records()->setValue(QStringLiteral("code"), QStringLiteral("9"));
        w.records()->setValue(QStringLiteral("name"), QStringLiteral("其他"));
        // Cancel to the save question vetoes the close and keeps the row in edit; Yes posts it and
        // lets the window close.
        dialogs.setNextAnswer(Dialogs::Cancel);
        QVERIFY(!w.close());
        QVERIFY(w.records()->isEditing());
        dialogs.setNextAnswer(Dialogs::Yes);
        QVERIFY(w.close());
        QCOMPARE(column(t.db(), QStringLiteral("select name from gzrzlb where code='9'")),
                 QStringList{"其他"});
    }

    // A new row dropped with ✕, or with "否" when the window closes, is never
    // saved, and a half-typed row shows no refusal while being dropped.
    void droppedNewRowsAreNotSaved_data()
    {
        // Four rows for each window: a complete or code-only row, dropped either with the
        // navigator's Cancel or by Esc answered with No.
        QTest::addColumn<bool>("minor");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("byClosing");
        for (bool minor : {false, true}) {
            const char* window = minor ? "minor" : "major";
            QTest::addRow("%s, complete row, cancel", window) << minor << QStringLiteral("其他") << false;
            QTest::addRow("%s, code only, cancel", window) << minor << QString() << false;
            QTest::addRow("%s, complete row, Esc and No", window) << minor << QStringLiteral("其他") << true;
            QTest::addRow("%s, code only, Esc and No", window) << minor << QString() << true;
        }
    }

    void droppedNewRowsAreNotSaved()
    {
        QFETCH(bool, minor);
        QFETCH(QString, name);
        QFETCH(bool, byClosing);
        TestDatabase t;
        ScriptedDialogs dialogs;
        ShownCategoryWindow w(minor);
        // The key clicks in typeNewRow go to the focused widget, so the window has to be active
        // first.
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        const QString countRows = QStringLiteral("select count(*) from ") + w.table;
        // The counts are taken before typing, so the checks compare against the starting rows and
        // not against fixed numbers.
        const qint64 before = count(t.db(), countRows);
        const int shown = w.grid->recordSet()->rowCountOfSet();

        // An empty name leaves only the code typed; either way the row must still be inserting
        // after Return, with code 9.
        typeNewRow(w.grid, QStringLiteral("9"), name);
        QCOMPARE(w.grid->recordSet()->state(), RecordSet::State::Inserting);
        QCOMPARE(w.grid->recordSet()->currentValues().value(QStringLiteral("code")).toString(),
                 QStringLiteral("9"));
        // Esc on a pending row asks one question and closes the window; No drops the row.
        if (byClosing) {
            dialogs.setNextAnswer(Dialogs::No);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY(!w.window->isVisible());
            QCOMPARE(dialogs.messageTexts(), QStringList{QStringLiteral("是否保存修改?")});
        } else {
            // The navigator's Cancel drops the row without any message, even a code-only row that
            // Post would refuse, and goes back to the shown count in browse state.
            QTest::mouseClick(w.grid->navigatorButton(NavigatorButton::Cancel), Qt::LeftButton);
            QCOMPARE(w.grid->recordSet()->rowCountOfSet(), shown);
            QCOMPARE(w.grid->recordSet()->state(), RecordSet::State::Browse);
            QCOMPARE(dialogs.messageTexts(), QStringList());
        }
        // Neither path wrote to the table.
        QCOMPARE(count(t.db(), countRows), before);
    }

    // Deleting a category that days use: the question says how many; a
    // major category takes its minor ones along; the days keep their codes,
    // also through the next save of the day in the editor.
    void deletingACategoryInUse()
    {
        TestDatabase t;
        ScriptedDialogs dialogs;
        const QDate today(2014, 3, 6);
        // The fixed clock makes precreate and the editor's yesterday the same on every run.
        TimeSource::Fixed clock(QDateTime(today, QTime(9, 0)));
        // Nine of the created days carry major code 01 and minor code 0101.
        WorkLogDays(t.db()).precreate(today, 10);
        QCOMPARE(count(t.db(), QStringLiteral("select count(*) from gzrz where lb='01' and lb2='0101'")), 9);
        {
            // Scoped, so the minor window is gone before the major one opens.
            MinorCategoryWindow w;
            w.reload();
            // Row 1 is used by no day, so it gets the plain question; row 0 is used by nine days.
            // Both are cancelled, so nothing is removed before the major test.
            w.records()->setCurrentRow(1); // 请假: no day uses it
            dialogs.setNextAnswer(Dialogs::Cancel);
            QVERIFY(!w.grid()->runNavigator(NavigatorButton::Delete));
            w.records()->setCurrentRow(0); // 正常上班
            dialogs.setNextAnswer(Dialogs::Cancel);
            QVERIFY(!w.grid()->runNavigator(NavigatorButton::Delete));
        }
        MajorCategoryWindow w;
        w.reload();
        dialogs.setNextAnswer(Dialogs::Ok);
        QVERIFY(w.grid()->runNavigator(NavigatorButton::Delete)); // 工作
        const QStringList asked = dialogs.messageTexts();
        // Three questions in all: the plain one for 请假, the count of using days for 正常上班, and for
        // 工作 that count plus the two minor categories removed with it.
        QCOMPARE(asked.size(), 3);
        QCOMPARE(asked.at(0), QStringLiteral("删除记录吗?"));
        QVERIFY2(asked.at(1).contains(QStringLiteral("有9天的日志使用")), qPrintable(asked.at(1)));
        QVERIFY2(asked.at(2).contains(QStringLiteral("有9天的日志使用")) &&
                     asked.at(2).contains(QStringLiteral("2个小类将一并删除")),
                 qPrintable(asked.at(2)));
        // Ok removes 01 from gzrzlb and its minor categories from gzrzlb2, while the nine days
        // still hold the old codes.
        QCOMPARE(count(t.db(), QStringLiteral("select count(*) from gzrzlb where code='01'")), 0);
        QCOMPARE(count(t.db(), QStringLiteral("select count(*) from gzrzlb2 where lbcode='01'")), 0);
        QCOMPARE(count(t.db(), QStringLiteral("select count(*) from gzrz where lb='01' and lb2='0101'")), 9);

        // The editor cannot show the deleted codes, and saving the day keeps them.
        WorkLogWindow editor;
        editor.show();
        // buildTree selects yesterday by the fixed clock.
        editor.buildTree();
        QCOMPARE(editor.currentDay(), QStringLiteral("2014-03-05"));
        CategoryBox* major = editor.findChild<CategoryBox*>(QStringLiteral("ck_lb"));
        CategoryBox* minor = editor.findChild<CategoryBox*>(QStringLiteral("ck_lb2"));
        // The deleted codes have no entry in either box, so the boxes show no text but still keep
        // the codes.
        QVERIFY(!major->showsText() && !minor->showsText());
        QCOMPARE(major->keptCode(), QStringLiteral("01"));
        QCOMPARE(minor->keptCode(), QStringLiteral("0101"));
        editor.editor()->setPlainText(QStringLiteral("写了代码"));
        // saveDay writes the kept codes back together with the new text.
        QVERIFY(editor.saveDay());
        QCOMPARE(column(t.db(), QStringLiteral("select lb || '|' || lb2 || '|' || bz_text from gzrz"
                                               " where rq='2014-03-05'")),
                 QStringList{QStringLiteral("01|0101|写了代码")});

        // A choice from the list replaces the kept code.
        major->setCurrentIndex(0); // 生活
        // activated is emitted as a pick from the list would emit it; that pick clears the kept
        // code of both boxes, the minor one too.
        emit major->activated(0);
        QVERIFY(major->keptCode().isEmpty() && minor->keptCode().isEmpty());
        QVERIFY(editor.saveDay());
        // No minor category is chosen, so ifnull turns a null lb2 into an empty string; 生活 is
        // stored as 02.
        QCOMPARE(column(t.db(), QStringLiteral(
                                    "select lb || '|' || ifnull(lb2, '') from gzrz where rq='2014-03-05'")),
                 QStringList{QStringLiteral("02|")});
    }

    // A code the list already has, blanks, quotes and over-long texts.
    void badCategoryInput_data()
    {
        QTest::addColumn<bool>("minor");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal"); // empty: saved as typed (trimmed)
        for (bool minor : {false, true}) {
            const char* w = minor ? "minor" : "major";
            // taken is a code already in the first-run table; it is padded in the row and shown
            // unpadded in the message, so the duplicate check works on trimmed text.
            const QString taken = minor ? QStringLiteral("0101") : QStringLiteral("01");
            QTest::addRow("%s duplicate code", w)
                << minor << QStringLiteral(" %1 ").arg(taken) << QStringLiteral("又一个")
                << QStringLiteral("编码“%1”已经存在,请换一个编码!").arg(taken);
            // With both code and name blank, only the code's message appears.
            QTest::addRow("%s blanks", w)
                << minor << QStringLiteral("   ") << QStringLiteral("  ") << QStringLiteral("编码不能为空!");
            // Quotes and statement-like text in both fields must be stored as typed, with no
            // refusal.
            QTest::addRow("%s quotes", w) << minor << QStringLiteral("x'); drop--")
                                          << QStringLiteral("\"引号\" 与 '撇号'") << QString();
            // Fifty characters are refused, for code and name each with its own message, while
            // exactly 20 in both is saved.
            QTest::addRow("%s 50-character code", w)
                << minor << QString(50, QLatin1Char('7')) << QStringLiteral("长编码")
                << QStringLiteral("编码不能超过20个字符!");
            QTest::addRow("%s 50-character name", w)
                << minor << QStringLiteral("77") << QString(50, QChar(0x540D))
                << QStringLiteral("名称不能超过20个字符!");
            QTest::addRow("%s 20 characters", w)
                << minor << QString(20, QLatin1Char('8')) << QString(20, QChar(0x540D)) << QString();
        }
    }

    void badCategoryInput()
    {
        QFETCH(bool, minor);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        TestDatabase t;
        ScriptedDialogs dialogs;
        ShownCategoryWindow w(minor);
        const QString table = w.table;
        // before lets a refused row be checked as adding nothing, whatever the table held at the
        // start.
        const qint64 before = count(t.db(), QStringLiteral("select count(*) from ") + table);
        RecordSet* rows = w.grid->recordSet();
        QVERIFY(w.grid->runNavigator(NavigatorButton::Append));
        rows->setValue(QStringLiteral("code"), code);
        rows->setValue(QStringLiteral("name"), name);
        // Post reports whether the row reached the table.
        const bool saved = w.grid->runNavigator(NavigatorButton::Post);
        if (refusal.isEmpty()) {
            QVERIFY(saved);
            QVERIFY(dialogs.messages().empty());
            // The saved row is read as the one with the largest rowid, and it must hold the
            // trimmed code and name.
            QCOMPARE(column(t.db(), QStringLiteral("select code || '|' || name from ") + table +
                                        QStringLiteral(" where rowid=(select max(rowid) from ") + table +
                                        QStringLiteral(")")),
                     QStringList{code.trimmed() + QLatin1Char('|') + name.trimmed()});
        } else {
            QVERIFY(!saved);
            QCOMPARE(dialogs.messageTexts(), QStringList{refusal});
            // A refused row stays inserting, with one message and no new table row.
            QCOMPARE(rows->state(), RecordSet::State::Inserting);
            QCOMPARE(count(t.db(), QStringLiteral("select count(*) from ") + table), before);
        }
        QCOMPARE(count(t.db(), QStringLiteral("select count(*) from gzrz")), 0); // the quotes did nothing
    }

    void minorRowsAreFiledUnderTheMajorShown()
    {
        TestDatabase t;
        ScriptedDialogs dialogs;
        MinorCategoryWindow w;
        w.reload();
        // The grid lists the minor categories of the major category shown in the box.
        CategoryBox* box = w.majorBox();
        QCOMPARE(box->currentText(), QStringLiteral("工作"));
        QCOMPARE(w.records()->rowCountOfSet(), 2); // 正常上班, 请假

        // Up, Down and the wheel never change the major category.
        box->setFocus();
        // Keys that would step a plain combo box, including a letter search, must leave it at 工作.
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_End, Qt::Key_S})
            QTest::keyClick(box, key);
        QCOMPARE(box->currentText(), QStringLiteral("工作"));

        // The activated signal of a pick switches the list, here to 生活, which has no minor
        // categories yet.
        box->setCurrentIndex(1); // the user picks 生活 from the list
        emit box->activated(1);
        QCOMPARE(w.records()->rowCountOfSet(), 0);
        QVERIFY(w.grid()->runNavigator(NavigatorButton::Append));
        w.records()->setValue(QStringLiteral("code"), QStringLiteral(" 21 "));
        w.records()->setValue(QStringLiteral("name"), QStringLiteral("家务"));
        QVERIFY(w.grid()->runNavigator(NavigatorButton::Post));
        // lbcode is taken from the box's code at posting, and the code is trimmed to 21.
        const QString lifeCode = box->code();
        QCOMPARE(
            column(t.db(), QStringLiteral("select lbcode || '|' || code from gzrzlb2 where name='家务'")),
            QStringList{lifeCode + "|21"});
        QVERIFY(dialogs.messages().empty());
    }

    void withoutMajorCategoriesNothingCanBeAdded()
    {
        TestDatabase t;
        ScriptedDialogs dialogs;
        // With gzrzlb emptied, the box has nothing to show, the record set stays closed and Append
        // is refused, so no minor category can be added.
        t.db().exec(QStringLiteral("delete from gzrzlb"));
        MinorCategoryWindow w;
        w.reload();
        QVERIFY(!w.majorBox()->showsText());
        QVERIFY(!w.records()->isOpen());
        QVERIFY(!w.grid()->runNavigator(NavigatorButton::Append));
        QCOMPARE(w.records()->rowCountOfSet(), 0);
    }
};

// QTEST_MAIN creates the application and runs every slot; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestCategoryWindows)
#include "test_category_windows.moc"
