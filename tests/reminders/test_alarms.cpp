// The 20-second alarm check at fixed times of day and the checker that runs
// it on its timer.
#include "AlarmChecker.h"
#include "Alarms.h"
#include "ReminderDb.h"
#include "TimeSource.h"

#include <QFile>
#include <QTimer>
#include <QtTest>

namespace {
const QDate Day(2026, 12, 9);
} // namespace

class TestAlarms : public QObject
{
    Q_OBJECT

    std::unique_ptr<ReminderDb> f;
    std::unique_ptr<TimeSource::Fixed> clock;
    std::unique_ptr<AlarmChecker> checker;
    QStringList opened, shown, failures;
    // What showing a message does; recording it unless a test says otherwise.
    std::function<void(const QString&)> onMessage;

    QStringList tickAt(const QTime& t, const QDate& d = Day)
    {
        clock->set(QDateTime(d, t));
        return checker->checkNow();
    }
    // The stored enabled flag of alarm number.
    QString enabledFlag(int number)
    {
        return f->db().scalar(QStringLiteral("select sybj from nzsz where xh=?"), {number}).toString();
    }

private slots:
    void init()
    {
        f = std::make_unique<ReminderDb>();
        clock = std::make_unique<TimeSource::Fixed>(QDateTime(Day, QTime(7, 0)));
        opened.clear();
        shown.clear();
        failures.clear();
        onMessage = [this](const QString& message) { shown << message; };
        Alarms::Actions actions;
        actions.openFile = [this](const QString& file) { opened << file; };
        actions.showMessage = [this](const QString& message) { onMessage(message); };
        actions.showFailure = [this](const QString& failure) { failures << failure; };
        checker = std::make_unique<AlarmChecker>([this] { return &f->db(); }, actions);
    }
    void cleanup()
    {
        checker.reset();
        clock.reset();
        f.reset();
    }

