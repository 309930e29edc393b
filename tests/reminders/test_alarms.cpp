// The 20-second alarm check at fixed times of day, the Timer2 handler around
// it, the alarm command that pauses it, and the message window.
#include "ScriptedDialogs.h"
#include "Alarms.h"
#include "Dialogs.h"
#include "ReminderCommands.h"
#include "ReminderDb.h"
#include "AlarmMessageDialog.h"
#include "AlarmListEditor.h"
#include "TimeSource.h"
#include "StringGrid.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
const QDate Day(2026, 12, 9);

// Runs `act` on the modal window once it is open, then makes sure it closes.
template<typename Act>
void whenModal(Act act)
{
    QTimer::singleShot(0, [act] {
        QWidget* w = QApplication::activeModalWidget();
        act(w);
        if (w && w->isVisible())
            w->close();
    });
}
} // namespace

class TestAlarms : public QObject
{
    Q_OBJECT

    std::unique_ptr<ReminderDb> f;
    std::unique_ptr<TimeSource::Fixed> clock;
    std::unique_ptr<Query> qry; // the main window's shared query
    QStringList FiredAlarms;
    QStringList opened, shown;
    Alarms::Actions actions;

    QString tickAt(const QTime& t, const QDate& d = Day)
    {
        clock->set(QDateTime(d, t));
        return Alarms::check(*qry, FiredAlarms, actions);
    }
    QString sybj(int xh)
    {
        return f->db().scalar(QStringLiteral("select sybj from nzsz where xh=?"), {xh}).toString();
    }

private slots:
    void init()
    {
        f = std::make_unique<ReminderDb>();
        clock = std::make_unique<TimeSource::Fixed>(QDateTime(Day, QTime(7, 0)));
        qry = std::make_unique<Query>(f->db());
        FiredAlarms.clear();
        opened.clear();
        shown.clear();
        actions.openFile = [this](const QString& file) { opened << file; };
        actions.showMessage = [this](const QString& message) { shown << message; };
    }
    void cleanup()
    {
        qry.reset();
        clock.reset();
        f.reset();
    }

    void firesOnceInTheFirstTickOfItsMinute_data()
    {
        QTest::addColumn<int>("xxlx");
        QTest::newRow("就1次") << 0;
        QTest::newRow("每天") << 1;
    }
    void firesOnceInTheFirstTickOfItsMinute()
    {
        QFETCH(int, xxlx);
        f->addAlarm(1, QStringLiteral("07:30"), QStringLiteral("起床"), QString(), 1, xxlx);
        QCOMPARE(tickAt(QTime(7, 29, 50)), QString());
        const QString key = QStringLiteral("2026120907:30\x1f起床\x1f");
        QCOMPARE(tickAt(QTime(7, 30, 10)), key);
        QCOMPARE(tickAt(QTime(7, 30, 30)), QString());
        QCOMPARE(tickAt(QTime(7, 30, 50)), QString());
        QCOMPARE(tickAt(QTime(7, 31, 10)), QString());
        QCOMPARE(shown, QStringList{QStringLiteral("起床")});
        QCOMPARE(FiredAlarms, QStringList{key});
        QCOMPARE(sybj(1), xxlx == 0 ? QStringLiteral("0") : QStringLiteral("1"));

        // The next day, on the query kept open and on one read afresh.
        const bool again = xxlx == 1;
        QCOMPARE(tickAt(QTime(7, 30, 5), Day.addDays(1)).isEmpty(), !again);
        qry->close();
        QCOMPARE(tickAt(QTime(7, 30, 5), Day.addDays(2)).isEmpty(), !again);
        QCOMPARE(shown.size(), again ? 3 : 1);
    }

