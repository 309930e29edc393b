/*
 * Tests ClockWindow and ProgramEntry inside one process. ScriptedDialogs records message boxes and
 * supplies answers, and ModalRunner::Scoped intercepts modal dialogs so they are inspected and
 * answered rather than shown. init gives each test a fresh TestHome. Tests that need a database
 * call connectDb, and cleanup drops everything in reverse order. TimeSource::Fixed pins the
 * current time, so the start-up step's work-log rows and the alarm checks are predictable. The
 * last test runs the built QVDESKTOP_PATH and QUILLMESA_PATH programs through QProcess with XDG
 * directories and HOME moved into a temporary folder.
 */
#include "AlarmChecker.h"
#include "AlarmListEditor.h"
#include "AlarmMessageDialog.h"
#include "AnalogClock.h"
#include "ClockWindow.h"
#include "DataModule.h"
#include "DaySync.h"
#include "Dialogs.h"
#include "IniFile.h"
#include "ModalRunner.h"
#include "ProgramEntry.h"
#include "Query.h"
#include "RemoteWorker.h"
#include "Schema.h"
#include "Scramble.h"
#include "ScriptedDialogs.h"
#include "SingleInstance.h"
#include "SyncController.h"
#include "TestHome.h"
#include "TimeSource.h"
#include "WorkLogTree.h"
#include "WorkLogWindow.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QtTest>
#include <csignal>

class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestHome> home;
    std::unique_ptr<DataModule> data;

    // Needs the TestHome from init. ensureFirstRun runs before the module is created, so connect
    // finds its files in place.
    void connectDb()
    {
        DataModule::ensureFirstRun();
        data = std::make_unique<DataModule>();
        data->connect();
        dm = data.get();
    }

