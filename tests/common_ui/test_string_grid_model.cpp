// The string grid's cells and rules, without any window.
#include "Dialogs.h"
#include "ScriptedDialogs.h"
#include "StringGridModel.h"
#include "TimeSource.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
// Caption the model writes into column 0 of the sum row; the tests compare against it to find
// which grid row is the sum row.
const QString Header = QStringLiteral("合计");

// A grid of `rows` rows (header included) and `cols` columns, one item per
// column, watched by Qt's model tester so every change keeps the model sound.
struct Grid
{
    // Model under test. It is declared first so that it is built before the tester that watches
    // it.
    StringGridModel m;
    // Fatal mode makes any broken model rule fail the test at the change that caused it, not
    // later.
    QAbstractItemModelTester tester{&m, QAbstractItemModelTester::FailureReportingMode::Fatal};
    // Records the messages the model raises. messages() and the caption check in
    // LeavingACellChecksTypeAndBounds read them from here.
    ScriptedDialogs dialogs;

    // The rows count includes header row 0, so Grid(3, …) has data rows 1 and 2. When sum is on,
    // the last row is the sum row. One column item is added per column because a cell without an
    // item is not checked.
    Grid(int rows, int cols, bool sum)
    {
        m.setGridColumnCount(cols);
        m.setGridRowCount(rows);
        m.setSum(sum);
        for (int i = 0; i < cols; ++i)
            m.columns().add();
    }
    // Column 0 of every data row, top to bottom.
    QStringList firstColumn() const
    {
        QStringList out;
        // Starts at 1 to skip the header row. cell() takes (column, row), the reverse order of
        // Qt's index(row, column).
        for (int r = 1; r < m.gridRowCount(); ++r)
            out << m.cell(0, r);
        return out;
    }
    QStringList messages() const { return dialogs.messageTexts(); }
};
} // namespace

// Defaults are 5×5 with the sum row at grid row 4. Turning the sum off blanks its caption, and the
// model has one row fewer than the grid.
TEST(StringGridModel, StartsWithSumRowAndFiveByFive)
{
    StringGridModel m;
    EXPECT_EQ(m.gridRowCount(), 5);
    EXPECT_EQ(m.gridColumnCount(), 5);
    EXPECT_TRUE(m.sum());
    EXPECT_TRUE(m.displayPopMenu());
    EXPECT_EQ(m.cell(0, 4), Header);
    m.setSum(false);
    EXPECT_EQ(m.cell(0, 4), QString());
    EXPECT_EQ(m.rowCount(), 4); // the header row is the view's header
}

TEST(StringGridModel, DeleteCurrentRowIsRefusedOnTheOnlyDataRowAndOnTheSumRow)
{
    // Two grid rows means a single data row. Deleting it is refused, and both the row count and
    // its cell stay as they were.
    Grid one(2, 3, false);
    one.m.setCell(1, 1, QStringLiteral("A"));
    EXPECT_FALSE(one.m.canDeleteRow());
    EXPECT_FALSE(one.m.deleteCurrentRow());
    EXPECT_EQ(one.m.gridRowCount(), 2);
    EXPECT_EQ(one.m.cell(1, 1), QStringLiteral("A"));

    // In a 4-row grid with sum on, row 3 is the sum row, so making it current must block the
    // delete.
    Grid sum(4, 2, true);
    sum.m.setCurrent(1, 3);
    EXPECT_FALSE(sum.m.deleteCurrentRow());
    EXPECT_EQ(sum.m.gridRowCount(), 4);
}

TEST(StringGridModel, DeleteCurrentRowMovesTheRowsBelowUp)
{
    Grid g(5, 2, false);
    // QChar(u'A' + r - 1) puts A in row 1 through D in row 4. Deleting row 2 (B) lifts C and D
    // into rows 2 and 3.
    for (int r = 1; r < 5; ++r)
        g.m.setCell(1, r, QString(QChar(u'A' + r - 1)));
    g.m.setCurrent(1, 2);
    EXPECT_TRUE(g.m.deleteCurrentRow());
    EXPECT_EQ(g.m.gridRowCount(), 4);
    EXPECT_EQ(g.m.cell(1, 1), QStringLiteral("A"));
    EXPECT_EQ(g.m.cell(1, 2), QStringLiteral("C"));
    EXPECT_EQ(g.m.cell(1, 3), QStringLiteral("D"));
    // Deleting the last row leaves the current row on the new last one.
    g.m.setCurrent(1, 3);
    EXPECT_TRUE(g.m.deleteCurrentRow());
    EXPECT_EQ(g.m.currentRow(), 2);
}

