// The string grid on screen: moves between cells, display controls laid over
// the current cell, read-only columns and the row menu.
#include "Dialogs.h"
#include "ScriptedDialogs.h"
#include "StringGrid.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTimeEdit>
#include <QtTest>

namespace {
// A window with a 4-column grid: 0 plain, 1 through a combo box, 2 through a
// time picker, 3 integer. Five rows with the header, no sum row.
struct Window
{
    // Parent of the grid and of both overlay controls, so the control geometry is in this widget's
    // coordinates.
    QWidget w;
    StringGrid* sg;
    QComboBox* cb;
    QTimeEdit* dt;

    // Grid row numbers count the header as row 0, so rows 1 to 4 are data. Columns are added after
    // the count is set, and then the overlays and the integer type are assigned.
    Window()
    {
        w.resize(500, 300);
        sg = new StringGrid(&w);
        sg->setGeometry(10, 10, 480, 280);
        cb = new QComboBox(&w);
        cb->addItems({QStringLiteral("启用"), QStringLiteral("禁用")});
        dt = new QTimeEdit(&w);
        sg->setGridColumnCount(4);
        sg->setGridRowCount(5);
        sg->setSum(false);
        for (int i = 0; i < 4; ++i)
            sg->columns().add();
        sg->columns()[1].setOverlayControl(cb);
        sg->columns()[2].setOverlayControl(dt);
        sg->columns()[3].setDataType(CellType::Integer);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        sg->setFocus();
    }
    // Grid row r is model row r - 1, because the header row is not in the model.
    QPoint cellCentre(int col, int row) const
    {
        return sg->visualRect(sg->gridModel().index(row - 1, col)).center();
    }
    void click(int col, int row)
    {
        QTest::mouseClick(sg->viewport(), Qt::LeftButton, {}, cellCentre(col, row));
    }
};
} // namespace

class TestStringGrid : public QObject
{
    Q_OBJECT

private slots:
    void displayControlIsLaidOverTheCurrentCell()
    {
        Window win;
        QSignalSpy entered(win.sg, &StringGrid::overlayControlEnter);
        // Assigning the overlay hides it until its cell becomes current.
        QVERIFY(win.cb->isHidden()); // hidden when assigned
        win.click(1, 2);
        QCOMPARE(win.sg->currentCol(), 1);
        QCOMPARE(win.sg->currentRow(), 2);
        QVERIFY(win.cb->isVisible());
        QTRY_VERIFY(win.cb->hasFocus());
        QCOMPARE(entered.count(), 1);
        QCOMPARE(entered.first().first().value<QWidget*>(), win.cb);
        // Model index (1, 1) is grid row 2, column 1, the clicked cell.
        const QRect cell = win.sg->visualRect(win.sg->gridModel().index(1, 1));
        const QPoint at = win.sg->viewport()->mapTo(&win.w, cell.topLeft());
        // The control sits one pixel inside the cell's top-left corner and is one pixel wider and
        // taller than the cell.
        QCOMPARE(win.cb->geometry(), QRect(at.x() + 1, at.y() + 1, cell.width() + 1, cell.height() + 1));
        QCOMPARE(win.cb->property("tag").toInt(), 0);
        // Cells shown through an overlay are not editable in the model itself.
        QVERIFY(!(win.sg->gridModel().flags(win.sg->gridModel().index(1, 1)) & Qt::ItemIsEditable));
    }

