#include "CliCommands.h"
#include "DataGrid.h"
#include "DaySync.h"
#include "Dialogs.h"
#include "NoticeWindow.h"
#include "PgServer.h"
#include "RecordSet.h"
#include "RemoteSession.h"
#include "RemoteWorkLogWindow.h"
#include "RemoteWorker.h"
#include "Scramble.h"
#include "ScriptedDialogs.h"
#include "SyncController.h"
#include "SystemConfigStore.h"
#include "SystemConfigWindow.h"
#include "TestDatabase.h"
#include "TimeSource.h"
#include "WorkLogSync.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTreeWidget>
#include <QtTest>

// The windows and the background runs of the team server, against the
// PostgreSQL server ctest starts.
class TeamServerWindows : public QObject
{
    Q_OBJECT

    std::optional<PgServer> m_server;

    void addDay(LocalDb& db, const QString& day, const QString& text)
    {
        db.exec(QStringLiteral(
                    "insert into gzrz (rq, nd, yf, bz, bz_text, lb, lb2, tb) values (?,?,?,?,?,?,?,0)"),
                {day, day.left(4), day.mid(5, 2), text, text, QStringLiteral("01"), QStringLiteral("0101")});
    }
    // Rows of the day written straight to the server, as other people's programs would.
    void putRemote(const QString& person, const QString& day, const QString& text, const QString& category)
    {
        RemoteSession s(m_server->settings());
        QVERIFY(s.open());
        WorkLogSync::ensureRemoteTable(s);
        SyncDay d{day, day.left(4), day.mid(5, 2), text, category, QString(), QString()};
        WorkLogSync::sendDay(s, {person, QStringLiteral("部门"), QString()}, d);
    }

private slots:
    void initTestCase()
    {
        if (!PgServer::requested())
            QSKIP("no PostgreSQL test server (run through ctest, which starts one)");
        QString why;
        m_server = PgServer::find(&why);
        QVERIFY2(m_server, qPrintable(why));
        const QString error = m_server->freshDatabase(QStringLiteral("windows"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void init()
    {
        RemoteSession s(m_server->settings());
        QVERIFY(s.open());
        s.execSql(QStringLiteral("drop table if exists gzrz"), {}, false, true);
    }

    // Timed runs show each kind of notice at most once per program run; a run
    // from the menu always answers (sent n days, nothing to send, busy, the
    // failure in the error box); the days are marked on this thread as the
    // server confirms them.
    void synchronisationRunsInTheBackground()
    {
        TestDatabase local;
        local.db().exec(QStringLiteral("insert into systemconfig (flag, ip) values ('王五', ?)"),
                        {m_server->settings().server});
        RemoteWorker worker;
        worker.setSettings(m_server->settings());
        SyncController sync(worker);
        sync.setIdentity({QStringLiteral("王五"), QStringLiteral("部"), QStringLiteral("组")});
        QStringList notices, failures;
        connect(&sync, &SyncController::notice, this,
                [&](const QString&, const QString& text) { notices << text; });
        connect(&sync, &SyncController::failed, this, [&](const QString& text) { failures << text; });
        QSignalSpy finished(&sync, &SyncController::finished);

        QVERIFY(sync.start(true));
        QCOMPARE(finished.count(), 1); // nothing to send: no server involved
        QVERIFY(sync.start(true));
        QVERIFY(sync.start(false));
        QVERIFY(sync.start(false));
        QCOMPARE(notices,
                 QStringList(3, SyncController::nothingToSendText())); // timed: once; menu: each time

        addDay(local.db(), QStringLiteral("2026-12-01"), QStringLiteral("写了代码"));
        addDay(local.db(), QStringLiteral("2026-12-02"), QStringLiteral("又写了代码"));
        notices.clear();
        QVERIFY(sync.start(false));
        QVERIFY(sync.isRunning());
        QVERIFY(!sync.start(true));  // refused quietly
        QVERIFY(!sync.start(false)); // refused with a word
        QCOMPARE(notices, QStringList{SyncController::busyText()});
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 5, 20000);
        QCOMPARE(finished.last().first().toBool(), false);
        QCOMPARE(DaySync(local.db()).status(QStringLiteral("2026-12-02")).state, DaySync::State::Sent);
        QCOMPARE(notices, (QStringList{SyncController::busyText(), SyncController::sentText(2)}));

        // A server that is gone: timed runs say it once, a menu run each time.
        notices.clear();
        addDay(local.db(), QStringLiteral("2026-12-03"), QStringLiteral("第三天"));
        RemoteConnection::Settings bad = m_server->settings();
        bad.password = QStringLiteral("wrong");
        worker.setSettings(bad);
        const QString refused = QStringLiteral("远程数据库连接失败:用户名或口令错误");
        for (int run = 0; run < 2; ++run) {
            QVERIFY(sync.start(true));
            QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 6 + run, 20000);
        }
        QCOMPARE(notices, QStringList{refused});
        for (int run = 0; run < 2; ++run) {
            QVERIFY(sync.start(false));
            QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 8 + run, 20000);
        }
        QCOMPARE(notices.size(), 1);
        QCOMPARE(failures.size(), 2);
        QVERIFY2(failures[0].startsWith(refused + QStringLiteral("\n详细信息:")) &&
                     failures[0].contains(QStringLiteral("password authentication failed")),
                 qPrintable(failures[0]));
        QCOMPARE(DaySync(local.db()).status(QStringLiteral("2026-12-03")).state, DaySync::State::Waiting);

        // New settings count from the next run on, without a restart.
        SystemConfig config = SystemConfigStore(local.db()).ensure();
        config.userFlag = QStringLiteral("王五");
        config.department = QStringLiteral("部");
        const RemoteConnection::Settings good = m_server->settings();
        config.server = good.server;
        config.port = good.port;
        config.kind = good.kind;
        config.database = good.database;
        config.user = good.user;
        config.password = good.password;
        sync.applyConfig(config);
        QVERIFY(sync.start(false));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 10, 20000);
        QCOMPARE(notices.last(), SyncController::sentText(1));
        QCOMPARE(DaySync(local.db()).status(QStringLiteral("2026-12-03")).state, DaySync::State::Sent);
    }

    // Under the default flag (or none) no day goes out: a timed run says where
    // to set it once per program run, a menu run every time.
    void noDayGoesOutUnderTheDefaultFlag()
    {
        TestDatabase local;
        addDay(local.db(), QStringLiteral("2026-12-01"), QStringLiteral("内容"));
        RemoteWorker worker;
        SyncController sync(worker);
        SystemConfig config = SystemConfigStore(local.db()).ensure();
        QCOMPARE(config.userFlag, QStringLiteral("kqt")); // as a new program home has it
        const RemoteConnection::Settings good = m_server->settings();
        config.server = good.server;
        config.port = good.port;
        config.kind = good.kind;
        config.database = good.database;
        config.user = good.user;
        config.password = good.password;
        SystemConfigStore(local.db()).save(config); // days wait only where a server is named
        sync.applyConfig(config);
        QStringList notices, failures;
        connect(&sync, &SyncController::notice, this,
                [&](const QString&, const QString& text) { notices << text; });
        connect(&sync, &SyncController::failed, this, [&](const QString& text) { failures << text; });
        for (bool timed : {true, true, false, false})
            QVERIFY(sync.start(timed));
        QCOMPARE(notices.size(), 1);
        QCOMPARE(failures.size(), 2);
        for (const QString& said : notices + failures)
            QVERIFY2(said.contains(QStringLiteral("系统参数设置")) &&
                         said.contains(QStringLiteral("唯一标识")),
                     qPrintable(said));
        QCOMPARE(DaySync(local.db()).status(QStringLiteral("2026-12-01")).state, DaySync::State::Waiting);
        RemoteSession s(m_server->settings());
        QVERIFY(s.open());
        QVERIFY(!s.tableExists(QStringLiteral("gzrz"))); // the server never heard of it
    }

    // A server that stops answering after the login (its process stopped: the
    // connection stays open, nothing comes back): the run is abandoned after
    // its bound, the user told once, the timer armed again, and the next run
    // works on a new connection. The viewer, on its own worker, meanwhile loads.
    void aServerThatHangsAfterLoginIsAbandoned()
    {
        TestDatabase local;
        RemoteWorker worker;
        worker.setSettings(m_server->settings());
        SyncController sync(worker);
        sync.setIdentity({QStringLiteral("孙七"), QStringLiteral("部"), QString()});
        sync.setStallLimit(2000);
        {
            // Days wait only where the system parameters name a server.
            SystemConfigStore store(local.db());
            SystemConfig named = store.ensure();
            named.server = m_server->settings().server;
            store.save(named);
        }
        QStringList notices;
        connect(&sync, &SyncController::notice, this,
                [&](const QString&, const QString& text) { notices << text; });
        QSignalSpy finished(&sync, &SyncController::finished);
        addDay(local.db(), QStringLiteral("2026-12-01"), QStringLiteral("第一天"));
        QVERIFY(sync.start(true));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
        QCOMPARE(DaySync(local.db()).status(QStringLiteral("2026-12-01")).state, DaySync::State::Sent);
        QCOMPARE(notices, QStringList{SyncController::doneText()});
        notices.clear();

        // The run's connection stays open between runs: its server process is stopped.
        RemoteSession admin(m_server->settings());
        QVERIFY(admin.open());
        const QList<qint64> stuck = m_server->backends(admin);
        QCOMPARE(stuck.size(), 1);
        PgServer::Frozen frozen;
        QVERIFY(frozen.freeze(stuck));
        addDay(local.db(), QStringLiteral("2026-12-02"), QStringLiteral("第二天"));
        sync.startTimedRuns();
        QElapsedTimer took;
        took.start();
        sync.runTimed();
        QVERIFY(sync.isRunning());

        // Meanwhile the viewer, on a worker of its own, is not held up.
        RemoteWorker viewerWorker;
        viewerWorker.setSettings(m_server->settings());
        RemoteWorkLogWindow viewer(viewerWorker);
        viewer.start();
        QTRY_VERIFY_WITH_TIMEOUT(!viewer.isBusy() && viewer.tree()->topLevelItemCount() == 1, 20000);
        QVERIFY(sync.isRunning());

        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 20000);
        const qint64 elapsed = took.elapsed();
        QVERIFY2(elapsed >= 2000 && elapsed < 8000, qPrintable(QString::number(elapsed)));
        QCOMPARE(notices, QStringList{WorkLogSync::stalledText(2)});
        QVERIFY(sync.timer().isActive()); // armed again
        QCOMPARE(sync.timer().interval(), SyncController::Period);
        QCOMPARE(DaySync(local.db()).status(QStringLiteral("2026-12-02")).state, DaySync::State::Waiting);

        // The next run goes out on a new connection while the old one still hangs.
        QVERIFY(sync.start(false));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 3, 20000);
        QCOMPARE(notices.last(), SyncController::sentText(1));
        QCOMPARE(DaySync(local.db()).status(QStringLiteral("2026-12-02")).state, DaySync::State::Sent);
        frozen.thaw();
        sync.stopTimedRuns();
    }

    // The timer of the timed runs belongs to the controller: a minute after
    // they are switched on, then a period after each timed run ended; a run
    // from the menu does not arm it, and once switched off nothing arms it again.
    void timedRunsArmTheirTimerAgain()
    {
        TestDatabase local;
        RemoteWorker worker;
        worker.setSettings(m_server->settings());
        SyncController sync(worker);
        sync.setIdentity({QStringLiteral("赵六"), QStringLiteral("部"), QString()});
        QSignalSpy finished(&sync, &SyncController::finished);
        QTimer& timer = sync.timer();
        QCOMPARE(timer.objectName(), QStringLiteral("Timer3"));
        QVERIFY(!timer.isActive());

        sync.startTimedRuns();
        QVERIFY(timer.isActive());
        QCOMPARE(timer.interval(), SyncController::FirstInterval);
        QCOMPARE(SyncController::FirstInterval, 60000);
        QCOMPARE(SyncController::Period, 300000);

        timer.start(1); // its tick, sooner: nothing to send, so the run ends at once
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(timer.isActive());
        QCOMPARE(timer.interval(), SyncController::Period);

        timer.stop();
        QVERIFY(sync.start(false));
        QCOMPARE(finished.count(), 2);
        QVERIFY(!timer.isActive());

        // A timed run under way when the timed runs are switched off stays off.
        addDay(local.db(), QStringLiteral("2026-12-01"), QStringLiteral("内容"));
        sync.startTimedRuns();
        sync.runTimed();
        QVERIFY(sync.isRunning());
        QVERIFY(!timer.isActive());
        sync.runTimed(); // a tick meanwhile: another period later
        QVERIFY(timer.isActive());
        QCOMPARE(timer.interval(), SyncController::Period);
        sync.stopTimedRuns();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 3, 20000);
        QVERIFY(!timer.isActive());
        QCOMPARE(DaySync(local.db()).status(QStringLiteral("2026-12-01")).state, DaySync::State::Sent);
    }

    // A port that accepts and never answers: the GUI thread keeps running its
    // timers and the run ends with the connection notice after the login timeout.
    void aSilentServerNeverStopsTheClock()
    {
        TestDatabase local;
        addDay(local.db(), QStringLiteral("2026-12-01"), QStringLiteral("内容"));
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        RemoteConnection::Settings s = m_server->settings();
        s.port = silent.serverPort();
        s.loginTimeoutSeconds = 2;
        RemoteWorker worker;
        worker.setSettings(s);
        SyncController sync(worker);
        QStringList notices;
        connect(&sync, &SyncController::notice, this,
                [&](const QString&, const QString& text) { notices << text; });
        sync.setIdentity({QStringLiteral("周八"), QStringLiteral("部"), QString()});
        QSignalSpy finished(&sync, &SyncController::finished);

        QTimer tick;
        tick.setInterval(20);
        int ticks = 0;
        qint64 longestGap = 0;
        QElapsedTimer gap;
        gap.start();
        connect(&tick, &QTimer::timeout, this, [&] {
            ++ticks;
            longestGap = qMax(longestGap, gap.restart());
        });
        tick.start();
        QElapsedTimer started;
        started.start();
        QVERIFY(sync.start(true));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
        QVERIFY(started.elapsed() >= 1500);
        QVERIFY2(ticks > 30, qPrintable(QString::number(ticks)));
        QCOMPARE(notices, QStringList{QStringLiteral("远程数据库连接失败:服务器无响应")});
        qInfo() << "longest gap between clock ticks during a silent connect:" << longestGap << "ms";
    }

    // Closing while a connect is pending returns at once.
    void closingLeavesAPendingConnectBehind()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        RemoteConnection::Settings s = m_server->settings();
        s.port = silent.serverPort();
        s.loginTimeoutSeconds = 3;
        auto worker = std::make_unique<RemoteWorker>();
        worker->setSettings(s);
        worker->submit([](RemoteSession& session, const std::atomic<bool>&) { session.open(); });
        QTest::qWait(100);
        QElapsedTimer t;
        t.start();
        worker.reset();
        QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
    }

    void viewerOpensOnTheNewestDayAndSearches()
    {
        TestDatabase local;
        TimeSource::Fixed clock(QDateTime(QDate(2026, 12, 10), QTime(9, 0)));
        putRemote(QStringLiteral("zhang"), QStringLiteral("2025-03-04"), QStringLiteral("旧年"),
                  QStringLiteral("正常上班"));
        putRemote(QStringLiteral("zhang"), QStringLiteral("2026-12-08"), QStringLiteral("100% 完成"),
                  QStringLiteral("正常上班"));
        putRemote(QStringLiteral("li"), QStringLiteral("2026-12-08"), QStringLiteral("请假"),
                  QStringLiteral("请假"));
        putRemote(QStringLiteral("li"), QStringLiteral("2026-12-01"), QStringLiteral("1000 完成 O'Brien"),
                  QStringLiteral("正常上班"));

        RemoteWorker worker;
        worker.setSettings(m_server->settings());
        RemoteWorkLogWindow w(worker);
        QCOMPARE(w.objectName(), QStringLiteral("Tf_gzrz_look"));
        w.start();
        QTRY_VERIFY_WITH_TIMEOUT(!w.isBusy() && w.tree()->topLevelItemCount() == 2, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!w.isBusy(), 20000);
        QTreeWidgetItem* day = w.tree()->currentItem();
        QVERIFY(day);
        QCOMPARE(day->text(0), QStringLiteral("08"));
        QCOMPARE(day->parent()->text(0), QStringLiteral("12"));
        QCOMPARE(day->childCount(), 2);
        QCOMPARE(day->child(0)->text(0), QStringLiteral("li")); // each person once, in name order
        QCOMPARE(day->child(1)->text(0), QStringLiteral("zhang"));

        w.selectNode(day->child(0));
        QTRY_VERIFY_WITH_TIMEOUT(!w.isBusy(), 20000);
        QCOMPARE(w.memo()->toPlainText(), QStringLiteral("请假"));
        QCOMPARE(w.statusBar()->text(), QStringLiteral("请假"));

        QCOMPARE(w.categoryBox()->count(), 2);
        struct Case
        {
            QString keyword, name;
            QStringList expected;
        };
        const Case cases[] = {
            {QString(),
             QString(),
             {"li 2026-12-01", "li 2026-12-08", "zhang 2025-03-04", "zhang 2026-12-08"}},
            {QStringLiteral(" 100% "), QString(), {"zhang 2026-12-08"}}, // "%" is a literal
            {QStringLiteral("O'Brien"), QString(), {"li 2026-12-01"}},
            {QString(), QStringLiteral("zhan"), {}}, // the name matches exactly
            {QString(), QStringLiteral("zhang"), {"zhang 2025-03-04", "zhang 2026-12-08"}},
        };
        for (const Case& c : cases) {
            w.keywordEdit()->setText(c.keyword);
            w.nameEdit()->setText(c.name);
            w.search();
            QTRY_VERIFY_WITH_TIMEOUT(!w.isBusy(), 20000);
            QStringList got;
            for (const QVariantMap& r : w.reportRows())
                got << r.value(QStringLiteral("xm")).toString() + QLatin1Char(' ') +
                           r.value(QStringLiteral("rq")).toString();
            QCOMPARE(got, c.expected);
            QCOMPARE(w.keywordEdit()->text(), c.keyword.trimmed());
            QCOMPARE(w.resultGrid()->footerText(w.resultGrid()->findColumn(QStringLiteral("rq"))),
                     QStringLiteral("共%1条").arg(c.expected.size()));
        }
        w.nameEdit()->clear();
        w.fromCheck()->setChecked(true); // 2026-12-03 ..
        w.toCheck()->setChecked(true);   // .. 2026-12-10
        w.categoryCheck()->setChecked(true);
        w.categoryBox()->setCurrentText(QStringLiteral("请假"));
        w.search();
        QTRY_VERIFY_WITH_TIMEOUT(!w.isBusy(), 20000);
        QCOMPARE(w.reportRows().size(), 1);
        QCOMPARE(w.memo()->toPlainText(), QStringLiteral("请假"));

        QString printed;
        int rows = -1;
        QStringList fields;
        w.reportRunner = [&](QWidget*, const QString& file, const ReportData& d) {
            printed = file;
            rows = int(d.rows.size());
            fields = d.fields;
        };
        w.printReport();
        QVERIFY(printed.endsWith(QStringLiteral("/总报表.rmf")));
        QCOMPARE(rows, 1);
        QCOMPARE(fields, (QStringList{"nd", "yf", "bm", "fz", "xm", "rq", "lb", "bz"}));
    }

    void viewerShowsTheConnectionError()
    {
        TestDatabase local;
        RemoteWorker worker;
        RemoteConnection::Settings bad = m_server->settings();
        bad.database = QStringLiteral("no_such_database");
        worker.setSettings(bad);
        RemoteWorkLogWindow w(worker);
        w.start();
        QTRY_VERIFY_WITH_TIMEOUT(!w.isBusy(), 20000);
        QCOMPARE(w.statusBar()->text(), QStringLiteral("远程数据库连接失败:数据库不存在"));
        QVERIFY(w.memo()->toPlainText().contains(QStringLiteral("no_such_database")));
    }

    // Against a server that does not answer: "正在连接..." at once; the
    // statements queued with the opening share its one connect; a failed search
    // does not leave the list frozen; each new click tries once more.
    void viewerConnectsOncePerAction()
    {
        TestDatabase local;
        QTcpServer silent; // accepts through the kernel's backlog, never answers
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        int connects = 0;
        connect(&silent, &QTcpServer::newConnection, this, [&] {
            while (QTcpSocket* c = silent.nextPendingConnection()) {
                ++connects;
                c->setParent(&silent);
            }
        });
        RemoteConnection::Settings s = m_server->settings();
        s.port = silent.serverPort();
        s.loginTimeoutSeconds = 2;
        RemoteWorker worker;
        worker.setSettings(s);
        RemoteWorkLogWindow w(worker);
        w.show();
        QCOMPARE(w.statusBar()->text(), RemoteWorkLogWindow::connectingText());
        QElapsedTimer took;
        took.start();
        QTRY_VERIFY_WITH_TIMEOUT(!w.isBusy(), 20000);
        QVERIFY2(took.elapsed() < 3500, qPrintable(QString::number(took.elapsed()))); // one login timeout
        QCOMPARE(connects, 1);
        QCOMPARE(w.statusBar()->text(), QStringLiteral("远程数据库连接失败:服务器无响应"));

        w.tabs()->setCurrentIndex(1);
        w.search();
        QTRY_VERIFY_WITH_TIMEOUT(!w.isBusy(), 20000);
        QCOMPARE(connects, 2);
        QCOMPARE(w.statusBar()->text(), QStringLiteral("远程数据库连接失败:服务器无响应"));
        // The list answers again: showing the (empty) result clears the failure.
        w.tabs()->setCurrentIndex(0);
        w.tabs()->setCurrentIndex(1);
        QCOMPARE(w.memo()->toPlainText(), QString());
        w.close();
    }

    void systemConfigWindowSavesOrDrops()
    {
        TestDatabase local;
        ScriptedDialogs dialogs;
        {
            SystemConfigWindow w;
            w.load();
            QCOMPARE(w.userFlagEdit()->text(), QStringLiteral("kqt"));
            QCOMPARE(w.daysBox()->value(), 1);
            QCOMPARE(w.passwordEdit()->echoMode(), QLineEdit::Password);
            w.userFlagEdit()->setText(QStringLiteral("丢掉"));
            w.reject(); // "退出"
        }
        QCOMPARE(SystemConfigStore(local.db()).ensure().userFlag, QStringLiteral("kqt"));
        {
            SystemConfigWindow w;
            w.load();
            w.daysBox()->setValue(5000); // the box holds 0..999
            w.kindBox()->setCurrentIndex(1);
            w.portBox()->setValue(5433);
            w.serverEdit()->setText(QStringLiteral("[::1]"));
            w.autoSyncBox()->setChecked(true);
            w.save(); // "存盘": an empty password is stored scrambled too
            QCOMPARE(w.result(), int(QDialog::Accepted));
        }
        const QString stored =
            local.db().scalar(QStringLiteral("select password from systemconfig")).toString();
        QVERIFY(!stored.isEmpty());
        QCOMPARE(unscrambleText(stored), QString());
        const SystemConfig c = SystemConfigStore(local.db()).ensure();
        QCOMPARE(c.days, 999);
        QCOMPARE(c.kind, RemoteConnection::ServerKind::PostgreSql);
        QCOMPARE(c.port, 5433);
        QCOMPARE(c.server, QStringLiteral("[::1]"));
        QVERIFY(c.autoSync);
        QVERIFY(dialogs.messages().empty());
    }

    // The flag, department and group stop at what the server's columns hold:
    // the boxes at its character count, "存盘" at its bytes (a Chinese
    // character takes 2 in SQL Server's Chinese code page), with a message
    // that names the field. The window says what the flag is for.
    void systemConfigRefusesWhatTheServerCannotHold()
    {
        TestDatabase local;
        ScriptedDialogs dialogs;
        SystemConfigWindow w;
        w.show();
        QVERIFY(w.flagHint()->isVisible());
        QVERIFY(w.flagHint()->text().contains(QStringLiteral("每人必须不同")));
        QVERIFY(w.flagHint()->text().contains(QStringLiteral("\"kqt\"")));

        w.userFlagEdit()->clear();
        QTest::keyClicks(w.userFlagEdit(), QString(25, QLatin1Char('a')));
        QCOMPARE(w.userFlagEdit()->text(), QString(20, QLatin1Char('a')));
        w.departmentEdit()->clear();
        QTest::keyClicks(w.departmentEdit(), QString(45, QLatin1Char('d')));
        QCOMPARE(w.departmentEdit()->text().size(), 40);

        struct Case
        {
            QLineEdit* box;
            QString text, message;
        };
        const Case cases[] = {
            {w.userFlagEdit(), QString(11, QChar(0x5F20)),
             QStringLiteral("唯一标识太长(最多20个字符,一个汉字算2个)")},
            {w.departmentEdit(), QString(21, QChar(0x90E8)),
             QStringLiteral("所在部门太长(最多40个字符,一个汉字算2个)")},
            {w.groupEdit(), QString(21, QChar(0x7EC4)),
             QStringLiteral("所属小组太长(最多40个字符,一个汉字算2个)")},
        };
        for (const Case& c : cases) {
            w.userFlagEdit()->setText(QStringLiteral("张三"));
            w.departmentEdit()->setText(QStringLiteral("研发部"));
            w.groupEdit()->setText(QString());
            c.box->setText(c.text);
            w.save();
            QVERIFY(w.isVisible()); // stays open
            QVERIFY(!dialogs.messages().empty());
            QCOMPARE(dialogs.messages().back().text, c.message);
        }
        QCOMPARE(SystemConfigStore(local.db()).ensure().userFlag, QStringLiteral("kqt")); // nothing written
        w.groupEdit()->setText(QString(20, QChar(0x7EC4)));
        w.userFlagEdit()->setText(QString(10, QChar(0x5F20)));
        w.departmentEdit()->setText(QStringLiteral("研发部"));
        w.save();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(SystemConfigStore(local.db()).ensure().userFlag, QString(10, QChar(0x5F20)));
    }

    // "quillmesa config" and "quillmesa sync" on the same program home.
    void commandLine()
    {
        TestDatabase local;
        auto cli = [](const QStringList& args, const QString& input, QString* output = nullptr) {
            QString inText = input, outText, errText;
            QTextStream in(&inText), out(&outText), err(&errText);
            const int rc = Cli::run(args, in, out, err);
            out.flush();
            err.flush();
            if (output)
                *output = outText + errText;
            return rc;
        };
        // A new program home's flag is the default one: nothing is sent, and
        // the command says where to set it.
        addDay(local.db(), QStringLiteral("2026-11-30"), QStringLiteral("默认标识"));
        QString refused;
        QCOMPARE(cli({"sync"}, QString(), &refused), 1);
        QVERIFY2(refused.contains(QStringLiteral("系统参数设置")), qPrintable(refused));
        // Texts the server's columns cannot hold are refused and change nothing.
        const QStringList tooLongs{QStringLiteral("flag=") + QString(21, QLatin1Char('a')),
                                   QStringLiteral("flag=") + QString(11, QChar(0x5F20)),
                                   QStringLiteral("department=") + QString(21, QChar(0x90E8)),
                                   QStringLiteral("group=") + QString(41, QLatin1Char('g'))};
        for (const QString& tooLong : tooLongs) {
            QString said;
            QCOMPARE(cli({"config", tooLong}, QString(), &said), 2);
            QVERIFY2(said.contains(QStringLiteral("太长")), qPrintable(said));
        }
        QCOMPARE(SystemConfigStore(local.db()).ensure().userFlag, QStringLiteral("kqt"));

        const QString port = QString::number(m_server->port);
        QCOMPARE(cli({"config", "kind=postgresql", "server=" + m_server->host, "port=" + port,
                      "database=" + m_server->database, "user=" + m_server->user, "password=-", "flag=cli",
                      "department=测试", "autosync=1"},
                     m_server->password + QStringLiteral("\n")),
                 0);
        // Bad keys and values change nothing.
        for (const QString& bad :
             {QStringLiteral("kind=oracle"), QStringLiteral("days=-1"), QStringLiteral("autosync=2"),
              QStringLiteral("port=70000"), QStringLiteral("colour=red")})
            QVERIFY2(cli({"config", "flag=changed", bad}, QString()) != 0, qPrintable(bad));
        QString shown;
        QCOMPARE(cli({"config"}, QString(), &shown), 0);
        QVERIFY2(shown.contains(QStringLiteral("flag=cli\n")) &&
                     shown.contains(QStringLiteral("kind=postgresql\n")) &&
                     shown.contains(QStringLiteral("password=(set)\n")) &&
                     !shown.contains(m_server->password),
                 qPrintable(shown));

        addDay(local.db(), QStringLiteral("2026-12-01"), QStringLiteral("命令行"));
        QString said;
        QCOMPARE(cli({"sync"}, QString(), &said), 0);
        QVERIFY2(said.contains(QStringLiteral("sent: 2")), qPrintable(said));
        QCOMPARE(cli({"config", "password=wrong"}, QString()), 0);
        addDay(local.db(), QStringLiteral("2026-12-02"), QStringLiteral("第二天"));
        QVERIFY(cli({"sync"}, QString(), &said) != 0);
        QVERIFY2(
            said.contains(QStringLiteral("quillmesa sync: 远程数据库连接失败:用户名或口令错误\n  详细信息:")),
            qPrintable(said));
    }

    void noticeRestsAtTheWorkAreasCorner()
    {
        QCOMPARE(NoticeWindow::restingPlace(QRect(0, 0, 1920, 1040)), QRect(1720, 940, 200, 100));
        NoticeWindow* first = NoticeWindow::showNotice(QStringLiteral("提示"), QStringLiteral("一"));
        QPointer<NoticeWindow> firstAlive(first);
        NoticeWindow* second = NoticeWindow::showNotice(QStringLiteral("提示"), QStringLiteral("二"));
        QTRY_VERIFY(!firstAlive); // the older one closed
        QCOMPARE(NoticeWindow::current(), second);
        QCOMPARE(second->text(), QStringLiteral("二"));
        QCOMPARE(second->size(), QSize(200, 100));
        second->close();
        // Where to set the flag does not fit 100 pixels: the notice grows to show all of it.
        NoticeWindow* longer =
            NoticeWindow::showNotice(QStringLiteral("提示"), SystemConfig::userFlagProblem(QString()));
        QCOMPARE(longer->width(), 200);
        QVERIFY(longer->height() > 100);
        QVERIFY(longer->findChildren<QLabel*>().last()->height() >=
                longer->findChildren<QLabel*>().last()->heightForWidth(
                    longer->findChildren<QLabel*>().last()->width()));
        longer->close();
    }
};

QTEST_MAIN(TeamServerWindows)
#include "test_team_server_windows.moc"
