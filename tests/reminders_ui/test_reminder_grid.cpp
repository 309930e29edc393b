// Loading, saving and the row buttons of the two list editors, on a bare grid
// and a real database; the start-up reminder boxes.
#include "Dialogs.h"
#include "ReminderCommands.h"
#include "ReminderDb.h"
#include "ReminderListGrid.h"
#include "ScriptedDialogs.h"
#include "StringGridModel.h"
#include "TimeSource.h"
#include "UserError.h"

#include <gtest/gtest.h>

using namespace ReminderListGrid;

namespace {
// A grid shaped like an editor's: cols columns, rows rows with the header, no sum row.
std::unique_ptr<StringGridModel> grid(int cols, int rows)
{
    // Row 0 is the header and column 0 the row numbers. With no sum row, every row after the
    // header can hold data.
    auto g = std::make_unique<StringGridModel>();
    g->setGridColumnCount(cols);
    g->setGridRowCount(rows);
    g->setSum(false);
    return g;
}

// Writes the given texts from column 1 on, leaving column 0 for the row number.
void setRow(StringGridModel& g, int row, const QStringList& cells)
{
    for (int c = 0; c < cells.size(); ++c)
        g.setCell(c + 1, row, cells[c]);
}

// Reads every cell of the row, including the number in column 0.
QStringList row(const StringGridModel& g, int r)
{
    QStringList out;
    for (int c = 0; c < g.gridColumnCount(); ++c)
        out << g.cell(c, r);
    return out;
}
} // namespace

TEST(ReminderListGrid, AlarmsLoadIntoNumberedRowsAndTheGridGrows)
{
    ReminderDb f;
    // Numbers 2 and 1 are added in that order, so loading has to sort by number.
    f.addAlarm(2, "08:00", "开会", "", 0, 1);
    f.addAlarm(1, "07:30", "起床", "/tmp/a.wav", 1, 0);
    auto g = grid(AlarmCol::Count, 13);
    loadAlarms(f.db(), *g);
    EXPECT_EQ(row(*g, 1), (QStringList{"1", "07:30", "起床", "/tmp/a.wav", "就1次", "启用"}));
    EXPECT_EQ(row(*g, 2), (QStringList{"2", "08:00", "开会", "", "每天", ""})); // disabled: state left empty
    EXPECT_EQ(row(*g, 12), (QStringList{"12", "", "", "", "", ""}));            // empty rows numbered too
    // With fewer alarms than rows, the grid keeps its 13 rows, and every row is numbered.
    EXPECT_EQ(g->gridRowCount(), 13);

    // This adds numbers 3 to 14, so there are 14 alarms in all.
    for (int i = 3; i <= 14; ++i)
        f.addAlarm(i, "09:00", QString::number(i), "", 1, 1);
    auto big = grid(AlarmCol::Count, 13);
    loadAlarms(f.db(), *big);
    // 14 alarms need 14 data rows plus the header, so the grid grows from 13 to 15 rows.
    EXPECT_EQ(big->gridRowCount(), 15);
    EXPECT_EQ(big->cell(0, 14), "14");
    EXPECT_EQ(big->cell(2, 14), "14");
}

