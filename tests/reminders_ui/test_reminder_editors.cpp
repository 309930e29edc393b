// The alarm editor and the start-up reminder editor: layout, loading, the
// display controls over the grid, the buttons and saving.
#include "AlarmListEditor.h"
#include "DataModule.h"
#include "Dialogs.h"
#include "ReminderDb.h"
#include "ScriptedDialogs.h"
#include "StartupReminderEditor.h"
#include "StringGrid.h"
#include "TimeSource.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QPushButton>
#include <QTimeEdit>
#include <QtTest>

namespace {
// Row 0 of the grid holds the column titles.
QStringList headers(const StringGrid* grid)
{
    QStringList out;
    for (int c = 0; c < grid->gridColumnCount(); ++c)
        out << grid->cell(c, 0);
    return out;
}

// The width of each grid column, including column 0, which holds the row numbers.
QList<int> widths(const StringGrid* grid)
{
    QList<int> out;
    for (int c = 0; c < grid->gridColumnCount(); ++c)
        out << grid->colWidth(c);
    return out;
}

// Every cell of grid row r, including the number in column 0.
QStringList rowOf(const StringGrid* grid, int r)
{
    QStringList out;
    for (int c = 0; c < grid->gridColumnCount(); ++c)
        out << grid->cell(c, r);
    return out;
}

// Shows the window as the user would see it, active and with its rows loaded.
void open(QWidget& w)
{
    // Showing the window is what loads its rows, so tests compare cells only after open.
    w.show();
    w.activateWindow();
    // A failing QVERIFY here only returns from open. The failure is recorded, but the calling test
    // keeps running.
    QVERIFY(QTest::qWaitForWindowActive(&w));
}
} // namespace

// Each test gets a fresh database and a clock fixed at 2026-12-09 07:05:30. The editors read the
// clock for their default time and date: the time picker starts at 07:05:30 and an empty reminder
// date gets 2026-12-09.
class TestReminderEditors : public QObject
{
    Q_OBJECT

    std::unique_ptr<ReminderDb> f;
    std::unique_ptr<TimeSource::Fixed> clock;

private slots:
    void init()
    {
        f = std::make_unique<ReminderDb>();
        clock = std::make_unique<TimeSource::Fixed>(QDateTime(QDate(2026, 12, 9), QTime(7, 5, 30)));
    }
    void cleanup()
    {
        // The clock is dropped before the database, the reverse of the order they were made in.
        clock.reset();
        f.reset();
    }

    // Layout and widgets are checked before showing and the loaded rows after it. 13 grid rows are
    // the header plus 12 numbered rows, even when only 2 alarms exist. The pickers and lists stay
    // hidden until a cell in their column becomes current.
    void alarmEditorLayoutAndLoading()
    {
        f->addAlarm(1, QStringLiteral("07:30"), QStringLiteral("起床"), QStringLiteral("/tmp/a.wav"), 1, 0);
        f->addAlarm(2, QStringLiteral("12:00"), QStringLiteral("午饭"), QString(), 0, 1);
        AlarmListEditor w;
        QCOMPARE(w.windowTitle(), QStringLiteral("闹钟设置"));
        QCOMPARE(w.size(), QSize(661, 467));
        QCOMPARE(headers(w.m_grid),
                 (QStringList{"序号", "定时时间", "提示消息", "播放文件", "类型", "启用标志"}));
        QCOMPARE(widths(w.m_grid), (QList<int>{32, 96, 146, 185, 77, 67}));
        QCOMPARE(w.m_grid->gridRowCount(), 13);
        QVERIFY(!w.m_grid->sum());
        QVERIFY(w.m_grid->displayPopMenu());
        QCOMPARE(w.m_stateList->currentText(), QStringLiteral("禁用"));
        for (QWidget* c : {static_cast<QWidget*>(w.m_timePicker), static_cast<QWidget*>(w.m_fileButton),
                           static_cast<QWidget*>(w.m_kindList), static_cast<QWidget*>(w.m_stateList)})
            QVERIFY(c->isHidden());
        open(w);
        // Stored flags 1 and 0 show as "就1次" and "启用". Stored flags 0 and 1 on the next row show
        // as "每天" and an empty state cell, so a disabled alarm is shown as an empty cell, not as
        // "禁用".
        QCOMPARE(rowOf(w.m_grid, 1), (QStringList{"1", "07:30", "起床", "/tmp/a.wav", "就1次", "启用"}));
        QCOMPARE(rowOf(w.m_grid, 2), (QStringList{"2", "12:00", "午饭", "", "每天", ""}));
        // Empty rows are numbered too, down to the last row, 12.
        QCOMPARE(w.m_grid->cell(0, 12), QStringLiteral("12"));
        // The picker starts at the fixed clock's time, not at a stored time.
        QCOMPARE(w.m_timePicker->time(), QTime(7, 5, 30));
    }

