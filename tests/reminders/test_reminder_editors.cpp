// The alarm editor and the start-up reminder editor: layout, loading, the
// display controls over the grid, the buttons and saving.
#include "ScriptedDialogs.h"
#include "Dialogs.h"
#include "ReminderDb.h"
#include "StartupReminderEditor.h"
#include "AlarmListEditor.h"
#include "TimeSource.h"
#include "StringGrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QPushButton>
#include <QTimeEdit>
#include <QtTest>

namespace {
// Collects the header texts from row 0 across every column; cell takes the column first and the
// row second.
QStringList headers(const StringGrid* sg)
{
    QStringList out;
    for (int c = 0; c < sg->gridColumnCount(); ++c)
        out << sg->cell(c, 0);
    return out;
}

// Column widths in column order, compared against the fixed layout each editor sets up.
QList<int> widths(const StringGrid* sg)
{
    QList<int> out;
    for (int c = 0; c < sg->gridColumnCount(); ++c)
        out << sg->colWidth(c);
    return out;
}

// One grid row r as a list of cell texts, from column 0 to the last.
QStringList rowOf(const StringGrid* sg, int r)
{
    QStringList out;
    for (int c = 0; c < sg->gridColumnCount(); ++c)
        out << sg->cell(c, r);
    return out;
}

// Shows the window as the user would see it, active and with its rows loaded.
void open(QWidget& w)
{
    // Rows are loaded only once the window is shown, so the tests read grid contents after open
    // and check the layout before it.
    w.show();
    w.activateWindow();
    // A failed wait ends only this helper; Qt Test records the failure, and the calling test goes
    // on with a window that may not be active.
    QVERIFY(QTest::qWaitForWindowActive(&w));
}
} // namespace

// Each test builds an editor over a fresh first-run database and a clock fixed at 2026-12-09
// 07:05:30, so the pickers' default time and date are known.
class TestReminderEditors : public QObject
{
    Q_OBJECT

    std::unique_ptr<ReminderDb> f;
    // The time pickers start from this clock, which is why an empty time cell becomes 07:05:30 and
    // an empty date cell becomes 2026-12-09.
    std::unique_ptr<TimeSource::Fixed> clock;

private slots:
    // Runs before every test function and every data row, so no rows or triggers carry over
    // between tests.
    void init()
    {
        f = std::make_unique<ReminderDb>();
        clock = std::make_unique<TimeSource::Fixed>(QDateTime(QDate(2026, 12, 9), QTime(7, 5, 30)));
    }
    // Releases the clock and then the database, the reverse of the order init creates them.
    void cleanup()
    {
        clock.reset();
        f.reset();
    }

    void alarmEditorLayoutAndLoading()
    {
        f->addAlarm(1, QStringLiteral("07:30"), QStringLiteral("起床"), QStringLiteral("/tmp/a.wav"), 1, 0);
        f->addAlarm(2, QStringLiteral("12:00"), QStringLiteral("午饭"), QString(), 0, 1);
        AlarmListEditor w;
        QCOMPARE(w.windowTitle(), QStringLiteral("闹钟设置"));
        QCOMPARE(w.size(), QSize(661, 467));
        QCOMPARE(headers(w.sg), (QStringList{"序号", "定时时间", "提示消息", "播放文件", "类型", "启用标志"}));
        QCOMPARE(widths(w.sg), (QList<int>{32, 96, 146, 185, 77, 67}));
        // 13 rows: the header row plus 12 numbered rows, whether or not that many alarms are
        // stored.
        QCOMPARE(w.sg->gridRowCount(), 13);
        QVERIFY(!w.sg->sum());
        QVERIFY(w.sg->displayPopMenu());
        // Before any cell is chosen, the state list already shows "禁用" even though it is hidden.
        QCOMPARE(w.cb->currentText(), QStringLiteral("禁用"));
        for (QWidget* c : {static_cast<QWidget*>(w.dt), static_cast<QWidget*>(w.btn),
                           static_cast<QWidget*>(w.cb_tslx), static_cast<QWidget*>(w.cb)})
            QVERIFY(c->isHidden());
        // Kind 0 reads as "就1次" and kind 1 as "每天"; a stored enabled flag of 0 shows as an empty
        // cell, not as "禁用".
        open(w);
        QCOMPARE(rowOf(w.sg, 1), (QStringList{"1", "07:30", "起床", "/tmp/a.wav", "就1次", "启用"}));
        QCOMPARE(rowOf(w.sg, 2), (QStringList{"2", "12:00", "午饭", "", "每天", ""}));
        // The number column is filled down to the last row, past the two stored alarms.
        QCOMPARE(w.sg->cell(0, 12), QStringLiteral("12"));
        QCOMPARE(w.dt->time(), QTime(7, 5, 30));
    }

