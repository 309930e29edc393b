// The alarm windows: the alarm command that pauses the checks while the editor
// is open, and the desktop's actions (the message window, the failure warning).
#include "AlarmActions.h"
#include "AlarmChecker.h"
#include "AlarmListEditor.h"
#include "AlarmMessageDialog.h"
#include "Dialogs.h"
#include "ModalRunner.h"
#include "ReminderCommands.h"
#include "ReminderDb.h"
#include "ScriptedDialogs.h"
#include "StringGrid.h"
#include "TimeSource.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
// The day used by every tick unless another date is passed to tickAt.
const QDate Day(2026, 12, 9);
} // namespace

// Each test gets a fresh database, a fixed clock and a checker whose showMessage action appends to
// shown instead of opening a window.
class TestAlarmWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<ReminderDb> f;
    std::unique_ptr<TimeSource::Fixed> clock;
    std::unique_ptr<AlarmChecker> checker;
    QStringList shown;

    // Moves the fixed clock to the given time and runs one check right away, without waiting for
    // the timer.
    QStringList tickAt(const QTime& t, const QDate& d = Day)
    {
        clock->set(QDateTime(d, t));
        return checker->checkNow();
    }

private slots:
    void init()
    {
        f = std::make_unique<ReminderDb>();
        clock = std::make_unique<TimeSource::Fixed>(QDateTime(Day, QTime(7, 0)));
        shown.clear();
        Alarms::Actions actions;
        actions.showMessage = [this](const QString& message) { shown << message; };
        // The checker reaches the database through this lambda, so each check reads whatever f
        // holds at that moment.
        checker = std::make_unique<AlarmChecker>([this] { return &f->db(); }, actions);
    }
    void cleanup()
    {
        // The checker goes first, while the database that its lambda reaches still exists.
        checker.reset();
        clock.reset();
        f.reset();
    }

    // A one-off, enabled alarm at 07:30 with the query opened at 07:29:40. While the editor is up,
    // checking must be paused and the query closed, and a tick inside 07:30 must fire nothing. The
    // alarm is then moved to 07:31 and saved. Once the editor ends, checking resumes and the tick
    // at 07:31:05 fires the moved alarm.
    void editorOpenAcrossTheAlarmsMinute()
    {
        f->addAlarm(1, QStringLiteral("07:30"), QStringLiteral("起床"), QString(), 1, 0);
        tickAt(QTime(7, 29, 40)); // the query is open now
        bool pausedInside = false, closedInside = false;
        // The lambda stands in for the user: it gets each dialog that is run modally while the
        // runner exists, and its return value is used as the dialog's result.
        ModalRunner::Scoped runner([&](QDialog& dialog) {
            auto* editor = qobject_cast<AlarmListEditor*>(&dialog);
            // Any dialog other than the alarm editor ends at once with 0.
            if (!editor)
                return 0;
            editor->show(); // loads the table
            pausedInside = !checker->isChecking();
            closedInside = !checker->isQueryOpen();
            // This tick falls inside the alarm's old minute while checking is paused, so shown
            // must stay empty.
            tickAt(QTime(7, 30, 10));
            // The user moves the alarm a minute on and saves.
            editor->m_grid->setCell(1, 1, QStringLiteral("07:31:00"));
            editor->saveAndClose();
            return editor->result();
        });
        // runAlarmEditor is given the checker so it can pause checking around the editor and
        // resume it afterwards.
        ReminderCommands::runAlarmEditor(nullptr, f->home.path(), *checker);
        QVERIFY(pausedInside);
        QVERIFY(closedInside);
        QVERIFY(shown.isEmpty()); // nothing fired while the editor was open
        QVERIFY(checker->isChecking());
        QVERIFY(checker->timer().isActive());
        QCOMPARE(checker->timer().interval(), 20000);

        // 07:31:05 falls inside the new 07:31 minute, so the moved alarm fires once.
        tickAt(QTime(7, 31, 5));
        QCOMPARE(shown, QStringList{QStringLiteral("起床")});
        QCOMPARE(f->rows(QStringLiteral("nzsz")), QStringList{QStringLiteral("1|07:31|起床||0|0")});
    }

    // The editor is either left normally or fails through an exception thrown by the runner.
    void checkingResumesHoweverTheEditorEnds_data()
    {
        QTest::addColumn<bool>("throws");
        QTest::newRow("left") << false;
        QTest::newRow("failed") << true;
    }
    void checkingResumesHoweverTheEditorEnds()
    {
        // Leaving within the alarm's minute, the alarm still fires at the next tick.
        QFETCH(bool, throws);
        f->addAlarm(1, QStringLiteral("07:30"), QStringLiteral("起床"), QString(), 1, 1);
        // The editor opens two seconds into the alarm's minute. The tick below, 20 seconds later,
        // is still inside that minute.
        clock->set(QDateTime(Day, QTime(7, 30, 2)));
        ModalRunner::Scoped runner([throws](QDialog& dialog) {
            if (throws)
                throw std::runtime_error("editor failed");
            if (auto* editor = qobject_cast<AlarmListEditor*>(&dialog))
                editor->leave();
            return dialog.result();
        });
        try {
            // In the failing case the runner's exception passes out of runAlarmEditor and is
            // caught here. Checking must still have resumed, so the resume also happens on the
            // exception path.
            ReminderCommands::runAlarmEditor(nullptr, QString(), *checker);
        } catch (const std::runtime_error&) {
            QVERIFY(throws);
        }
        QVERIFY(checker->isChecking());
        QVERIFY(checker->timer().isActive());
        tickAt(QTime(7, 30, 22));
        // Exactly one message, in both rows.
        QCOMPARE(shown.size(), 1);
    }

    void messageWindow()
    {
        // Layout first: title, stays-on-top flag, fixed size, read-only text and the button
        // caption.
        AlarmMessageDialog w;
        QCOMPARE(w.windowTitle(), QStringLiteral("闹钟提示"));
        QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(w.size(), QSize(380, 233));
        QVERIFY(w.m_message->isReadOnly());
        QCOMPARE(w.m_okButton->text(), QStringLiteral("确定"));

        // The real message action shows it modally with the message; "确定" closes it.
        QString seen;
        int result = -1;
        ModalRunner::Scoped runner([&](QDialog& dialog) {
            if (auto* msg = qobject_cast<AlarmMessageDialog*>(&dialog)) {
                seen = msg->m_message->toPlainText();
                // Clicking "确定" accepts the dialog, so the runner returns QDialog::Accepted.
                msg->m_okButton->click();
            }
            return result = dialog.result();
        });
        // The message action runs the window modally, so the runner above sees it along with the
        // text it was given.
        Alarms::desktopActions(nullptr).showMessage(QStringLiteral("该开会了"));
        QCOMPARE(seen, QStringLiteral("该开会了"));
        QCOMPARE(result, int(QDialog::Accepted));
    }

    void aFailureIsAWarning()
    {
        // ScriptedDialogs records message boxes instead of showing them. showFailure must produce
        // exactly one box, with caption "警告" and the failure text unchanged.
        ScriptedDialogs dialogs;
        Alarms::desktopActions(nullptr).showFailure(QStringLiteral("disk I/O error"));
        QCOMPARE(dialogs.messages().size(), size_t(1));
        QCOMPARE(dialogs.messages().front().caption, QStringLiteral("警告"));
        QCOMPARE(dialogs.messages().front().text, QStringLiteral("disk I/O error"));
    }
};

QTEST_MAIN(TestAlarmWindows)
#include "test_alarm_windows.moc"