    void loadingFailureKeepsTheEditorOpenWithSavingOff()
    {
        f->addReminder(1, QStringLiteral("2026-12-09"), QStringLiteral("keep"), 0, 1);
        // The database is away while the list loads and back when the user
        // saves: writing the grid back would replace the list the user never saw.
        DataModule* const module = dm;
        // With dm null while the window loads, loading fails. It is restored before saving, so a
        // save would reach the table if the editor allowed it.
        dm = nullptr;
        ScriptedDialogs dialogs;
        StartupReminderEditor w;
        open(w);
        dm = module;
        // Exactly one box reports the load failure, and the editor stays open with saving switched
        // off.
        QCOMPARE(dialogs.messages().size(), size_t(1));
        QVERIFY(w.isVisible());
        QVERIFY(w.loadFailed());
        QVERIFY(!w.m_saveButton->isEnabled());
        w.m_grid->setCell(2, 1, QStringLiteral("typed"));
        // saveAndClose does nothing: the window stays open and the stored row is unchanged,
        // although a cell was typed into.
        w.saveAndClose();
        QVERIFY(w.isVisible());
        QCOMPARE(f->rows(QStringLiteral("bwsz")), QStringList{QStringLiteral("1|2026-12-09|keep|0|1")});
        // Nothing can be saved, so Esc closes without asking.
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QCOMPARE(dialogs.messages().size(), size_t(1));
    }