    void loadingFailureKeepsTheEditorOpen()
    {
        // With the table gone, loading fails: exactly one message is shown and the editor stays
        // open instead of closing.
        f->db().exec(QStringLiteral("drop table nzsz"));
        ScriptedDialogs dialogs;
        AlarmListEditor w;
        open(w);
        QCOMPARE(dialogs.messages().size(), size_t(1));
        QVERIFY(w.isVisible());
    }

    void timePicker()
    {
        f->addAlarm(1, QStringLiteral("07:30"), QStringLiteral("a"), QString(), 1, 1);
        f->addAlarm(2, QStringLiteral("25:99"), QStringLiteral("b"), QString(), 1, 1);
        ScriptedDialogs dialogs;
        AlarmListEditor w;
        open(w);
        // An empty cell takes the picker's time.
        w.sg->setCurrentCell(1, 3);
        QVERIFY(w.dt->isVisible());
        // The picker writes its time with seconds, so 07:05:30 appears even though stored times
        // such as "07:30" have none.
        QCOMPARE(w.sg->cell(1, 3), QStringLiteral("07:05:30"));
        w.dt->setTime(QTime(8, 15, 0)); // the user picks a time
        QCOMPARE(w.sg->cell(1, 3), QStringLiteral("08:15:00"));
        // A stored time is shown and the cell keeps its text until a change.
        w.sg->setCurrentCell(1, 1);
        QCOMPARE(w.dt->time(), QTime(7, 30));
        QCOMPARE(w.sg->cell(1, 1), QStringLiteral("07:30"));
        // A stored text that is no time: reported, nothing overwritten.
        w.sg->setCurrentCell(1, 2);
        // The invalid stored text leaves the picker on 07:30, the time it held from row 1, and
        // does not hide it.
        QCOMPARE(dialogs.messageTexts(), QStringList{QStringLiteral("'25:99'不是有效的时间")});
        QCOMPARE(w.sg->cell(1, 2), QStringLiteral("25:99"));
        QCOMPARE(w.dt->time(), QTime(7, 30));
        QVERIFY(w.dt->isVisible());
    }

    void fileButton()
    {
        f->addAlarm(1, QStringLiteral("07:30"), QStringLiteral("a"), QStringLiteral("/old/bell.wav"), 1, 1);
        ScriptedDialogs dialogs;
        AlarmListEditor w;
        w.OpenDialog1InitialDir = f->home.path();
        open(w);
        w.sg->setCurrentCell(3, 1);
        QVERIFY(w.btn->isVisible());
        QCOMPARE(w.btn->text(), QStringLiteral("/old/bell.wav"));
        QCOMPARE(w.btn->toolTip(), QStringLiteral("/old/bell.wav"));
        // ScriptedDialogs has no file name queued here, so the dialog counts as cancelled and the
        // cell keeps its old path.
        w.btn->click(); // cancelled
        QCOMPARE(w.sg->cell(3, 1), QStringLiteral("/old/bell.wav"));
        // The quote in the path checks that the name is taken over as plain text, both in the cell
        // and on the button.
        dialogs.setNextFileName(QStringLiteral("/new/o'clock.ogg"));
        w.btn->click();
        QCOMPARE(w.sg->cell(3, 1), QStringLiteral("/new/o'clock.ogg"));
        QCOMPARE(w.btn->text(), QStringLiteral("/new/o'clock.ogg"));
        QCOMPARE(w.btn->toolTip(), QStringLiteral("/new/o'clock.ogg"));
    }

