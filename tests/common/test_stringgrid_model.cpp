// The string grid's cells and rules, without any window.
#include "Dialogs.h"
#include "TimeSource.h"
#include "qvStringGridModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
// The caption setting the sum row puts in its first cell, as the default grid shows at column 0,
// row 4.
const QString Header = QStringLiteral("合计");

// A grid of `rows` rows (header included) and `cols` columns, one item per
// column, watched by Qt's model tester so every change keeps the model sound.
struct Grid
{
    // Cells takes the column first and the row second, and row 0 is the caption row. Qt's
    // index(row, col) counts data rows from 0, so index(0,1) is grid row 1, column 1.
    TQVStringGridModel m;
    // Declared after m, so it is built on an existing model and destroyed before it. Fatal mode
    // aborts on the first broken model rule.
    QAbstractItemModelTester tester{&m, QAbstractItemModelTester::FailureReportingMode::Fatal};
    // Records every message the model shows, so tests read the texts instead of seeing boxes.
    ScriptedDialogs dialogs;

    Grid(int rows, int cols, bool sum)
    {
        // Sets the counts first, then adds one column item per column. A cell whose column has no
        // item is not type-checked, as ReadOnlyCellsAndCellsWithoutAnItemAreNotChecked shows.
        m.SetColCount(cols);
        m.SetRowCount(rows);
        m.SetSum(sum);
        for (int i = 0; i < cols; ++i)
            m.Column().Add();
    }
    // Column 0 of every data row, top to bottom.
    QStringList firstColumn() const
    {
        QStringList out;
        // Starts at row 1 to skip the caption row. With the sum switched on, the last entry is the
        // sum row.
        for (int r = 1; r < m.RowCount(); ++r)
            out << m.Cells(0, r);
        return out;
    }
    QStringList messages() const { return dialogs.messageTexts(); }
};
} // namespace

TEST(StringGridModel, StartsWithSumRowAndFiveByFive)
{
    TQVStringGridModel m;
    EXPECT_EQ(m.RowCount(), 5);
    EXPECT_EQ(m.ColCount(), 5);
    EXPECT_TRUE(m.Sum());
    EXPECT_TRUE(m.DisplayPopMenu());
    EXPECT_EQ(m.Cells(0, 4), Header);
    m.SetSum(false);
    EXPECT_EQ(m.Cells(0, 4), QString());
    // rowCount() is RowCount() - 1 here: 5 grid rows with the caption row taken out give 4.
    EXPECT_EQ(m.rowCount(), 4); // the header row is the view's header
}

TEST(StringGridModel, DeleteCurrentRowIsRefusedOnTheOnlyDataRowAndOnTheSumRow)
{
    // Two grid rows mean the caption row plus one data row, and the last data row cannot be
    // deleted. In the second grid, SetCurrent(1,3) puts the current cell on row 3, which is the
    // sum row of a 4-row grid.
    Grid one(2, 3, false);
    one.m.SetCells(1, 1, QStringLiteral("A"));
    EXPECT_FALSE(one.m.CanDeleteRow());
    EXPECT_FALSE(one.m.DeleteCurrentRow());
    EXPECT_EQ(one.m.RowCount(), 2);
    EXPECT_EQ(one.m.Cells(1, 1), QStringLiteral("A"));

    Grid sum(4, 2, true);
    sum.m.SetCurrent(1, 3);
    EXPECT_FALSE(sum.m.DeleteCurrentRow());
    EXPECT_EQ(sum.m.RowCount(), 4);
}

TEST(StringGridModel, DeleteCurrentRowMovesTheRowsBelowUp)
{
    Grid g(5, 2, false);
    // Rows 1 to 4 of column 1 get the letters A to D. Deleting row 2 (B) moves C and D up.
    for (int r = 1; r < 5; ++r)
        g.m.SetCells(1, r, QString(QChar(u'A' + r - 1)));
    g.m.SetCurrent(1, 2);
    EXPECT_TRUE(g.m.DeleteCurrentRow());
    EXPECT_EQ(g.m.RowCount(), 4);
    EXPECT_EQ(g.m.Cells(1, 1), QStringLiteral("A"));
    EXPECT_EQ(g.m.Cells(1, 2), QStringLiteral("C"));
    EXPECT_EQ(g.m.Cells(1, 3), QStringLiteral("D"));
    // Deleting the last row leaves the current row on the new last one.
    g.m.SetCurrent(1, 3);
    EXPECT_TRUE(g.m.DeleteCurrentRow());
    EXPECT_EQ(g.m.Row(), 2);
}