    void twoAlarmsAtTheSameMinuteBothFire()
    {
        // One alarm per check: the second of the minute fires at the next tick; an
        // identical copy of a row fires only once.
        f->addAlarm(1, QStringLiteral("08:00"), QStringLiteral("A"), QString(), 1, 1);
        f->addAlarm(2, QStringLiteral("08:00"), QStringLiteral("B"), QString(), 1, 1);
        f->addAlarm(3, QStringLiteral("08:00"), QStringLiteral("B"), QString(), 1, 1);
        f->addAlarm(4, QStringLiteral("08:01"), QStringLiteral("C"), QString(), 1, 1);
        tickAt(QTime(8, 0, 5));
        tickAt(QTime(8, 0, 25));
        tickAt(QTime(8, 0, 45));
        tickAt(QTime(8, 1, 5));
        QCOMPARE(shown, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    }

    void filesAndMessages_data()
    {
        QTest::addColumn<QString>("fn");
        QTest::addColumn<QString>("xx");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("file, no message") << "EXISTING" << QString() << true << QStringList();
        QTest::newRow("file padded with blanks") << "  EXISTING  " << "闹钟" << true << QStringList{"闹钟"};
        QTest::newRow("missing file") << "/no/such/file.wav" << "闹钟" << false << QStringList{"闹钟"};
        QTest::newRow("message of blanks") << QString() << "   " << false << QStringList();
        QTest::newRow("message trimmed") << QString() << "  it's 'time' \n" << false << QStringList{"it's 'time'"};
    }
    void filesAndMessages()
    {
        QFETCH(QString, fn);
        QFETCH(QString, xx);
        QFETCH(bool, opens);
        QFETCH(QStringList, messages);
        const QString existing = f->home.path(QStringLiteral("ring.wav"));
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        fn.replace(QStringLiteral("EXISTING"), existing);
        f->addAlarm(1, QStringLiteral("07:30"), xx, fn, 1, 0);

        QVERIFY(tickAt(QTime(7, 30)).startsWith(QStringLiteral("2026120907:30\x1f")));
        QCOMPARE(opened, opens ? QStringList{existing} : QStringList());
        QCOMPARE(shown, messages);
        QCOMPARE(sybj(1), QStringLiteral("0")); // fired, whatever it had to show
    }

    void timer2RunsOnlyWhileCheckingIsAllowed()
    {
        f->addAlarm(1, QStringLiteral("07:30"), QStringLiteral("起床"), QString(), 1, 1);
        QTimer Timer2;
        Timer2.setInterval(20000);
        bool AlarmChecking = false;
        clock->set(QDateTime(Day, QTime(7, 30, 1)));
        Timer2.start();
        Alarms::Timer2Timer(Timer2, AlarmChecking, *qry, FiredAlarms, actions, nullptr);
        QVERIFY(!Timer2.isActive());
        QVERIFY(shown.isEmpty());

        AlarmChecking = true;
        Alarms::Timer2Timer(Timer2, AlarmChecking, *qry, FiredAlarms, actions, nullptr);
        QCOMPARE(shown.size(), 1);
        QVERIFY(Timer2.isActive());
        QCOMPARE(Timer2.interval(), 20000);

        // Checking switched off while a message was open (a database backup, say).
        f->addAlarm(2, QStringLiteral("07:31"), QStringLiteral("later"), QString(), 1, 1);
        qry->close();
        actions.showMessage = [&](const QString&) { AlarmChecking = false; };
        clock->set(QDateTime(Day, QTime(7, 31, 1)));
        Alarms::Timer2Timer(Timer2, AlarmChecking, *qry, FiredAlarms, actions, nullptr);
        QVERIFY(!Timer2.isActive());
    }

    void aDatabaseFailureIsReportedAndChecksGoOn()
    {
        f->addAlarm(1, QStringLiteral("07:30"), QStringLiteral("起床"), QString(), 1, 0);
        ScriptedDialogs dialogs;
        QTimer Timer2;
        bool AlarmChecking = true;
        clock->set(QDateTime(Day, QTime(7, 29)));
        Alarms::Timer2Timer(Timer2, AlarmChecking, *qry, FiredAlarms, actions, nullptr);
        QVERIFY(qry->isOpen());
        // The table goes away under the open query: switching the alarm off fails.
        f->db().exec(QStringLiteral("drop table nzsz"));
        clock->set(QDateTime(Day, QTime(7, 30)));
        Alarms::Timer2Timer(Timer2, AlarmChecking, *qry, FiredAlarms, actions, nullptr);
        QCOMPARE(shown, QStringList{QStringLiteral("起床")});
        QCOMPARE(dialogs.messages().size(), size_t(1));
        QCOMPARE(dialogs.messages().front().caption, QStringLiteral("警告"));
        QVERIFY(!qry->isOpen());
        QVERIFY(Timer2.isActive());
        // Reading the table afresh fails the same way, and is reported again.
        Alarms::Timer2Timer(Timer2, AlarmChecking, *qry, FiredAlarms, actions, nullptr);
        QCOMPARE(dialogs.messages().size(), size_t(2));
        QVERIFY(Timer2.isActive());
    }

    void editorOpenAcrossTheAlarmsMinute()
    {
        f->addAlarm(1, QStringLiteral("07:30"), QStringLiteral("起床"), QString(), 1, 0);
        tickAt(QTime(7, 29, 40)); // the query is open now
        QTimer Timer2;
        Timer2.setInterval(20000);
        bool AlarmChecking = true;
        bool pausedInside = false, closedInside = false;
        whenModal([&](QWidget* w) {
            auto* editor = qobject_cast<AlarmListEditor*>(w);
            if (!editor)
                return;
            pausedInside = !AlarmChecking;
            closedInside = !qry->isOpen();
            clock->set(QDateTime(Day, QTime(7, 30, 10)));
            Alarms::Timer2Timer(Timer2, AlarmChecking, *qry, FiredAlarms, actions, nullptr);
            // The user moves the alarm a minute on and saves.
            editor->sg->setCell(1, 1, QStringLiteral("07:31:00"));
            editor->BitBtn1Click();
        });
        ReminderCommands::runAlarmEditor(nullptr, f->home.path(), AlarmChecking, qry.get(), Timer2);
        QVERIFY(pausedInside);
        QVERIFY(closedInside);
        QVERIFY(shown.isEmpty()); // nothing fired while the editor was open
        QVERIFY(AlarmChecking);
        QVERIFY(Timer2.isActive());
        QCOMPARE(Timer2.interval(), 20000);

        clock->set(QDateTime(Day, QTime(7, 31, 5)));
        Alarms::Timer2Timer(Timer2, AlarmChecking, *qry, FiredAlarms, actions, nullptr);
        QCOMPARE(shown, QStringList{QStringLiteral("起床")});
        QCOMPARE(f->rows(QStringLiteral("nzsz")), QStringList{QStringLiteral("1|07:31|起床||0|0")});
    }

    void leavingTheEditorWithinTheMinuteStillFires()
    {
        f->addAlarm(1, QStringLiteral("07:30"), QStringLiteral("起床"), QString(), 1, 1);
        QTimer Timer2;
        bool AlarmChecking = true;
        clock->set(QDateTime(Day, QTime(7, 30, 2)));
        whenModal([](QWidget* w) {
            if (auto* editor = qobject_cast<AlarmListEditor*>(w))
                editor->BitBtn2Click();
        });
        ReminderCommands::runAlarmEditor(nullptr, QString(), AlarmChecking, qry.get(), Timer2);
        clock->set(QDateTime(Day, QTime(7, 30, 22)));
        Alarms::Timer2Timer(Timer2, AlarmChecking, *qry, FiredAlarms, actions, nullptr);
        QCOMPARE(shown.size(), 1);
    }

    void messageWindow()
    {
        AlarmMessageDialog w;
        QCOMPARE(w.windowTitle(), QStringLiteral("闹钟提示"));
        QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(w.size(), QSize(380, 233));
        QVERIFY(w.Memo1->isReadOnly());
        QCOMPARE(w.Button1->text(), QStringLiteral("确定"));

        // The real message action shows it modally with the message; "确定" closes it.
        QString seen;
        whenModal([&seen](QWidget* m) {
            if (auto* msg = qobject_cast<AlarmMessageDialog*>(m)) {
                seen = msg->Memo1->toPlainText();
                msg->Button1->click();
            }
        });
        Alarms::desktopActions(nullptr).showMessage(QStringLiteral("该开会了"));
        QCOMPARE(seen, QStringLiteral("该开会了"));
    }
};

QTEST_MAIN(TestAlarms)
#include "test_alarms.moc"
