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

    // Notices at most once per kind for the program's run; the days are marked
    // on this thread as the server confirms them; a second run meanwhile is refused.
    void synchronisationRunsInTheBackground()
    {
        TestDatabase local;
        local.db().exec(QStringLiteral("insert into systemconfig (flag, ip) values ('王五', ?)"),
                        {m_server->settings().server});
        RemoteWorker worker;
        worker.setSettings(m_server->settings());
        SyncController sync(worker);
        sync.setIdentity({QStringLiteral("王五"), QStringLiteral("部"), QStringLiteral("组")});
        QStringList notices;
        connect(&sync, &SyncController::notice, this,
                [&](const QString&, const QString& text) { notices << text; });
        QSignalSpy finished(&sync, &SyncController::finished);

        QVERIFY(sync.start(true));
        QCOMPARE(finished.count(), 1); // nothing to send: no server involved
        QVERIFY(sync.start(false));
        QCOMPARE(notices, QStringList{SyncController::nothingToSendText()});

        addDay(local.db(), QStringLiteral("2026-12-01"), QStringLiteral("写了代码"));
        addDay(local.db(), QStringLiteral("2026-12-02"), QStringLiteral("又写了代码"));
        QVERIFY(sync.start(false));
        QVERIFY(sync.isRunning());
        QVERIFY(!sync.start(true)); // refused quietly
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 3, 20000);
        QCOMPARE(finished.last().first().toBool(), false);
        QCOMPARE(DaySync(local.db()).status(QStringLiteral("2026-12-02")).state, DaySync::State::Sent);
        QCOMPARE(notices.size(), 1); // "数据成功同步!" is of the kind already shown

        // A server that is gone: the connection notice once, then never again.
        addDay(local.db(), QStringLiteral("2026-12-03"), QStringLiteral("第三天"));
        RemoteConnection::Settings bad = m_server->settings();
        bad.password = QStringLiteral("wrong");
        worker.setSettings(bad);
        QVERIFY(sync.start(true));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 4, 20000);
        QVERIFY(sync.start(true));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 5, 20000);
        QCOMPARE(notices,
                 (QStringList{SyncController::nothingToSendText(), SyncController::connectFailedText()}));
        QCOMPARE(DaySync(local.db()).status(QStringLiteral("2026-12-03")).state, DaySync::State::Waiting);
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
        QCOMPARE(notices, QStringList{SyncController::connectFailedText()});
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
        QVERIFY2(w.statusBar()->text().startsWith(QStringLiteral("远程数据库连接失败!")),
                 qPrintable(w.statusBar()->text()));
        QVERIFY(w.memo()->toPlainText().contains(QStringLiteral("no_such_database")));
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
        QVERIFY2(said.contains(QStringLiteral("sent: 1")), qPrintable(said));
        QCOMPARE(cli({"config", "password=wrong"}, QString()), 0);
        addDay(local.db(), QStringLiteral("2026-12-02"), QStringLiteral("第二天"));
        QVERIFY(cli({"sync"}, QString(), &said) != 0);
        QVERIFY2(said.contains(QStringLiteral("远程数据库连接失败")), qPrintable(said));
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
    }
};

QTEST_MAIN(TeamServerWindows)
#include "test_team_server_windows.moc"