    // The rows are named by the two editors' window titles, and each row runs the same steps on
    // its own table.
    void escapeAndTheCloseBoxAskBeforeDroppingChanges_data()
    {
        QTest::addColumn<bool>("alarms");
        QTest::newRow("闹钟设置") << true;
        QTest::newRow("开机提醒设置") << false;
    }
    void escapeAndTheCloseBoxAskBeforeDroppingChanges()
    {
        QFETCH(bool, alarms);
        const QString table = alarms ? QStringLiteral("nzsz") : QStringLiteral("bwsz");
        if (alarms)
            f->addAlarm(1, QStringLiteral("07:30"), QStringLiteral("a"), QString(), 1, 1);
        else
            f->addReminder(1, QStringLiteral("2026-12-09"), QStringLiteral("a"), 0, 1);
        // Kept to show that answering No writes nothing.
        const QStringList stored = f->rows(table);
        const int messageCol = 2;
        // Each step needs a new editor because the one before it was closed.
        auto editor = [alarms]() -> std::unique_ptr<ReminderListEditor> {
            if (alarms)
                return std::make_unique<AlarmListEditor>();
            return std::make_unique<StartupReminderEditor>();
        };
        ScriptedDialogs dialogs;
        const QStringList question{QStringLiteral("是否保存修改?")};

        // Unchanged: Esc closes at once.
        auto w = editor();
        open(*w);
        QTest::keyClick(w.get(), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        QVERIFY(dialogs.messages().empty());

        // Esc inside the cell editor only cancels that cell.
        w = editor();
        open(*w);
        // Model row 0 is grid row 1, because the header row is not part of the model.
        const QModelIndex cell = w->m_grid->model()->index(0, messageCol); // grid row 1, below the header
        w->m_grid->setCurrentCell(messageCol, 1);
        w->m_grid->edit(cell);
        QVERIFY(w->m_grid->isEditing());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("xyz"));
        // Esc goes to the open cell editor: it cancels the typed "xyz", and the window neither
        // closes nor asks.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!w->m_grid->isEditing());
        QVERIFY(w->isVisible());
        QCOMPARE(w->m_grid->cell(messageCol, 1), QStringLiteral("a"));
        QVERIFY(dialogs.messages().empty());

        // Text still in the cell editor is a change: the close box asks, Cancel
        // stays with it.
        w->m_grid->edit(cell);
        // The text is set on the open cell editor without being committed.
        QApplication::focusWidget()->setProperty("text", QStringLiteral("changed"));
        dialogs.setNextAnswer(Dialogs::Cancel);
        // The close box sees the pending text as a change and asks "是否保存修改?". With Cancel the
        // window stays open, and the cell now holds the pending text.
        w->close();
        QCOMPARE(dialogs.messageTexts(), question);
        QCOMPARE(dialogs.messages()[0].caption, QStringLiteral("提示"));
        QVERIFY(w->isVisible());
        QCOMPARE(w->m_grid->cell(messageCol, 1), QStringLiteral("changed"));
        // Esc asks the same; No drops the change.
        dialogs.clearMessages();
        // With No the window closes and the table keeps the rows saved before.
        dialogs.setNextAnswer(Dialogs::No);
        QTest::keyClick(w.get(), Qt::Key_Escape);
        QCOMPARE(dialogs.messageTexts(), question);
        QVERIFY(!w->isVisible());
        QCOMPARE(f->rows(table), stored);

        // Yes saves and closes.
        dialogs.clearMessages();
        w = editor();
        open(*w);
        w->m_grid->setCell(messageCol, 1, QStringLiteral("saved"));
        // With Yes the change is saved, the window closes and the result is Accepted.
        dialogs.setNextAnswer(Dialogs::Yes);
        QTest::keyClick(w.get(), Qt::Key_Escape);
        QCOMPARE(dialogs.messageTexts(), question);
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QVERIFY(f->rows(table).value(0).contains(QStringLiteral("|saved|")));
    }

    // Alarm 2 holds "25:99", a stored time that the picker cannot take.
    void timePicker()
    {
        f->addAlarm(1, QStringLiteral("07:30"), QStringLiteral("a"), QString(), 1, 1);
        f->addAlarm(2, QStringLiteral("25:99"), QStringLiteral("b"), QString(), 1, 1);
        ScriptedDialogs dialogs;
        AlarmListEditor w;
        open(w);
        // An empty cell takes the picker's time.
        w.m_grid->setCurrentCell(1, 3);
        QVERIFY(w.m_timePicker->isVisible());
        QCOMPARE(w.m_grid->cell(1, 3), QStringLiteral("07:05:30"));
        w.m_timePicker->setTime(QTime(8, 15, 0)); // the user picks a time
        QCOMPARE(w.m_grid->cell(1, 3), QStringLiteral("08:15:00"));
        // A stored time is shown and the cell keeps its text until a change.
        w.m_grid->setCurrentCell(1, 1);
        QCOMPARE(w.m_timePicker->time(), QTime(7, 30));
        // The stored "07:30" is not rewritten as "07:30:00" just by being shown.
        QCOMPARE(w.m_grid->cell(1, 1), QStringLiteral("07:30"));
        // A stored text that is no time: reported, nothing overwritten.
        w.m_grid->setCurrentCell(1, 2);
        // The bad text is reported in quotes. The cell keeps it, and the picker keeps 07:30 from
        // the row before and stays visible.
        QCOMPARE(dialogs.messageTexts(), QStringList{QStringLiteral("'25:99'不是有效的时间")});
        QCOMPARE(w.m_grid->cell(1, 2), QStringLiteral("25:99"));
        QCOMPARE(w.m_timePicker->time(), QTime(7, 30));
        QVERIFY(w.m_timePicker->isVisible());
    }