    // Enter in the combo hides it and moves to column 2, whose time picker appears. Tab from the
    // picker's own text field moves to the plain column 3, hides the picker and gives focus back
    // to the grid.
    void enterInADisplayControlMovesToTheNextColumn()
    {
        Window win;
        win.click(1, 1);
        QTRY_VERIFY(win.cb->hasFocus());
        QTest::keyClick(win.cb, Qt::Key_Return);
        QVERIFY(win.cb->isHidden());
        QTRY_COMPARE(win.sg->currentCol(), 2); // the next column's control takes over
        QCOMPARE(win.sg->currentRow(), 1);
        QTRY_VERIFY(win.dt->isVisible());
        // Tab out of a picker whose focus sits in its own text field.
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused == win.dt || win.dt->isAncestorOf(focused));
        QTest::keyClick(focused, Qt::Key_Tab);
        QTRY_COMPARE(win.sg->currentCol(), 3);
        QVERIFY(win.dt->isHidden());
        QTRY_VERIFY(win.sg->hasFocus());
    }

    // When focus leaves for another widget, the overlay hides but the current cell stays.
    void clickingElsewhereHidesTheControlWithoutMoving()
    {
        Window win;
        win.click(1, 1);
        QTRY_VERIFY(win.cb->hasFocus());
        auto* other = new QLineEdit(&win.w);
        other->setGeometry(0, 0, 5, 5);
        other->show();
        other->setFocus();
        QTRY_VERIFY(win.cb->isHidden());
        QCOMPARE(win.sg->currentCol(), 1);
        QCOMPARE(win.sg->currentRow(), 1);
    }

    // Enter at the last column wraps to column 0 of the next row. A second Enter moves to column 1
    // and shows its combo.
    void enterInTheGridMovesLikeTab()
    {
        Window win;
        win.sg->setCurrentCell(3, 1);
        QTest::keyClick(win.sg, Qt::Key_Return);
        QTRY_COMPARE(win.sg->currentRow(), 2);
        QCOMPARE(win.sg->currentCol(), 0);
        QTest::keyClick(win.sg, Qt::Key_Return);
        QTRY_COMPARE(win.sg->currentCol(), 1);
        QTRY_VERIFY(win.cb->isVisible());
    }

    // "x1" in the integer column shows a message and keeps the cell current on Tab and on a click
    // elsewhere, one message each time. After "12" is entered, the click moves to row 3.
    void badCellKeepsTheUserThere()
    {
        ScriptedDialogs dialogs;
        Window win;
        win.sg->setCell(3, 1, QStringLiteral("x1"));
        win.sg->setCurrentCell(3, 1);
        QTest::keyClick(win.sg, Qt::Key_Tab);
        QCOMPARE(dialogs.messageTexts(), QStringList{QStringLiteral("数据输入应为整数!")});
        QCOMPARE(win.sg->currentCol(), 3);
        QCOMPARE(win.sg->currentRow(), 1);
        QVERIFY(win.sg->hasFocus());
        win.click(0, 3);
        QCOMPARE(win.sg->currentRow(), 1);
        QCOMPARE(dialogs.messageTexts().size(), 2);
        win.sg->setCell(3, 1, QStringLiteral("12"));
        win.click(0, 3);
        QCOMPARE(win.sg->currentRow(), 3);
    }

    // Typing a key opens the editor with that key as its text. Enter commits "ab" and then moves
    // to the next column.
    void inPlaceEditingGoesThroughTheEditTextPath()
    {
        Window win;
        win.sg->setCurrentCell(0, 2);
        QTest::keyClick(win.sg, Qt::Key_A);
        QTRY_VERIFY(win.sg->isEditing());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_B);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(win.sg->cell(0, 2), QStringLiteral("ab"));
        QTRY_COMPARE(win.sg->currentCol(), 1); // Enter moved on
    }

    // A read-only column shows no overlay and opens no editor, so a typed key leaves the cell
    // empty.
    void readOnlyColumnOpensNothing()
    {
        Window win;
        win.sg->columns()[1].setReadOnly(true);
        win.sg->columns()[0].setReadOnly(true);
        win.click(1, 2);
        QCOMPARE(win.sg->currentCol(), 1);
        QVERIFY(win.cb->isHidden());
        win.click(0, 2);
        QTest::keyClick(win.sg, Qt::Key_A);
        QVERIFY(!win.sg->isEditing());
        QCOMPARE(win.sg->cell(0, 2), QString());
    }

    // The menu holds four actions in a fixed order: add, insert, delete, clear. Insert and delete
    // change the row count by one.
    void rowMenu()
    {
        Window win;
        const QList<QAction*> items = win.sg->popMenu()->actions();
        QStringList texts;
        for (QAction* a : items)
            texts << a->text();
        QCOMPARE(texts, (QStringList{QStringLiteral("添加一行"), QStringLiteral("插入一行"),
                                     QStringLiteral("删除当前行"), QStringLiteral("清空表格")}));
        win.sg->setCurrentCell(0, 2);
        items[1]->trigger();
        QCOMPARE(win.sg->gridRowCount(), 6);
        items[2]->trigger();
        QCOMPARE(win.sg->gridRowCount(), 5);

        // Two grid rows means the header and one data row, and delete is disabled until a row is
        // added.
        win.sg->setGridRowCount(2);
        win.sg->showPopMenu(win.sg->mapToGlobal(QPoint(20, 20)));
        QVERIFY(!items[2]->isEnabled());
        win.sg->popMenu()->close();
        items[0]->trigger();
        win.sg->showPopMenu(win.sg->mapToGlobal(QPoint(20, 20)));
        QVERIFY(items[2]->isEnabled());
        win.sg->popMenu()->close();

        // The right button opens it only while DisplayPopMenu is set.
        win.sg->setDisplayPopMenu(false);
        QTest::mouseClick(win.sg->viewport(), Qt::RightButton, {}, win.cellCentre(0, 1));
        QVERIFY(!win.sg->popMenu()->isVisible());
    }

    // Giving column 1 another overlay releases the old combo. Enter in it no longer hides it, and
    // its tag is 0.
    void replacedControlIsGivenBack()
    {
        Window win;
        QComboBox other(&win.w);
        win.sg->columns()[1].setOverlayControl(&other);
        win.cb->show();
        win.cb->setFocus();
        QTRY_VERIFY(win.cb->hasFocus());
        QTest::keyClick(win.cb, Qt::Key_Return);
        QVERIFY(win.cb->isVisible()); // no longer taken over by the grid
        QCOMPARE(win.cb->property("tag").toInt(), 0);
    }
};

// QTEST_MAIN creates the widget application the grid needs.
QTEST_MAIN(TestStringGrid)
#include "test_string_grid.moc"