TEST(StringGridModel, AppendRowKeepsTheSumRowLast)
{
    // Data row 1 and sum row 2. setEditText, unlike setCell, updates the sum. After appendRow the
    // sum is in row 3, the new row 2 is empty, and row 1 keeps 7.
    Grid g(3, 2, true);
    g.m.columns()[1].setDataType(CellType::Integer);
    g.m.columns()[1].setSum(true);
    g.m.setEditText(1, 1, QStringLiteral("7"));
    ASSERT_EQ(g.m.cell(1, 2), QStringLiteral("7"));
    g.m.appendRow();
    EXPECT_EQ(g.m.gridRowCount(), 4);
    EXPECT_EQ(g.m.cell(0, 3), Header);
    EXPECT_EQ(g.m.cell(1, 3), QStringLiteral("7"));
    EXPECT_EQ(g.m.cell(0, 2), QString());
    EXPECT_EQ(g.m.cell(1, 2), QString());
    EXPECT_EQ(g.m.cell(1, 1), QStringLiteral("7"));
}

TEST(StringGridModel, InsertRowOpensAnEmptyRowAtTheCurrentOne)
{
    Grid g(3, 1, false);
    g.m.setCell(0, 1, QStringLiteral("A"));
    g.m.setCell(0, 2, QStringLiteral("B"));
    g.m.setCurrent(0, 1);
    // A and B in rows 1–2 are pushed down to rows 2–3. An empty row opens at row 1, and the
    // current row stays 1.
    g.m.insertRowAtCurrent();
    EXPECT_EQ(g.firstColumn(), (QStringList{QString(), QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(g.m.currentRow(), 1);
}

TEST(StringGridModel, ClearTableKeepsRowsHeaderAndSumCaption)
{
    Grid g(4, 2, true);
    // The caption is given with padding. clearTable writes it trimmed into header row 0, and the
    // view header reports the same trimmed text.
    g.m.columns()[1].setCaption(QStringLiteral("  金额 "));
    g.m.setCell(1, 1, QStringLiteral("x"));
    g.m.setCell(0, 2, QStringLiteral("y"));
    // Data cells are emptied, but the row count stays 4 and sum row 3 keeps its caption.
    g.m.clearTable();
    EXPECT_EQ(g.m.gridRowCount(), 4);
    EXPECT_EQ(g.m.cell(1, 0), QStringLiteral("金额"));
    EXPECT_EQ(g.m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("金额"));
    EXPECT_EQ(g.firstColumn(), (QStringList{QString(), QString(), Header}));
    EXPECT_EQ(g.m.cell(1, 1), QString());
}

TEST(StringGridModel, LeavingACellChecksTypeAndBounds)
{
    struct Case
    {
        CellType type;
        QString max, min, text;
        bool allowed;
        QString message;
    };
    // Bound messages end in a carriage return followed by the bound's own text.
    const QString upper = QStringLiteral("数据超出上界!\r");
    const QString lower = QStringLiteral("数据超出下界!\r");
    // An empty Integer cell passes even with a maximum. Dates accept single-digit month and day
    // and a real leap day, but reject 29 February of 2023 and 30 February.
    const Case cases[] = {
        {CellType::Integer, "10", "", "11", false, upper + "10"},
        {CellType::Integer, "10", "", "10", true, {}},
        {CellType::Integer, "10", "", "", true, {}},
        {CellType::Integer, "", "-2", "-3", false, lower + "-2"},
        {CellType::Integer, "", "-2", "-2", true, {}},
        {CellType::Integer, "", "", "1.5", false, QStringLiteral("数据输入应为整数!")},
        {CellType::Integer, "", "", "12a", false, QStringLiteral("数据输入应为整数!")},
        {CellType::Double, "2.5", "", "2.51", false, upper + "2.5"},
        {CellType::Double, "", "", "2,5", false, QStringLiteral("数据输入应为实数!")},
        {CellType::Double, "", "", "-0.25", true, {}},
        {CellType::DateTime, "", "", "2024-02-29", true, {}},
        {CellType::DateTime, "", "", "2024-2-9", true, {}},
        {CellType::DateTime, "", "", "2023-02-29", false, QStringLiteral("数据输入应为日期类型:yyyy-mm-dd!")},
        {CellType::DateTime, "", "", "2024-02-30", false, QStringLiteral("数据输入应为日期类型:yyyy-mm-dd!")},
        {CellType::String, "", "", "anything", true, {}},
    };
    for (const Case& c : cases) {
        // A fresh grid for each case, so each case sees only its own messages.
        Grid g(3, 2, false);
        GridColumn& col = g.m.columns()[1];
        col.setDataType(c.type);
        col.setMaxValue(c.max);
        col.setMinValue(c.min);
        g.m.setCell(1, 1, c.text);
        g.m.setCurrent(1, 1);
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(g.m.validateCellOnLeave(), c.allowed);
        // A case with no message must raise no dialog at all.
        EXPECT_EQ(g.messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        if (!c.message.isEmpty()) {
            EXPECT_EQ(g.dialogs.messages().front().caption, QStringLiteral("警告"));
        }
    }
}

TEST(StringGridModel, ReadOnlyCellsAndCellsWithoutAnItemAreNotChecked)
{
    // Column 1 is read-only, so "x" passes even though the column is Integer, and the editable
    // flag is cleared. Model row 0 is grid row 1.
    Grid g(3, 3, false);
    g.m.columns()[1].setDataType(CellType::Integer);
    g.m.columns()[1].setReadOnly(true);
    g.m.setCell(1, 1, QStringLiteral("x"));
    g.m.setCurrent(1, 1);
    EXPECT_TRUE(g.m.validateCellOnLeave());
    EXPECT_FALSE(g.m.canEditInPlace(1, 1));
    EXPECT_FALSE(g.m.flags(g.m.index(0, 1)).testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(g.m.flags(g.m.index(0, 2)).testFlag(Qt::ItemIsEditable));

    // After clear() only column 0 has an item, so column 2 is left unchecked and nothing is
    // reported.
    g.m.columns().clear();
    g.m.columns().add().setDataType(CellType::Integer);
    g.m.setCell(2, 1, QStringLiteral("x"));
    g.m.setCurrent(2, 1);
    EXPECT_TRUE(g.m.validateCellOnLeave());
    EXPECT_TRUE(g.messages().isEmpty());
}

TEST(StringGridModel, BoundsAreKeptOnlyForNumbersOfTheColumnsType)
{
    // Bounds are dropped on String columns and trimmed on Integer ones. A bound of the wrong type
    // raises the type message and stays empty. Changing the type clears the bounds.
    Grid g(2, 2, false);
    GridColumn& c = g.m.columns()[1];
    c.setMaxValue(QStringLiteral("5")); // string column: ignored
    EXPECT_EQ(c.maxValue(), QString());
    c.setDataType(CellType::Integer);
    c.setMaxValue(QStringLiteral(" 7 "));
    EXPECT_EQ(c.maxValue(), QStringLiteral("7"));
    c.setMinValue(QStringLiteral("1.5"));
    EXPECT_EQ(g.messages(), QStringList{QStringLiteral("数据输入应为整数!")});
    EXPECT_EQ(c.minValue(), QString());
    c.setMaxValue(QString());
    EXPECT_EQ(c.maxValue(), QString());
    c.setMaxValue(QStringLiteral("9"));
    c.setDataType(CellType::Double); // a new type drops the bounds
    EXPECT_EQ(c.maxValue(), QString());
    c.setMinValue(QStringLiteral("x"));
    EXPECT_EQ(g.messages().last(), QStringLiteral("数据输入应为实数!"));
}

TEST(StringGridModel, SumsFollowEveryEditAndStopAtABadCell)
{
    // Data rows 1–3 and sum row 4. Only column 1 is summed, so the sum cell of column 2 stays
    // empty.
    Grid g(5, 3, true);
    g.m.columns()[1].setDataType(CellType::Double);
    g.m.columns()[1].setSum(true);
    g.m.columns()[2].setDataType(CellType::Integer); // not summed
    g.m.setEditText(1, 1, QStringLiteral("0.1"));
    g.m.setEditText(1, 2, QStringLiteral(" 0.2 "));
    EXPECT_EQ(g.m.cell(1, 4), QStringLiteral("0.30000000000000004")); // shortest exact form
    g.m.setEditText(1, 3, QStringLiteral("2"));
    // Row 1 empties to 0, leaving 0.2 + 2 = 2.2.
    g.m.setEditText(1, 1, QString()); // empty counts as 0
    EXPECT_EQ(g.m.cell(1, 4), QStringLiteral("2.2"));
    EXPECT_EQ(g.m.cell(2, 4), QString());

    // Counts editAborted so the test can see a rejected edit raise exactly one.
    QSignalSpy aborted(&g.m, &StringGridModel::editAborted);
    // A non-number returns false but keeps its text. The sum stays at 2.2, and the message differs
    // from the one raised on leaving a cell.
    EXPECT_FALSE(g.m.setEditText(1, 2, QStringLiteral("abc")));
    EXPECT_EQ(g.m.cell(1, 2), QStringLiteral("abc")); // the text stays, the sum does not move
    EXPECT_EQ(g.m.cell(1, 4), QStringLiteral("2.2"));
    EXPECT_EQ(g.messages(), QStringList{QStringLiteral("数据应为实数")});
    EXPECT_EQ(aborted.count(), 1);

    // Row 2 becomes 1, then a 1.5 maximum makes row 3's 3 fail with the upper-bound message naming
    // 1.5.
    g.m.setEditText(1, 2, QStringLiteral("1"));
    g.m.columns()[1].setMaxValue(QStringLiteral("1.5"));
    EXPECT_FALSE(g.m.setEditText(1, 3, QStringLiteral("3")));
    EXPECT_EQ(g.messages().last(), QStringLiteral("数据超出上界!\r1.5"));
}

TEST(StringGridModel, SumCellValueFillsEmptyCells)
{
    // Fixes the clock, so an empty DateTime cell yields that day while an empty Integer cell
    // yields "0".
    TimeSource::Fixed at(QDateTime(QDate(2026, 3, 4), QTime(9, 0)));
    Grid g(3, 3, true);
    g.m.columns()[1].setDataType(CellType::Integer);
    g.m.columns()[2].setDataType(CellType::DateTime);
    EXPECT_EQ(g.m.sumCellValue(1, 1), QStringLiteral("0"));
    EXPECT_EQ(g.m.sumCellValue(2, 1), QStringLiteral("2026-03-04"));
    // Month 13 is not a date, so there is no value and a date message is raised.
    g.m.setCell(2, 1, QStringLiteral("2026-13-01"));
    EXPECT_EQ(g.m.sumCellValue(2, 1), std::nullopt);
    EXPECT_EQ(g.messages(), QStringList{QStringLiteral("数据应为日期类型:yyyy-mm-dd")});
}

TEST(StringGridModel, DeletingARowRecomputesTheSums)
{
    Grid g(5, 2, true);
    // Rows 1–3 hold 10, 20 and 30, summing to 60. Deleting row 2 leaves 10 + 30 = 40 in the sum
    // row, which is now row 3.
    g.m.columns()[1].setDataType(CellType::Integer);
    g.m.columns()[1].setSum(true);
    for (int r = 1; r <= 3; ++r)
        g.m.setEditText(1, r, QString::number(r * 10));
    EXPECT_EQ(g.m.cell(1, 4), QStringLiteral("60"));
    g.m.setCurrent(1, 2);
    g.m.deleteCurrentRow();
    EXPECT_EQ(g.m.gridRowCount(), 4);
    EXPECT_EQ(g.m.cell(0, 3), Header);
    EXPECT_EQ(g.m.cell(1, 3), QStringLiteral("40"));
}

TEST(StringGridModel, ModelPresentsDataRowsTrimmedOnOneLine)
{
    Grid g(3, 2, false);
    // Display role trims the text and joins its lines with a space; edit role returns the raw
    // text.
    g.m.setCell(1, 1, QStringLiteral("  a\nb "));
    EXPECT_EQ(g.m.data(g.m.index(0, 1)).toString(), QStringLiteral("a b"));
    EXPECT_EQ(g.m.data(g.m.index(0, 1), Qt::EditRole).toString(), QStringLiteral("  a\nb "));
    // Model row 1 is grid row 2.
    EXPECT_TRUE(g.m.setData(g.m.index(1, 1), QStringLiteral("c")));
    EXPECT_EQ(g.m.cell(1, 2), QStringLiteral("c"));
    g.m.setGridColumnCount(4);
    g.m.setGridRowCount(1); // never below one data row
    EXPECT_EQ(g.m.gridRowCount(), 2);
}