TEST(ReminderListGrid, AlarmSaveDropsIncompleteRowsRenumbersAndKeepsQuotes)
{
    ReminderDb f;
    f.addAlarm(1, "06:00", "old", "", 1, 1);
    auto g = grid(AlarmCol::Count, 8);
    setRow(*g, 1, {"07:30:15", " it's 'late' ", "", "就1次", "启用"});
    setRow(*g, 2, {"08:00:00", "", "", "每天", "启用"});              // no message, no file: dropped
    setRow(*g, 3, {"", "no time", "", "每天", "启用"});               // no time: dropped
    setRow(*g, 4, {" 09:15 ", "", " /x/o'k.wav ", "每天", " 启用 "}); // file only
    setRow(*g, 5, {"10:00:00", "x", "", "", "禁用"});
    // A row whose cells are all blank after trimming is dropped as well.
    setRow(*g, 6, {"   ", "   ", "   ", "每天", "启用"});
    // Three rows pass, and the return value counts them. "06:00 old" is replaced, not kept.
    EXPECT_EQ(saveAlarms(f.db(), *g), 3);
    EXPECT_EQ(f.rows("nzsz"),
              (QStringList{"1|07:30|it's 'late'||1|0", "2|09:15||/x/o'k.wav|1|1", "3|10:00|x||0|0"}));

    // What was saved comes back as it was written.
    auto back = grid(AlarmCol::Count, 13);
    loadAlarms(f.db(), *back);
    // Loading the saved table gives back the trimmed texts, and the stored flags show again as
    // "就1次" and "启用".
    EXPECT_EQ(row(*back, 1), (QStringList{"1", "07:30", "it's 'late'", "", "就1次", "启用"}));
}

TEST(ReminderListGrid, ReminderSaveDropsIncompleteRowsAndWritesKindBeforeState)
{
    ReminderDb f;
    auto g = grid(ReminderCol::Count, 6);
    setRow(*g, 1, {"2026-12-05", "O'Brien 生日", "每月", "启用"});
    setRow(*g, 2, {"", "no date", "当天", "启用"});
    setRow(*g, 3, {"2026-12-06", "  ", "当天", "启用"});
    setRow(*g, 4, {"2026-12-07", "交报告", "当天", ""});
    // Row 2 has no date and row 3 only a blank message, so 2 of the 4 rows are saved.
    EXPECT_EQ(saveReminders(f.db(), *g), 2);
    // The kind is written before the state: "每月" with "启用" becomes 1 then 1, and "当天" with an
    // empty state becomes 0 then 0.
    EXPECT_EQ(f.rows("bwsz"), (QStringList{"1|2026-12-05|O'Brien 生日|1|1", "2|2026-12-07|交报告|0|0"}));

    auto back = grid(ReminderCol::Count, 14);
    loadReminders(f.db(), *back);
    EXPECT_EQ(row(*back, 1), (QStringList{"1", "2026-12-05", "O'Brien 生日", "每月", "启用"}));
    EXPECT_EQ(row(*back, 2), (QStringList{"2", "2026-12-07", "交报告", "当天", ""}));
}

TEST(ReminderListGrid, AFailedSaveLeavesTheTableAsItWas)
{
    struct Case
    {
        const char* table;
        int cols;
        QStringList badRow;
    };
    const Case cases[] = {
        {"nzsz", AlarmCol::Count, {"07:00:00", "boom", "", "每天", "启用"}},
        {"bwsz", ReminderCol::Count, {"2026-01-01", "boom", "当天", "启用"}},
    };
    // The same failure is checked on both tables, each with its own fresh database.
    for (const Case& c : cases) {
        ReminderDb f;
        const bool alarms = QLatin1String(c.table) == QLatin1String("nzsz");
        if (alarms)
            f.addAlarm(1, "06:00", "keep", "", 1, 1);
        else
            f.addReminder(1, "2026-01-02", "keep", 0, 1);
        const QStringList before = f.rows(c.table);
        f.failInsertOf(c.table, "boom");
        auto g = grid(c.cols, 4);
        // The good first row comes before the failing one, so it has to be undone along with the
        // rest.
        setRow(*g, 1,
               alarms ? QStringList{"05:00:00", "first", "", "每天", "启用"}
                      : QStringList{"2026-01-03", "first", "当天", "启用"});
        setRow(*g, 2, c.badRow);
        // The failed insert is raised as UserError. The table keeps only the stored row, and no
        // transaction is left open.
        EXPECT_THROW(alarms ? saveAlarms(f.db(), *g) : saveReminders(f.db(), *g), UserError);
        EXPECT_EQ(f.rows(c.table), before) << c.table;
        EXPECT_FALSE(f.db().inTransaction());
    }
}