    void firesOnceInTheFirstTickOfItsMinute_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("就1次") << 0;
        QTest::newRow("每天") << 1;
    }
    void firesOnceInTheFirstTickOfItsMinute()
    {
        QFETCH(int, kind);
        f->addAlarm(1, QStringLiteral("07:30"), QStringLiteral("起床"), QString(), 1, kind);
        QCOMPARE(tickAt(QTime(7, 29, 50)), QStringList());
        const QString key = QStringLiteral("2026120907:30\x1f起床\x1f");
        QCOMPARE(tickAt(QTime(7, 30, 10)), QStringList{key});
        QCOMPARE(tickAt(QTime(7, 30, 30)), QStringList());
        QCOMPARE(tickAt(QTime(7, 30, 50)), QStringList());
        QCOMPARE(tickAt(QTime(7, 31, 10)), QStringList());
        QCOMPARE(shown, QStringList{QStringLiteral("起床")});
        QCOMPARE(checker->firedKeys(), QStringList{key});
        QCOMPARE(enabledFlag(1), kind == 0 ? QStringLiteral("0") : QStringLiteral("1"));

        // The next day, on the query kept open and on one read afresh.
        const bool again = kind == 1;
        QCOMPARE(tickAt(QTime(7, 30, 5), Day.addDays(1)).isEmpty(), !again);
        checker->closeQuery();
        QCOMPARE(tickAt(QTime(7, 30, 5), Day.addDays(2)).isEmpty(), !again);
        QCOMPARE(shown.size(), again ? 3 : 1);
    }

    void everyAlarmOfTheMinuteFires()
    {
        // More alarms in one minute than checks in a minute: all fire at the
        // first check, one message after another; an identical copy of a row
        // fires only once; once-only alarms are switched off even when the
        // table was read afresh while a message was shown.
        const QStringList names{"A", "B", "C", "D", "E"};
        for (int i = 0; i < names.size(); ++i)
            f->addAlarm(i + 1, QStringLiteral("08:00"), names[i], QString(), 1, i % 2);
        f->addAlarm(6, QStringLiteral("08:00"), QStringLiteral("E"), QString(), 1, 0);
        f->addAlarm(7, QStringLiteral("08:01"), QStringLiteral("F"), QString(), 1, 1);
        onMessage = [this](const QString& message) {
            shown << message;
            checker->closeQuery(); // as the alarm editor opened meanwhile would
        };
        QCOMPARE(tickAt(QTime(8, 0, 5)).size(), 5);
        QCOMPARE(shown, names);
        QCOMPARE(tickAt(QTime(8, 0, 25)), QStringList());
        tickAt(QTime(8, 1, 5));
        QCOMPARE(shown.size(), 6);
        QCOMPARE(f->db().scalar(QStringLiteral("select count(*) from nzsz where sybj=0")).toInt(), 3);
        QCOMPARE(enabledFlag(1), QStringLiteral("0"));
        QCOMPARE(enabledFlag(2), QStringLiteral("1"));
        QCOMPARE(enabledFlag(5), QStringLiteral("0"));
    }

    void filesAndMessages_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("file, no message") << "EXISTING" << QString() << true << QStringList();
        QTest::newRow("file padded with blanks") << "  EXISTING  "
                                                 << "闹钟" << true << QStringList{"闹钟"};
        QTest::newRow("missing file") << "/no/such/file.wav"
                                      << "闹钟" << false << QStringList{"闹钟"};
        QTest::newRow("message of blanks") << QString() << "   " << false << QStringList();
        QTest::newRow("message trimmed") << QString() << "  it's 'time' \n"
                                         << false << QStringList{"it's 'time'"};
    }
    void filesAndMessages()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        QFETCH(bool, opens);
        QFETCH(QStringList, messages);
        const QString existing = f->home.path(QStringLiteral("ring.wav"));
        QFile ring(existing);
        QVERIFY(ring.open(QIODevice::WriteOnly));
        ring.close();
        file.replace(QStringLiteral("EXISTING"), existing);
        f->addAlarm(1, QStringLiteral("07:30"), message, file, 1, 0);

        QVERIFY(tickAt(QTime(7, 30)).value(0).startsWith(QStringLiteral("2026120907:30\x1f")));
        QCOMPARE(opened, opens ? QStringList{existing} : QStringList());
        QCOMPARE(shown, messages);
        QCOMPARE(enabledFlag(1), QStringLiteral("0")); // fired, whatever it had to show
    }

    void theTimerRunsOnlyWhileCheckingIsOn()
    {
        f->addAlarm(1, QStringLiteral("07:30"), QStringLiteral("起床"), QString(), 1, 1);
        QTimer& timer = checker->timer();
        QCOMPARE(timer.objectName(), QStringLiteral("Timer2"));
        checker->stop();
        clock->set(QDateTime(Day, QTime(7, 30, 1)));
        timer.start();
        checker->checkNow();
        QVERIFY(!timer.isActive());
        QVERIFY(shown.isEmpty());

        checker->start();
        QVERIFY(checker->isChecking());
        checker->checkNow();
        QCOMPARE(shown.size(), 1);
        QVERIFY(timer.isActive());
        QCOMPARE(timer.interval(), 20000);

        // Checking switched off while a message was open (the program ending, say).
        f->addAlarm(2, QStringLiteral("07:31"), QStringLiteral("later"), QString(), 1, 1);
        checker->closeQuery();
        onMessage = [this](const QString&) { checker->stop(); };
        clock->set(QDateTime(Day, QTime(7, 31, 1)));
        QVERIFY(!checker->checkNow().isEmpty());
        QVERIFY(!timer.isActive());
    }

    void aDatabaseFailureIsReportedAndChecksGoOn()
    {
        f->addAlarm(1, QStringLiteral("07:30"), QStringLiteral("起床"), QString(), 1, 0);
        const QTimer& timer = checker->timer();
        tickAt(QTime(7, 29));
        QVERIFY(checker->isQueryOpen());
        // The table goes away under the open query: switching the alarm off fails.
        f->db().exec(QStringLiteral("drop table nzsz"));
        tickAt(QTime(7, 30));
        QCOMPARE(shown, QStringList{QStringLiteral("起床")});
        QCOMPARE(failures.size(), 1);
        QVERIFY(!checker->isQueryOpen());
        QVERIFY(timer.isActive());
        // Reading the table afresh fails the same way: not reported every 20 seconds.
        checker->checkNow();
        checker->checkNow();
        QCOMPARE(failures.size(), 1);
        QVERIFY(timer.isActive());
        // Once a check succeeds, the next failure is reported again.
        f->db().exec(QStringLiteral(
            "create table nzsz(xh integer, sj text, xx text, fn text, sybj integer, xxlx integer)"));
        checker->checkNow();
        f->db().exec(QStringLiteral("drop table nzsz"));
        checker->closeQuery();
        checker->checkNow();
        checker->checkNow();
        QCOMPARE(failures.size(), 2);
    }
};

QTEST_MAIN(TestAlarms)
#include "test_alarms.moc"