    void kindAndStateLists()
    {
        f->addAlarm(1, QStringLiteral("07:30"), QStringLiteral("a"), QString(), 0, 1);
        AlarmListEditor w;
        open(w);
        // Kind: an empty cell is filled with the default.
        w.sg->setCurrentCell(4, 2);
        QVERIFY(w.cb_tslx->isVisible());
        QCOMPARE(w.sg->cell(4, 2), QStringLiteral("就1次"));
        w.sg->setCurrentCell(4, 1);
        QCOMPARE(w.cb_tslx->currentText(), QStringLiteral("每天"));
        w.cb_tslx->setCurrentIndex(0);
        emit w.cb_tslx->activated(0);
        QCOMPARE(w.sg->cell(4, 1), QStringLiteral("就1次"));
        // State: the empty cell of a disabled alarm shows "禁用" and stays empty.
        QTest::keyClick(w.cb_tslx, Qt::Key_Return);
        QTRY_COMPARE(w.sg->currentCol(), 5);
        QTRY_VERIFY(w.cb->isVisible());
        QCOMPARE(w.cb->currentText(), QStringLiteral("禁用"));
        QCOMPARE(w.sg->cell(5, 1), QString());
        w.cb->setCurrentIndex(0);
        emit w.cb->activated(0);
        QCOMPARE(w.sg->cell(5, 1), QStringLiteral("启用"));
    }

    void buttonsAndSave()
    {
        f->addAlarm(1, QStringLiteral("07:30"), QStringLiteral("a"), QString(), 0, 0);
        f->addAlarm(2, QStringLiteral("08:30"), QStringLiteral("b"), QString(), 0, 1);
        f->addAlarm(3, QStringLiteral("09:30"), QStringLiteral("c"), QString(), 0, 1);
        AlarmListEditor w;
        open(w);
        w.sg->setCurrentCell(2, 2);
        // Deleting row 2 moves row 3's contents up, while the number column keeps its 2; the grid
        // loses one row, and 新增一行 restores it.
        w.BitBtn6->click(); // "删除当前行": b goes, the numbers stay
        QCOMPARE(rowOf(w.sg, 2), (QStringList{"2", "09:30", "c", "", "每天", ""}));
        QCOMPARE(w.sg->gridRowCount(), 12);
        w.BitBtn5->click(); // "新增一行"
        QCOMPARE(w.sg->gridRowCount(), 13);
        w.BitBtn3->click(); // "全部启用"
        QCOMPARE(w.sg->cell(5, 12), QStringLiteral("启用"));
        w.BitBtn1->click(); // "存盘退出"
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(!w.isVisible());
        // Only rows with content are saved: row 12, which holds only "启用", is left out, and 全部启用
        // stored 1 for both saved rows.
        QCOMPARE(f->rows(QStringLiteral("nzsz")), (QStringList{"1|07:30|a||1|0", "2|09:30|c||1|1"}));

        AlarmListEditor again;
        open(again);
        again.BitBtn4->click(); // "全部禁用"
        QCOMPARE(again.sg->cell(5, 1), QStringLiteral("禁用"));
        again.BitBtn7->click(); // "清空列表"
        QCOMPARE(rowOf(again.sg, 1), (QStringList{"1", "", "", "", "", ""}));
        again.BitBtn2->click(); // "退出" writes nothing
        QCOMPARE(again.result(), int(QDialog::Rejected));
        // 退出 rejects the dialog; the table still holds the two rows saved above, not the cleared
        // grid.
        QCOMPARE(f->rows(QStringLiteral("nzsz")).size(), 2);
    }

    void aFailedSaveKeepsEverything_data()
    {
        QTest::addColumn<bool>("alarms");
        // Both editors share ReminderListEditor, so one test body covers the failed save of each
        // table.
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
        // The trigger aborts any insert whose message is "boom" with the text "disk full", which
        // the editor then shows.
        f->failInsertOf(table, QStringLiteral("boom"));
        ScriptedDialogs dialogs;
        std::unique_ptr<ReminderListEditor> w;
        if (alarms)
            w = std::make_unique<AlarmListEditor>();
        else
            w = std::make_unique<StartupReminderEditor>();
        open(*w);
        // setCell takes column, row, text: rows 2 and 3 get a time or date and a message, and row
        // 2's message is the one that fails.
        w->sg->setCell(1, 2, alarms ? QStringLiteral("07:00:00") : QStringLiteral("2026-12-02"));
        w->sg->setCell(2, 2, QStringLiteral("boom"));
        w->sg->setCell(2, 3, QStringLiteral("it's mine"));
        w->sg->setCell(1, 3, alarms ? QStringLiteral("07:01:00") : QStringLiteral("2026-12-03"));
        // Snapshots of the grid, to show that a failed save leaves the user's edits in place.
        const QStringList grid2 = rowOf(w->sg, 2), grid3 = rowOf(w->sg, 3);
        w->BitBtn1->click();
        QCOMPARE(dialogs.messageTexts(), QStringList{QStringLiteral("disk full")});
        QCOMPARE(dialogs.messages().front().caption, QStringLiteral("警告"));
        QVERIFY(w->isVisible());
        QCOMPARE(rowOf(w->sg, 2), grid2);
        QCOMPARE(rowOf(w->sg, 3), grid3);
        // The table equals its earlier state, with "keep" still there, so the save writes all rows
        // or none.
        QCOMPARE(f->rows(table), before);

        // Put right and saved again: everything arrives.
        w->sg->setCell(2, 2, QStringLiteral("fine"));
        w->BitBtn1->click();
        QVERIFY(!w->isVisible());
        // Three rows: the kept one at number 1 plus the two new ones.
        QCOMPARE(f->rows(table).size(), 3);
    }