TEST(ReminderListGrid, DeleteRowMovesTheCellsUpButNotTheNumbers)
{
    auto g = grid(3, 4);
    numberRows(*g);
    setRow(*g, 1, {"a", "A"});
    setRow(*g, 2, {"b", "B"});
    setRow(*g, 3, {"c", "C"});
    // Makes grid row 1 current; the second argument is the row, as in the cell reads above.
    g->setCurrent(1, 1);
    deleteRow(*g);
    EXPECT_EQ(g->gridRowCount(), 3);
    // Rows b and c move up one place, but column 0 keeps 1 and 2, and the grid goes from 4 to 3
    // rows.
    EXPECT_EQ(row(*g, 1), (QStringList{"1", "b", "B"}));
    EXPECT_EQ(row(*g, 2), (QStringList{"2", "c", "C"}));

    auto one = grid(3, 2);
    numberRows(*one);
    setRow(*one, 1, {"a", "A"});
    one->setCurrent(2, 1);
    // The grid has only the header and one data row, so deleting that row empties its cells and
    // keeps 2 rows.
    deleteRow(*one); // the only data row is emptied, not removed
    EXPECT_EQ(one->gridRowCount(), 2);
    EXPECT_EQ(row(*one, 1), (QStringList{"1", "", ""}));
}

TEST(ReminderListGrid, RowButtons)
{
    auto g = grid(3, 3);
    numberRows(*g);
    setRow(*g, 1, {"a", "启用"});
    addRow(*g);
    EXPECT_EQ(g->gridRowCount(), 4);
    // addRow appends a row without a number. Only numberRows, called above, numbered the earlier
    // rows.
    EXPECT_EQ(g->cell(0, 3), QString()); // a new row has no number
    // setAll writes the text into column 2 of every data row, the appended one included.
    setAll(*g, 2, "禁用");
    EXPECT_EQ(row(*g, 3), (QStringList{"", "", "禁用"}));
    clearList(*g);
    // Clearing keeps the row count and the numbers already in column 0. The appended row stays
    // without a number.
    EXPECT_EQ(g->gridRowCount(), 4);
    EXPECT_EQ(row(*g, 1), (QStringList{"1", "", ""}));
    EXPECT_EQ(row(*g, 3), (QStringList{"", "", ""}));
}

// ---- start-up reminders ----------------------------------------------------------

TEST(StartupReminderBoxes, OneBoxPerDueEnabledReminderInTableOrder)
{
    ReminderDb f;
    // The fixed clock makes 2026-12-05 today for showStartupReminders.
    TimeSource::Fixed at(QDateTime(QDate(2026, 12, 5), QTime(8, 0)));
    f.addReminder(1, "2026-12-05", "交报告", 0, 1);
    f.addReminder(2, "2026-12-05", "disabled", 0, 0);
    f.addReminder(3, "2020-01-05", "房租", 1, 1);
    f.addReminder(4, "2026-12-06", "明天", 0, 1);
    ScriptedDialogs d;
    // The return value counts the boxes shown: one for each enabled reminder due today, in number
    // order. The disabled one and the one for the next day get no box.
    EXPECT_EQ(ReminderCommands::showStartupReminders(f.db(), nullptr), 2);
    ASSERT_EQ(d.messages().size(), 2u);
    // Each box's text is "开机提示:" and a carriage return, followed by the message.
    EXPECT_EQ(d.messages()[0].text, QStringLiteral("开机提示:\r交报告"));
    EXPECT_EQ(d.messages()[0].caption, QStringLiteral("开机提示"));
    EXPECT_EQ(d.messages()[1].text, QStringLiteral("开机提示:\r房租"));
}

TEST(StartupReminderBoxes, ADatabaseFailureIsRaised)
{
    ReminderDb f;
    f.db().exec(QStringLiteral("drop table bwsz"));
    ScriptedDialogs d;
    // The failure is raised before any box is shown.
    EXPECT_THROW(ReminderCommands::showStartupReminders(f.db(), nullptr), UserError);
    EXPECT_TRUE(d.messages().empty());
}