    void fileButton()
    {
        f->addAlarm(1, QStringLiteral("07:30"), QStringLiteral("a"), QStringLiteral("/old/bell.wav"), 1, 1);
        ScriptedDialogs dialogs;
        AlarmListEditor w;
        // File dialogs start in the test's temporary home directory.
        w.setFileDialogDir(f->home.path());
        open(w);
        w.m_grid->setCurrentCell(3, 1);
        QVERIFY(w.m_fileButton->isVisible());
        // The button shows the stored path as its text and tooltip.
        QCOMPARE(w.m_fileButton->text(), QStringLiteral("/old/bell.wav"));
        QCOMPARE(w.m_fileButton->toolTip(), QStringLiteral("/old/bell.wav"));
        // With no file name scripted, the file dialog counts as cancelled and the cell keeps the
        // old path.
        w.m_fileButton->click(); // cancelled
        QCOMPARE(w.m_grid->cell(3, 1), QStringLiteral("/old/bell.wav"));
        dialogs.setNextFileName(QStringLiteral("/new/o'clock.ogg"));
        w.m_fileButton->click();
        // The chosen path, quote included, goes to the cell, the button text and the tooltip.
        QCOMPARE(w.m_grid->cell(3, 1), QStringLiteral("/new/o'clock.ogg"));
        QCOMPARE(w.m_fileButton->text(), QStringLiteral("/new/o'clock.ogg"));
        QCOMPARE(w.m_fileButton->toolTip(), QStringLiteral("/new/o'clock.ogg"));
    }

    void kindAndStateLists()
    {
        // Stored as disabled and daily, so row 1 loads as "每天" with an empty state cell.
        f->addAlarm(1, QStringLiteral("07:30"), QStringLiteral("a"), QString(), 0, 1);
        AlarmListEditor w;
        open(w);
        // Kind: an empty cell is filled with the default.
        w.m_grid->setCurrentCell(4, 2);
        QVERIFY(w.m_kindList->isVisible());
        QCOMPARE(w.m_grid->cell(4, 2), QStringLiteral("就1次"));
        w.m_grid->setCurrentCell(4, 1);
        QCOMPARE(w.m_kindList->currentText(), QStringLiteral("每天"));
        w.m_kindList->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, which Qt sends only for the user's choice, so
        // the signal is emitted by hand to act as that choice. Index 0 is "就1次".
        emit w.m_kindList->activated(0);
        QCOMPARE(w.m_grid->cell(4, 1), QStringLiteral("就1次"));
        // State: the empty cell of a disabled alarm shows "禁用" and stays empty.
        QTest::keyClick(w.m_kindList, Qt::Key_Return);
        QTRY_COMPARE(w.m_grid->currentCol(), 5);
        QTRY_VERIFY(w.m_stateList->isVisible());
        QCOMPARE(w.m_stateList->currentText(), QStringLiteral("禁用"));
        // The list shows "禁用" for the disabled alarm, but the cell stays empty until something is
        // chosen. Index 0 then writes "启用".
        QCOMPARE(w.m_grid->cell(5, 1), QString());
        w.m_stateList->setCurrentIndex(0);
        emit w.m_stateList->activated(0);
        QCOMPARE(w.m_grid->cell(5, 1), QStringLiteral("启用"));
    }