private slots:
    void init()
    {
        home = std::make_unique<TestHome>();
        // Cleared at the start so a test that skips connectDb runs with it unset, which
        // withoutADatabaseTheWindowCloses relies on.
        dm = nullptr;
    }
    void cleanup()
    {
        dm = nullptr;
        data.reset();
        home.reset();
    }

    void menuHasEveryItemInOrder()
    {
        ClockWindow w;
        // Each entry is objectName, a colon and the text. Separators have no text, so "N15:" marks
        // one. The list follows the menu's order.
        const QStringList expected = {"N8:--恢复初始设置--",
                                      "N3:背景设置",
                                      "N4:表针",
                                      "N7:表盘",
                                      "N15:",
                                      "N14:阴历查询",
                                      "N18:闹钟设置",
                                      "N20:开机提醒设置",
                                      "N29:网址管理",
                                      "N31:电话本管理",
                                      "N30:记事本管理",
                                      "N2:",
                                      "N9:窗口始终在上面",
                                      "N24:窗口透明度设置",
                                      "N28:开机启动",
                                      "N27:生成桌面快捷方式",
                                      "N38:",
                                      "N41:系统参数设置",
                                      "N6:工作日志大类",
                                      "N40:工作日志小类",
                                      "N39:工作日志",
                                      "N43:同步数据到远程数据库",
                                      "N42:查看远程服务器工作日志",
                                      "N10:",
                                      "N19:系统登陆",
                                      "N25:注销登陆",
                                      "N26:修改登陆口令",
                                      "N32:压缩数据库",
                                      "N33:备份数据库",
                                      "N21:",
                                      "N16:关于...",
                                      "N17:",
                                      "N1:退出"};
        QStringList actual;
        for (QAction* a : w.menu()->actions())
            actual << a->objectName() + QLatin1Char(':') + a->text();
        QCOMPARE(actual, expected);
        QStringList sub;
        // The expected list is the three submenus' object names joined in the order hands, face,
        // backup.
        for (QMenu* m : {w.handsMenu(), w.faceMenu(), w.backupMenu()})
            for (QAction* a : m->actions())
                sub << a->objectName();
        QCOMPARE(sub, (QStringList{"N34", "N36", "N37", "N5", "N11", "N12", "N13", "N35"}));
        // Locked until the user logs in.
        for (QAction* a :
             {w.actions().alarms, w.actions().startupReminders, w.actions().bookmarks, w.actions().notebook,
              w.actions().phoneBook, w.actions().logout, w.actions().changePassword})
            QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
        // The default check states on a fresh home: stay on top and desktop shortcut on, start at
        // logon off.
        QVERIFY(w.actions().stayOnTop->isChecked() && w.actions().desktopShortcut->isChecked() &&
                !w.actions().startAtLogon->isChecked());
        QVERIFY(w.actions().exit->isEnabled());
        QVERIFY(w.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(w.windowFlags().testFlag(Qt::Tool));
        QCOMPARE(w.size(), QSize(137, 137));
    }

    // The work-log windows open from their menu items, and the editor also
    // by itself when yesterday's log is empty.
    void workLogWindowsOpen()
    {
        TimeSource::Fixed clock(QDateTime(QDate(2026, 12, 10), QTime(8, 0)));
        connectDb();
        ScriptedDialogs dialogs;
        QStringList opened;
        ModalRunner::Scoped runner([&](QDialog& dlg) {
            opened << dlg.objectName() + QLatin1Char(':') + dlg.windowTitle();
            return int(QDialog::Rejected);
        });
        ClockWindow w;
        w.showStartupReminders = [] {};
        // onShown and runStartupStep are called directly without show, so the step runs without a
        // window on screen.
        w.onShown();
        w.runStartupStep();
        // The first entry comes from the start-up step because yesterday has no text. The five
        // actions below add five more, six in all, with f_gzrz appearing twice.
        QTRY_COMPARE(opened.size(), 1); // yesterday is empty: the editor opens right after the step
        for (QAction* a : {w.actions().workLogMajorCategories, w.actions().workLogMinorCategories,
                           w.actions().workLog, w.actions().systemConfig, w.actions().remoteWorkLog}) {
            QVERIFY(a->isEnabled());
            a->trigger();
        }
        QCOMPARE(opened, (QStringList{"f_gzrz:工作日志管理", "f_gzrzlb:工作日志大类",
                                      "f_gzrzlb2:工作日志小类", "f_gzrz:工作日志管理",
                                      "Tf_systemconfig:系统参数设置", "Tf_gzrz_look:工作日志查看"}));
        QVERIFY(dialogs.messages().empty());
    }

    // The synchronisation marks days while the work log is open: their
    // colours in its tree follow at once.
    void anOpenWorkLogFollowsTheSynchronisation()
    {
        TimeSource::Fixed clock(QDateTime(QDate(2026, 12, 10), QTime(8, 0)));
        connectDb();
        ScriptedDialogs dialogs;
        const QString day = QStringLiteral("2026-12-09");
        // tb 0 leaves the day unsent, so the tree first draws it in the waiting colour.
        data->local.exec(QStringLiteral("insert into gzrz (rq, nd, yf, bz, bz_text, lb, lb2, tb)"
                                        " values (?, '2026', '12', 'x', '写了代码', '01', '0101', 0)"),
                         {day});
        // Days wait only where the system parameters name a team server.
        data->local.exec(
            QStringLiteral("insert into systemconfig (flag, ip) values ('me', 'db.example.org')"));
        ClockWindow w;
        w.showStartupReminders = [] {};
        QColor before, after;
        // Only the work-log window is shown and its tree built. Any other dialog is rejected
        // untouched.
        ModalRunner::Scoped runner([&](QDialog& dlg) {
            auto* log = qobject_cast<WorkLogWindow*>(&dlg);
            if (!log)
                return int(QDialog::Rejected);
            log->show();
            log->buildTree();
            QTreeWidgetItem* node = log->tree()->currentItem();
            // If the current node is not the inserted day, before and after stay invalid colours
            // and both comparisons below fail.
            if (node && WorkLogTree::keyOf(node) == day) {
                before = node->foreground(0).color();
                // Marks the day sent straight in the program database while the window is still
                // open, so the tree must react to the signal alone.
                DaySync(programDatabase())
                    .markSent({{day, QStringLiteral("2026"), QStringLiteral("12"), QStringLiteral("写了代码"),
                                QString(), QStringLiteral("01"), QStringLiteral("0101")}});
                emit w.syncController().dayChanged(day); // as a timed run does after marking
                after = node->foreground(0).color();
            }
            return int(QDialog::Rejected);
        });
        w.actions().workLog->trigger();
        // (0, 0, 192) is the colour for a day still waiting. After sending, the node uses a
        // default brush's colour.
        QCOMPARE(before, QColor(0, 0, 192)); // waiting
        QCOMPARE(after, QBrush().color());   // sent: as usual
        QCOMPARE(DaySync(programDatabase()).status(day).state, DaySync::State::Sent);
    }

    void startupStepRunsInOrder_data()
    {
        // now pins the clock. autoSync adds a systemconfig row for flag 'me' with tb 1.
        // editorOpens tells whether the step must call openWorkLogEditor.
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("autoSync");
        QTest::addColumn<bool>("editorOpens");
        // Thursday: yesterday (Wednesday) has no text yet.
        QTest::newRow("weekday") << QDateTime(QDate(2026, 12, 10), QTime(8, 0)) << false << true;
        // Monday: yesterday was a Sunday, created with 休息.
        QTest::newRow("after weekend") << QDateTime(QDate(2026, 12, 14), QTime(0, 0, 1)) << true << false;
    }
    void startupStepRunsInOrder()
    {
        QFETCH(QDateTime, now);
        QFETCH(bool, autoSync);
        QFETCH(bool, editorOpens);
        // The fixed clock lives for the whole test, so every date the step computes comes from
        // now.
        TimeSource::Fixed clock(now);
        connectDb();
        if (autoSync)
            data->local.exec(QStringLiteral("insert into systemconfig (flag, days, tb) values ('me', 3, 1)"));
        ScriptedDialogs dialogs;
        ClockWindow w;
        int editorCalls = 0;
        w.openWorkLogEditor = [&] { ++editorCalls; };
        bool reminders = false;
        // Once the clock is on the screen the start-up step runs, then come the reminders.
        w.showStartupReminders = [&] {
            QVERIFY(w.windowHandle() && w.windowHandle()->isExposed());
            QVERIFY(!w.isFirstShow());
            QCOMPARE(editorCalls, 0);
            reminders = true;
        };
        w.show();
        // show itself does not run the step. It comes later from the event loop, hence the
        // QTRY_VERIFY after it.
        QVERIFY(!reminders);
        QTRY_VERIFY(reminders);
        QVERIFY(!w.isFirstShow());
        // Weekday case: one call, because yesterday is empty. After-weekend case: none.
        QTRY_COMPARE(editorCalls, editorOpens ? 1 : 0);
        QVERIFY(w.clock()->isTicking());
        QVERIFY(w.alarmTimer()->isActive());
        // The alarm check runs every 20000 ms, that is every 20 s.
        QCOMPARE(w.alarmTimer()->interval(), 20000);
        QCOMPARE(w.syncTimer()->isActive(), autoSync);
        // The after-weekend case with sync configured ends with 4 rows in gzrz; the weekday case
        // ends with 2.
        QCOMPARE(data->local.scalar(QStringLiteral("select count(*) from gzrz")).toInt(), autoSync ? 4 : 2);
        // "me" comes from the systemconfig row; without that row the flag is "kqt".
        QCOMPARE(w.userFlag(), autoSync ? QStringLiteral("me") : QStringLiteral("kqt"));
        QVERIFY(dialogs.messages().empty());
    }

    // The windows of the start-up (reminders, the work-log editor) are modal:
    // they come after the clock ticks and the alarm check runs, so the hands
    // move and a due alarm rings while one of them is open.
    void clockAndAlarmsRunWhileTheStartupWindowsAreOpen()
    {
        TimeSource::Fixed clock(QDateTime(QDate(2026, 12, 10), QTime(8, 0)));
        connectDb();
        ScriptedDialogs dialogs;
        ClockWindow w;
        QStringList seen;
        auto look = [&](const QString& window) {
            seen << QStringLiteral("%1 ticking=%2 alarms=%3")
                        .arg(window)
                        .arg(int(w.clock()->isTicking()))
                        .arg(int(w.alarmTimer()->isActive()));
        };
        // Each callback records whether the clock ticks and the alarm timer runs at that moment.
        // Both must read 1, reminders first and the editor second.
        w.showStartupReminders = [&] { look(QStringLiteral("reminders")); };
        w.openWorkLogEditor = [&] { look(QStringLiteral("editor")); };
        w.show();
        QTRY_COMPARE(seen.size(), 2);
        QCOMPARE(seen, (QStringList{"reminders ticking=1 alarms=1", "editor ticking=1 alarms=1"}));
    }

    void damagedRemotePasswordIsReportedOnceAndStartupFinishes()
    {
        TimeSource::Fixed clock(QDateTime(QDate(2026, 12, 9), QTime(9, 0)));
        connectDb();
        // tb 0 keeps timed synchronisation off. The test expects the stored password to produce
        // exactly one warning while the start-up step still finishes.
        data->local.exec(QStringLiteral("insert into systemconfig (flag, days, tb, password, ip) values"
                                        " ('me', 1, 0, 'XYZ', '10.0.0.9')"));
        ScriptedDialogs dialogs;
        ClockWindow w;
        w.openWorkLogEditor = [] {};
        w.runStartupStep();
        QCOMPARE(int(dialogs.messages().size()), 1);
        QCOMPARE(dialogs.messages()[0].caption, QStringLiteral("警告"));
        QVERIFY(w.clock()->isTicking());
        QVERIFY(w.alarmTimer()->isActive());
        // The step still created its work-log rows despite the warning: 2, as in the weekday case.
        QCOMPARE(data->local.scalar(QStringLiteral("select count(*) from gzrz")).toInt(), 2);
        // The team server's settings reach its worker all the same, without the password.
        QCOMPARE(w.remoteWorker().settings().server, QStringLiteral("10.0.0.9"));
        QVERIFY(w.remoteWorker().settings().password.isEmpty());
        QVERIFY(!w.syncController().isRunning());
    }

    // No connectDb here, so the step finds no database. It emits closed once and leaves the clock
    // and the alarm timer stopped.
    void withoutADatabaseTheWindowCloses()
    {
        ScriptedDialogs dialogs;
        ClockWindow w;
        QSignalSpy closed(&w, &ClockWindow::closed);
        w.show();
        w.runStartupStep();
        QCOMPARE(closed.count(), 1);
        QVERIFY(!w.alarmTimer()->isActive());
        QVERIFY(!w.clock()->isTicking());
    }

    void exitAsksFirst()
    {
        ScriptedDialogs dialogs;
        ClockWindow w;
        QSignalSpy closed(&w, &ClockWindow::closed);
        w.show();
        // Cancel must leave the window open and emit nothing. Only the later Ok closes it and
        // stops the alarm checks.
        dialogs.setNextAnswer(Dialogs::Cancel);
        w.actions().exit->trigger();
        QCOMPARE(dialogs.messageTexts(), QStringList{QStringLiteral("确实退出系统?")});
        QCOMPARE(dialogs.messages()[0].caption, QStringLiteral("提示"));
        QCOMPARE(closed.count(), 0);
        QVERIFY(w.isVisible());
        dialogs.setNextAnswer(Dialogs::Ok);
        w.actions().exit->trigger();
        QCOMPARE(closed.count(), 1);
        QVERIFY(!w.alarms().isChecking());
    }

    void positionAndCheckMarksSurviveARestart()
    {
        connectDb();
        ScriptedDialogs dialogs;
        {
            ClockWindow w;
            w.openWorkLogEditor = [] {};
            w.show();
            w.runStartupStep();
            w.move(40, 60);
            w.actions().startAtLogon->setChecked(true);
            w.actions().stayOnTop->setChecked(false);
            w.close();
        }
        IniFile ini(programHome() + QStringLiteral("qvdesktop.ini"));
        // N28 is startAtLogon's object name in the menu list above. Its check state is stored as
        // "1" under the f_main section.
        QCOMPARE(ini.readString(QStringLiteral("f_main"), QStringLiteral("PopupMenu1_N28")),
                 QStringLiteral("1"));
        ClockWindow w;
        w.openWorkLogEditor = [] {};
        w.show();
        w.runStartupStep();
        QCOMPARE(w.pos(), QPoint(40, 60));
        QVERIFY(w.actions().startAtLogon->isChecked());
        QVERIFY(!w.actions().stayOnTop->isChecked());
        QCOMPARE(w.size(), QSize(137, 137));
    }

    void aDamagedDatabaseIsReportedAndTheProgramEnds_data()
    {
        // Rows: no file, 8192 bytes that are not a database, and an empty file.
        QTest::addColumn<bool>("present");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("missing") << false << QByteArray();
        QTest::newRow("not a database") << true << QByteArray(8192, 'z');
        QTest::newRow("zero bytes (a failed copy)") << true << QByteArray();
    }
    void aDamagedDatabaseIsReportedAndTheProgramEnds()
    {
        QFETCH(bool, present);
        QFETCH(QByteArray, content);
        // ensureFirstRun runs first, then the database file is removed or replaced, so only the
        // database is damaged.
        DataModule::ensureFirstRun();
        const QString file = home->path(QStringLiteral("Quillmesa.db"));
        QFile::remove(file);
        if (present) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        ScriptedDialogs dialogs;
        // run returns 0 even though the program ends because of the failure.
        QCOMPARE(ProgramEntry::run(), 0);
        QCOMPARE(int(dialogs.messages().size()), 1);
        QVERIFY(dialogs.messages()[0].text.startsWith(QStringLiteral("数据库连接失败!\r")));
        // The prefix is nine characters, the eight before the carriage return plus the return
        // itself. A size above 10 therefore needs at least two more characters from the engine.
        QVERIFY(dialogs.messages()[0].text.size() > 10); // the engine's own text follows
        // Nothing was created, overwritten or deleted.
        QCOMPARE(QFileInfo::exists(file), present);
        if (present) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), content);
        }
    }

    void terminationClosesLikeTheUser()
    {
        ScriptedDialogs dialogs;
        // The signal is raised 300 ms after the timer is set, while run's event loop is going.
        QTimer::singleShot(300, [] { ::raise(SIGTERM); });
        QCOMPARE(ProgramEntry::run(), 0);
        QVERIFY(dialogs.messages().empty()); // no exit question
        // The window's state was saved on the way out.
        IniFile ini(programHome() + QStringLiteral("qvdesktop.ini"));
        QVERIFY(ini.hasKey(QStringLiteral("f_main"), QStringLiteral("left")));
    }

    void alarmsFireFromTheClockAndPauseWhileEdited()
    {
        // The clock starts 5 s before the alarm's '07:30'. The message contains a single quote,
        // which must come through the parameter binding unchanged.
        TimeSource::Fixed clock(QDateTime(QDate(2026, 12, 9), QTime(7, 29, 55)));
        connectDb();
        data->local.exec(
            QStringLiteral("insert into nzsz (xh, sj, xx, fn, sybj, xxlx) values (1, '07:30', ?, '', 1, 0)"),
            {QStringLiteral("起床'了")});
        ScriptedDialogs dialogs;
        ClockWindow w;
        w.openWorkLogEditor = [] {};
        w.runStartupStep();
        QStringList shown;
        bool checkingWhileEditing = true;
        ModalRunner::Scoped runner([&](QDialog& dlg) {
            if (auto* msg = qobject_cast<AlarmMessageDialog*>(&dlg))
                shown << msg->m_message->toPlainText();
            else if (qobject_cast<AlarmListEditor*>(&dlg))
                checkingWhileEditing = w.alarms().isChecking();
            return 0;
        });
        w.alarms().checkNow();
        QVERIFY(shown.isEmpty());
        // Advancing 20 s moves the clock past the alarm time, so this check fires it.
        clock.advanceSeconds(20);
        w.alarms().checkNow();
        QCOMPARE(shown, QStringList{QStringLiteral("起床'了")});
        // A third check at the same time must not show the message again.
        w.alarms().checkNow();
        QCOMPARE(shown.size(), 1); // once
        QCOMPARE(data->local.scalar(QStringLiteral("select sybj from nzsz")).toInt(),
                 0); // "就1次" switched off

        // Logging in enables the alarms action, which is disabled until then.
        w.setLoggedIn(true);
        w.actions().alarms->trigger();
        // Checking is paused while the alarm list editor is open and runs again once it closes.
        QVERIFY(!checkingWhileEditing);
        QVERIFY(w.alarms().isChecking());
        QVERIFY(w.alarmTimer()->isActive());
    }

    void secondInstanceInProcessIsRefused()
    {
        // The process id in the name keeps parallel test runs from sharing a lock.
        const QString name = QStringLiteral("quillmesa_test_lock_%1").arg(QCoreApplication::applicationPid());
        {
            SingleInstance first(name);
            QVERIFY(first.acquired());
            SingleInstance second(name);
            QVERIFY(!second.acquired());
        }
        // Both instances were destroyed at the end of the scope, so the name must be free again.
        SingleInstance again(name);
        QVERIFY(again.acquired()); // nothing left behind
    }

    void secondStartEndsSilentlyAndFirstStartSetsUp()
    {
        QTemporaryDir tmp;
        // Data, config, runtime and home all point into the temporary folder, so the programs
        // cannot touch the user's real files.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), tmp.path() + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), tmp.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), tmp.path() + QStringLiteral("/run"));
        env.insert(QStringLiteral("HOME"), tmp.path());
        const QString programHome = tmp.path() + QStringLiteral("/data/Quillmesa/");
        auto start = [&](QProcess& p, const QString& program, const QStringList& args = {}) {
            p.setProcessEnvironment(env);
            p.start(program, args);
            QVERIFY(p.waitForStarted());
        };

        // Asking the companion before the first start creates nothing.
        QProcess early;
        // Before the first start, info must fail with exit code 1 and create nothing, not even the
        // data folder.
        start(early, QStringLiteral(QUILLMESA_PATH), {QStringLiteral("info")});
        QVERIFY(early.waitForFinished(20000));
        QCOMPARE(early.exitCode(), 1);
        QVERIFY(!QFileInfo::exists(tmp.path() + QStringLiteral("/data")));

        QProcess first;
        start(first, QStringLiteral(QVDESKTOP_PATH));
        // The first start writes the settings file and the database.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(programHome + QStringLiteral("Quillmesa.ini")), 20000);
        // A file in XDG_RUNTIME_DIR shows the first instance is running before the second one
        // starts.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(tmp.path() + QStringLiteral("/run/heetom_aipvm_lfr")),
                                 20000);

        QProcess second;
        start(second, QStringLiteral(QVDESKTOP_PATH));
        // The second start must end by itself with code 0 and leave the first one running.
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);

        // The companion reads what the program created, once the start-up step made its rows.
        QString out;
        // The lambda is called again on every retry, and each call starts a new info process. It
        // succeeds once the start-up step has written the systemconfig row.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                QProcess info;
                info.setProcessEnvironment(env);
                info.start(QStringLiteral(QUILLMESA_PATH), {QStringLiteral("info")});
                info.waitForFinished(20000);
                out = QString::fromUtf8(info.readAllStandardOutput());
                return info.exitCode() == 0 && out.contains(QStringLiteral("rows systemconfig:\t1"));
            }(),
            20000);
        QVERIFY2(out.contains(QStringLiteral("schema version:\t") + QString::number(Schema::CurrentVersion)),
                 qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("rows gzrzlb:\t2")), qPrintable(out));
        QVERIFY2(out.contains(programHome), qPrintable(out));

        // The RTF and lunar commands.
        QFile rtf(tmp.path() + QStringLiteral("/a.rtf"));
        QVERIFY(rtf.open(QIODevice::WriteOnly));
        // rtf2txt must turn the escaped bytes of this file into the text compared below.
        rtf.write("{\\rtf1\\ansi\\ansicpg936 \\'d6\\'d0\\'ce\\'c4}");
        rtf.close();
        QProcess cli;
        cli.setProcessEnvironment(env);
        cli.start(QStringLiteral(QUILLMESA_PATH), {QStringLiteral("rtf2txt"), rtf.fileName()});
        QVERIFY(cli.waitForFinished(20000));
        QCOMPARE(cli.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(cli.readAllStandardOutput()).trimmed(), QStringLiteral("中文"));
        // The same QProcess is reused once the previous run has finished. The expected output is
        // the date, a tab, the lunar date and a newline.
        cli.start(QStringLiteral(QUILLMESA_PATH), {QStringLiteral("lunar"), QStringLiteral("2023-01-22")});
        QVERIFY(cli.waitForFinished(20000));
        QCOMPARE(QString::fromUtf8(cli.readAllStandardOutput()),
                 QStringLiteral("2023-01-22\t2023年正月初一\n"));

        // terminate sends SIGTERM, which terminationClosesLikeTheUser shows the program handles by
        // closing normally.
        first.terminate();
        QVERIFY(first.waitForFinished(20000));
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