    void reminderEditor()
    {
        f->addReminder(1, QStringLiteral("2026-12-25"), QStringLiteral("圣诞"), 0, 0);
        f->addReminder(2, QStringLiteral("2026-02-30"), QStringLiteral("坏日期"), 1, 1);
        ScriptedDialogs dialogs;
        StartupReminderEditor w;
        QCOMPARE(w.windowTitle(), QStringLiteral("开机提醒设置"));
        QCOMPARE(w.size(), QSize(738, 507));
        QCOMPARE(headers(w.sg), (QStringList{"序号", "提醒日期", "提示消息", "提示类型", "启用标志"}));
        QCOMPARE(widths(w.sg), (QList<int>{32, 130, 357, 81, 74}));
        // 14 rows here: the header plus 13 numbered rows.
        QCOMPARE(w.sg->gridRowCount(), 14);
        open(w);
        QCOMPARE(rowOf(w.sg, 1), (QStringList{"1", "2026-12-25", "圣诞", "当天", ""}));
        QCOMPARE(rowOf(w.sg, 2), (QStringList{"2", "2026-02-30", "坏日期", "每月", "启用"}));

        w.sg->setCurrentCell(1, 1);
        QCOMPARE(w.dt->date(), QDate(2026, 12, 25));
        w.sg->setCurrentCell(1, 2); // not a date: reported, kept
        // 2026-02-30 is not a real date, so it is reported and the cell keeps its text until the
        // picker changes it.
        QCOMPARE(dialogs.messageTexts(), QStringList{QStringLiteral("'2026-02-30'不是有效的日期")});
        QCOMPARE(w.sg->cell(1, 2), QStringLiteral("2026-02-30"));
        w.dt->setDate(QDate(2026, 3, 1));
        QCOMPARE(w.sg->cell(1, 2), QStringLiteral("2026-03-01"));
        // An empty date cell takes the picker's current date, now 2026-03-01 after the previous
        // change, not the clock's date.
        w.sg->setCurrentCell(1, 3); // empty: the picker's date
        QCOMPARE(w.sg->cell(1, 3), QStringLiteral("2026-03-01"));
        w.sg->setCurrentCell(3, 3);
        // Column 3 is the kind column, and an empty cell there defaults to "当天".
        QCOMPARE(w.sg->cell(3, 3), QStringLiteral("当天"));
        w.sg->setCell(2, 3, QStringLiteral("new"));
        // A row with a message but no date is dropped at save, so only three rows reach the table.
        w.sg->setCell(2, 4, QStringLiteral("no date")); // dropped

        w.BitBtn3->click(); // "全部启用" then "存盘退出": every saved row enabled
        w.BitBtn1->click();
        QVERIFY(!w.isVisible());
        // Row 3 gets kind 0 from the "当天" default, and all three rows are stored with flag 1.
        QCOMPARE(f->rows(QStringLiteral("bwsz")), (QStringList{"1|2026-12-25|圣诞|0|1", "2|2026-03-01|坏日期|1|1",
                                                                "3|2026-03-01|new|0|1"}));
    }

    void reminderEditorPicksTodayForAnEmptyDate()
    {
        StartupReminderEditor w;
        open(w);
        w.sg->setCurrentCell(1, 1);
        QVERIFY(w.dt->isVisible());
        // With the picker untouched, an empty date cell gets the fixed clock's date.
        QCOMPARE(w.sg->cell(1, 1), QStringLiteral("2026-12-09"));
        w.sg->setCurrentCell(4, 1);
        QCOMPARE(w.cb->currentText(), QStringLiteral("禁用"));
        // For an empty row the state list shows "禁用" while the cell itself stays empty.
        QCOMPARE(w.sg->cell(4, 1), QString());
    }
};

// QTEST_MAIN supplies the application and main; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestReminderEditors)
#include "test_reminder_editors.moc"