    void buttonsAndSave()
    {
        f->addAlarm(1, QStringLiteral("07:30"), QStringLiteral("a"), QString(), 0, 0);
        f->addAlarm(2, QStringLiteral("08:30"), QStringLiteral("b"), QString(), 0, 1);
        f->addAlarm(3, QStringLiteral("09:30"), QStringLiteral("c"), QString(), 0, 1);
        AlarmListEditor w;
        open(w);
        w.m_grid->setCurrentCell(2, 2);
        // Deleting grid row 2 moves "c" up into it, while column 0 keeps its number 2. The grid
        // goes from 13 to 12 rows.
        w.m_deleteRowButton->click(); // "删除当前行": b goes, the numbers stay
        QCOMPARE(rowOf(w.m_grid, 2), (QStringList{"2", "09:30", "c", "", "每天", ""}));
        QCOMPARE(w.m_grid->gridRowCount(), 12);
        w.m_addRowButton->click(); // "新增一行"
        // The added row brings the grid back to 13 rows.
        QCOMPARE(w.m_grid->gridRowCount(), 13);
        w.m_enableAllButton->click(); // "全部启用"
        // "全部启用" also reaches the row just added, which is row 12.
        QCOMPARE(w.m_grid->cell(5, 12), QStringLiteral("启用"));
        w.m_saveButton->click(); // "存盘退出"
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(!w.isVisible());
        // Only the two rows with a time and a message are saved, renumbered 1 and 2, and both are
        // now enabled. The empty rows that were enabled are not written.
        QCOMPARE(f->rows(QStringLiteral("nzsz")), (QStringList{"1|07:30|a||1|0", "2|09:30|c||1|1"}));

        AlarmListEditor again;
        open(again);
        again.m_disableAllButton->click(); // "全部禁用"
        QCOMPARE(again.m_grid->cell(5, 1), QStringLiteral("禁用"));
        again.m_clearButton->click(); // "清空列表"
        // Clearing empties every cell of a row except its number.
        QCOMPARE(rowOf(again.m_grid, 1), (QStringList{"1", "", "", "", "", ""}));
        again.m_leaveButton->click(); // "退出" writes nothing
        QCOMPARE(again.result(), int(QDialog::Rejected));
        // The list cleared in the grid never reaches the table, which still holds 2 rows.
        QCOMPARE(f->rows(QStringLiteral("nzsz")).size(), 2);
    }

    void aFailedSaveKeepsEverything_data()
    {
        QTest::addColumn<bool>("alarms");
        QTest::newRow("闹钟设置") << true;
        QTest::newRow("开机提醒设置") << false;
    }
    void aFailedSaveKeepsEverything()
    {
        QFETCH(bool, alarms);
        if (alarms)
            f->addAlarm(1, QStringLiteral("06:00"), QStringLiteral("keep"), QString(), 1, 1);
        else
            f->addReminder(1, QStringLiteral("2026-12-01"), QStringLiteral("keep"), 1, 1);
        const QString table = alarms ? QStringLiteral("nzsz") : QStringLiteral("bwsz");
        const QStringList before = f->rows(table);
        // Inserting the row whose message is "boom" is made to fail.
        f->failInsertOf(table, QStringLiteral("boom"));
        ScriptedDialogs dialogs;
        std::unique_ptr<ReminderListEditor> w;
        if (alarms)
            w = std::make_unique<AlarmListEditor>();
        else
            w = std::make_unique<StartupReminderEditor>();
        open(*w);
        // Row 2 is the failing row and row 3 is a new row with a quote. Both are checked
        // afterwards to show the grid keeps what the user typed.
        w->m_grid->setCell(1, 2, alarms ? QStringLiteral("07:00:00") : QStringLiteral("2026-12-02"));
        w->m_grid->setCell(2, 2, QStringLiteral("boom"));
        w->m_grid->setCell(2, 3, QStringLiteral("it's mine"));
        w->m_grid->setCell(1, 3, alarms ? QStringLiteral("07:01:00") : QStringLiteral("2026-12-03"));
        const QStringList grid2 = rowOf(w->m_grid, 2), grid3 = rowOf(w->m_grid, 3);
        w->m_saveButton->click();
        // A single "警告" box reports the failure. The editor stays open and the table is exactly as
        // it was, so no row of this save was kept.
        QCOMPARE(dialogs.messageTexts(), QStringList{QStringLiteral("disk full")});
        QCOMPARE(dialogs.messages().front().caption, QStringLiteral("警告"));
        QVERIFY(w->isVisible());
        QCOMPARE(rowOf(w->m_grid, 2), grid2);
        QCOMPARE(rowOf(w->m_grid, 3), grid3);
        QCOMPARE(f->rows(table), before);

        // Put right and saved again: everything arrives.
        w->m_grid->setCell(2, 2, QStringLiteral("fine"));
        w->m_saveButton->click();
        QVERIFY(!w->isVisible());
        QCOMPARE(f->rows(table).size(), 3);
    }