TEST(StringGridModel, AppendRowKeepsTheSumRowLast)
{
    // In a 3-row grid with the sum on, row 2 is the sum row, so the edited 7 shows there.
    // AppendRow inserts an empty data row at 2 and pushes the sum row to 3.
    Grid g(3, 2, true);
    g.m.Column()[1].SetDataType(DataType_integer);
    g.m.Column()[1].SetSum(true);
    g.m.SetEditText(1, 1, QStringLiteral("7"));
    ASSERT_EQ(g.m.Cells(1, 2), QStringLiteral("7"));
    g.m.AppendRow();
    EXPECT_EQ(g.m.RowCount(), 4);
    EXPECT_EQ(g.m.Cells(0, 3), Header);
    EXPECT_EQ(g.m.Cells(1, 3), QStringLiteral("7"));
    EXPECT_EQ(g.m.Cells(0, 2), QString());
    EXPECT_EQ(g.m.Cells(1, 2), QString());
    EXPECT_EQ(g.m.Cells(1, 1), QStringLiteral("7"));
}

TEST(StringGridModel, InsertRowOpensAnEmptyRowAtTheCurrentOne)
{
    Grid g(3, 1, false);
    // InsertRow opens an empty row at current row 1, pushing A and B down, and the current row
    // stays at 1.
    g.m.SetCells(0, 1, QStringLiteral("A"));
    g.m.SetCells(0, 2, QStringLiteral("B"));
    g.m.SetCurrent(0, 1);
    g.m.InsertRow();
    EXPECT_EQ(g.firstColumn(), (QStringList{QString(), QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(g.m.Row(), 1);
}

TEST(StringGridModel, ClearTableKeepsRowsHeaderAndSumCaption)
{
    // ClearTable empties the data cells but keeps the row count. It writes the trimmed column
    // caption into both row 0 and Qt's horizontal header, and puts Header back into the sum row.
    Grid g(4, 2, true);
    g.m.Column()[1].SetCaption(QStringLiteral("  金额 "));
    g.m.SetCells(1, 1, QStringLiteral("x"));
    g.m.SetCells(0, 2, QStringLiteral("y"));
    g.m.ClearTable();
    EXPECT_EQ(g.m.RowCount(), 4);
    EXPECT_EQ(g.m.Cells(1, 0), QStringLiteral("金额"));
    EXPECT_EQ(g.m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("金额"));
    EXPECT_EQ(g.firstColumn(), (QStringList{QString(), QString(), Header}));
    EXPECT_EQ(g.m.Cells(1, 1), QString());
}

TEST(StringGridModel, LeavingACellChecksTypeAndBounds)
{
    struct Case
    {
        TDataType type;
        QString max, min, text;
        bool allowed;
        QString message;
    };
    // Each bound message is the text, a lone CR and then the bound as stored.
    const QString upper = QStringLiteral("数据超出上界!\r");
    const QString lower = QStringLiteral("数据超出下界!\r");
    const Case cases[] = {
        {DataType_integer, "10", "", "11", false, upper + "10"},
        {DataType_integer, "10", "", "10", true, {}},
        {DataType_integer, "10", "", "", true, {}},
        {DataType_integer, "", "-2", "-3", false, lower + "-2"},
        {DataType_integer, "", "-2", "-2", true, {}},
        {DataType_integer, "", "", "1.5", false, QStringLiteral("数据输入应为整数!")},
        {DataType_integer, "", "", "12a", false, QStringLiteral("数据输入应为整数!")},
        {DataType_double, "2.5", "", "2.51", false, upper + "2.5"},
        {DataType_double, "", "", "2,5", false, QStringLiteral("数据输入应为实数!")},
        {DataType_double, "", "", "-0.25", true, {}},
        {DataType_datetime, "", "", "2024-02-29", true, {}},
        {DataType_datetime, "", "", "2024-2-9", true, {}},
        {DataType_datetime, "", "", "2023-02-29", false, QStringLiteral("数据输入应为日期类型:yyyy-mm-dd!")},
        {DataType_datetime, "", "", "2024-02-30", false, QStringLiteral("数据输入应为日期类型:yyyy-mm-dd!")},
        {DataType_string, "", "", "anything", true, {}},
    };
    // Each case gets a fresh Grid, so messages and bounds from one case never carry over to the
    // next. Empty text passes. Dates need a real day but accept single-digit month and day, so
    // 2023-02-29 fails while 2024-2-9 passes. A comma decimal is refused.
    for (const Case& c : cases) {
        Grid g(3, 2, false);
        TSgColumn& col = g.m.Column()[1];
        col.SetDataType(c.type);
        col.SetMaxValue(c.max);
        col.SetMinValue(c.min);
        g.m.SetCells(1, 1, c.text);
        g.m.SetCurrent(1, 1);
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(g.m.ValidateCellOnLeave(), c.allowed);
        EXPECT_EQ(g.messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        if (!c.message.isEmpty()) {
            EXPECT_EQ(g.dialogs.messages().front().caption, QStringLiteral("警告"));
        }
    }
}

TEST(StringGridModel, ReadOnlyCellsAndCellsWithoutAnItemAreNotChecked)
{
    // A read-only column skips the check and is not editable. Model column 1 is that column, while
    // column 2 stays editable. After Clear and one Add, grid column 2 has no item, so its "x"
    // passes unchecked.
    Grid g(3, 3, false);
    g.m.Column()[1].SetDataType(DataType_integer);
    g.m.Column()[1].SetReadOnly(true);
    g.m.SetCells(1, 1, QStringLiteral("x"));
    g.m.SetCurrent(1, 1);
    EXPECT_TRUE(g.m.ValidateCellOnLeave());
    EXPECT_FALSE(g.m.CanEditInPlace(1, 1));
    EXPECT_FALSE(g.m.flags(g.m.index(0, 1)).testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(g.m.flags(g.m.index(0, 2)).testFlag(Qt::ItemIsEditable));

    g.m.Column().Clear();
    g.m.Column().Add().SetDataType(DataType_integer);
    g.m.SetCells(2, 1, QStringLiteral("x"));
    g.m.SetCurrent(2, 1);
    EXPECT_TRUE(g.m.ValidateCellOnLeave());
    EXPECT_TRUE(g.messages().isEmpty());
}

TEST(StringGridModel, BoundsAreKeptOnlyForNumbersOfTheColumnsType)
{
    // Bounds are dropped on a string column and trimmed on a number column. A bound that is not of
    // the column's type is refused with a message and left empty. An empty bound clears the limit,
    // and a new data type drops the bounds.
    Grid g(2, 2, false);
    TSgColumn& c = g.m.Column()[1];
    c.SetMaxValue(QStringLiteral("5")); // string column: ignored
    EXPECT_EQ(c.MaxValue(), QString());
    c.SetDataType(DataType_integer);
    c.SetMaxValue(QStringLiteral(" 7 "));
    EXPECT_EQ(c.MaxValue(), QStringLiteral("7"));
    c.SetMinValue(QStringLiteral("1.5"));
    EXPECT_EQ(g.messages(), QStringList{QStringLiteral("数据输入应为整数!")});
    EXPECT_EQ(c.MinValue(), QString());
    c.SetMaxValue(QString());
    EXPECT_EQ(c.MaxValue(), QString());
    c.SetMaxValue(QStringLiteral("9"));
    c.SetDataType(DataType_double); // a new type drops the bounds
    EXPECT_EQ(c.MaxValue(), QString());
    c.SetMinValue(QStringLiteral("x"));
    EXPECT_EQ(g.messages().last(), QStringLiteral("数据输入应为实数!"));
}

TEST(StringGridModel, SumsFollowEveryEditAndStopAtABadCell)
{
    // Only column 1 is summed, so the sum cell of column 2 stays empty. The sum uses the shortest
    // form that round-trips: 0.1 + 0.2 gives 0.30000000000000004. After row 1 is blanked (counted
    // as 0), the sum is 0.2 + 2 = 2.2.
    Grid g(5, 3, true);
    g.m.Column()[1].SetDataType(DataType_double);
    g.m.Column()[1].SetSum(true);
    g.m.Column()[2].SetDataType(DataType_integer); // not summed
    g.m.SetEditText(1, 1, QStringLiteral("0.1"));
    g.m.SetEditText(1, 2, QStringLiteral(" 0.2 "));
    EXPECT_EQ(g.m.Cells(1, 4), QStringLiteral("0.30000000000000004")); // shortest exact form
    g.m.SetEditText(1, 3, QStringLiteral("2"));
    g.m.SetEditText(1, 1, QString()); // empty counts as 0
    EXPECT_EQ(g.m.Cells(1, 4), QStringLiteral("2.2"));
    EXPECT_EQ(g.m.Cells(2, 4), QString());

    // A bad edit returns false, keeps the typed text and leaves the sum alone. It shows one
    // message and emits editAborted once.
    QSignalSpy aborted(&g.m, &TQVStringGridModel::editAborted);
    EXPECT_FALSE(g.m.SetEditText(1, 2, QStringLiteral("abc")));
    EXPECT_EQ(g.m.Cells(1, 2), QStringLiteral("abc")); // the text stays, the sum does not move
    EXPECT_EQ(g.m.Cells(1, 4), QStringLiteral("2.2"));
    EXPECT_EQ(g.messages(), QStringList{QStringLiteral("数据应为实数")});
    EXPECT_EQ(aborted.count(), 1);

    // Setting row 2 to 1 keeps every cell valid. Then, with a 1.5 upper bound, the edit 3 in row 3
    // is refused with the bound message.
    g.m.SetEditText(1, 2, QStringLiteral("1"));
    g.m.Column()[1].SetMaxValue(QStringLiteral("1.5"));
    EXPECT_FALSE(g.m.SetEditText(1, 3, QStringLiteral("3")));
    EXPECT_EQ(g.messages().last(), QStringLiteral("数据超出上界!\r1.5"));
}

TEST(StringGridModel, SumCellValueFillsEmptyCells)
{
    // Fixed pins the current time, so the date an empty datetime cell takes is predictable. An
    // empty integer cell gives "0". A malformed date (month 13) gives no value and shows a
    // message.
    TimeSource::Fixed at(QDateTime(QDate(2026, 3, 4), QTime(9, 0)));
    Grid g(3, 3, true);
    g.m.Column()[1].SetDataType(DataType_integer);
    g.m.Column()[2].SetDataType(DataType_datetime);
    EXPECT_EQ(g.m.SumCellValue(1, 1), QStringLiteral("0"));
    EXPECT_EQ(g.m.SumCellValue(2, 1), QStringLiteral("2026-03-04"));
    g.m.SetCells(2, 1, QStringLiteral("2026-13-01"));
    EXPECT_EQ(g.m.SumCellValue(2, 1), std::nullopt);
    EXPECT_EQ(g.messages(), QStringList{QStringLiteral("数据应为日期类型:yyyy-mm-dd")});
}

TEST(StringGridModel, DeletingARowRecomputesTheSums)
{
    // 10 + 20 + 30 = 60. Deleting row 2 (20) moves the sum row up to 3 and recomputes it as 40.
    Grid g(5, 2, true);
    g.m.Column()[1].SetDataType(DataType_integer);
    g.m.Column()[1].SetSum(true);
    for (int r = 1; r <= 3; ++r)
        g.m.SetEditText(1, r, QString::number(r * 10));
    EXPECT_EQ(g.m.Cells(1, 4), QStringLiteral("60"));
    g.m.SetCurrent(1, 2);
    g.m.DeleteCurrentRow();
    EXPECT_EQ(g.m.RowCount(), 4);
    EXPECT_EQ(g.m.Cells(0, 3), Header);
    EXPECT_EQ(g.m.Cells(1, 3), QStringLiteral("40"));
}

TEST(StringGridModel, ModelPresentsDataRowsTrimmedOnOneLine)
{
    // The display text is trimmed with the newline turned into a space, while the edit role keeps
    // the raw text. setData at model row 1 writes grid row 2. SetRowCount(1) is raised to 2,
    // because the caption row plus one data row is the minimum.
    Grid g(3, 2, false);
    g.m.SetCells(1, 1, QStringLiteral("  a\nb "));
    EXPECT_EQ(g.m.data(g.m.index(0, 1)).toString(), QStringLiteral("a b"));
    EXPECT_EQ(g.m.data(g.m.index(0, 1), Qt::EditRole).toString(), QStringLiteral("  a\nb "));
    EXPECT_TRUE(g.m.setData(g.m.index(1, 1), QStringLiteral("c")));
    EXPECT_EQ(g.m.Cells(1, 2), QStringLiteral("c"));
    g.m.SetColCount(4);
    g.m.SetRowCount(1); // never below one data row
    EXPECT_EQ(g.m.RowCount(), 2);
}