    void reminderEditor()
    {
        f->addReminder(1, QStringLiteral("2026-12-25"), QStringLiteral("圣诞"), 0, 0);
        // "2026-02-30" is stored text that is not a valid date.
        f->addReminder(2, QStringLiteral("2026-02-30"), QStringLiteral("坏日期"), 1, 1);
        ScriptedDialogs dialogs;
        StartupReminderEditor w;
        QCOMPARE(w.windowTitle(), QStringLiteral("开机提醒设置"));
        QCOMPARE(w.size(), QSize(738, 507));
        QCOMPARE(headers(w.m_grid), (QStringList{"序号", "提醒日期", "提示消息", "提示类型", "启用标志"}));
        QCOMPARE(widths(w.m_grid), (QList<int>{32, 130, 357, 81, 74}));
        // 14 grid rows are the header plus 13 numbered rows.
        QCOMPARE(w.m_grid->gridRowCount(), 14);
        open(w);
        // Kind 0 shows as "当天" and kind 1 as "每月". Enabled 0 shows as an empty state cell.
        QCOMPARE(rowOf(w.m_grid, 1), (QStringList{"1", "2026-12-25", "圣诞", "当天", ""}));
        QCOMPARE(rowOf(w.m_grid, 2), (QStringList{"2", "2026-02-30", "坏日期", "每月", "启用"}));

        w.m_grid->setCurrentCell(1, 1);
        QCOMPARE(w.m_datePicker->date(), QDate(2026, 12, 25));
        w.m_grid->setCurrentCell(1, 2); // not a date: reported, kept
        // The bad date is reported in quotes and the cell keeps it until the picker sets a new
        // one.
        QCOMPARE(dialogs.messageTexts(), QStringList{QStringLiteral("'2026-02-30'不是有效的日期")});
        QCOMPARE(w.m_grid->cell(1, 2), QStringLiteral("2026-02-30"));
        w.m_datePicker->setDate(QDate(2026, 3, 1));
        QCOMPARE(w.m_grid->cell(1, 2), QStringLiteral("2026-03-01"));
        w.m_grid->setCurrentCell(1, 3); // empty: the picker's date
        // The picker still holds 2026-03-01 from the row before, so the empty cell takes that date
        // and not today's.
        QCOMPARE(w.m_grid->cell(1, 3), QStringLiteral("2026-03-01"));
        w.m_grid->setCurrentCell(3, 3);
        // An empty kind cell is filled with "当天".
        QCOMPARE(w.m_grid->cell(3, 3), QStringLiteral("当天"));
        w.m_grid->setCell(2, 3, QStringLiteral("new"));
        // Without a date this row is not saved.
        w.m_grid->setCell(2, 4, QStringLiteral("no date")); // dropped

        w.m_enableAllButton->click(); // "全部启用" then "存盘退出": every saved row enabled
        w.m_saveButton->click();
        QVERIFY(!w.isVisible());
        // Three rows are saved, numbered 1 to 3 and all enabled. "每月" is written as 1 and "当天" as
        // 0.
        QCOMPARE(f->rows(QStringLiteral("bwsz")),
                 (QStringList{"1|2026-12-25|圣诞|0|1", "2|2026-03-01|坏日期|1|1", "3|2026-03-01|new|0|1"}));
    }

    // With no row chosen before, the date picker still holds the fixed clock's day, 2026-12-09.
    void reminderEditorPicksTodayForAnEmptyDate()
    {
        StartupReminderEditor w;
        open(w);
        w.m_grid->setCurrentCell(1, 1);
        QVERIFY(w.m_datePicker->isVisible());
        QCOMPARE(w.m_grid->cell(1, 1), QStringLiteral("2026-12-09"));
        w.m_grid->setCurrentCell(4, 1);
        QCOMPARE(w.m_stateList->currentText(), QStringLiteral("禁用"));
        // The state list shows "禁用", but the cell stays empty.
        QCOMPARE(w.m_grid->cell(4, 1), QString());
    }
};

QTEST_MAIN(TestReminderEditors)
#include "test_reminder_editors.moc"
