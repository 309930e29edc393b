/*
 * Drives the maintenance actions of ClockWindow's menu with scripted dialogs and a fixed clock. It
 * covers compaction with its reconnect and alarm resume, choosing a backup folder and backing up,
 * and the weekly compaction plus backup run when the window is asked to close. ScriptedDialogs
 * records each message's text and caption and answers folder prompts with the folder given to
 * setNextFolder, so outcomes are read without real dialogs. The settings file's database section
 * is read and written directly, to plant a wrong key or a stored backup date before an action
 * runs.
 */
#include "AlarmChecker.h"
#include "AppearanceFile.h"
#include "ClockWindow.h"
#include "DataModule.h"
#include "IniFile.h"
#include "MaintenanceFixture.h"
#include "Scramble.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "TimeSource.h"
#include "UserError.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

using namespace MaintenanceFixture;

namespace {
// The same day as the library tests' date, so "2026-12-13" is the date written after any run.
const QDateTime Now(QDate(2026, 12, 13), QTime(9, 30));

QString lastBackupDate()
{
    return IniFile(DataModule::settingsFileName())
        .readString(QStringLiteral("database"), QStringLiteral("backupdate"));
}

void setLastBackupDate(const QString& value)
{
    IniFile ini(DataModule::settingsFileName());
    ini.writeString(QStringLiteral("database"), QStringLiteral("backupdate"), value);
    // On failure, QVERIFY returns only from this helper, and the calling test goes on.
    QVERIFY(ini.save());
}
} // namespace

class TestMaintenanceMenu : public QObject
{
    Q_OBJECT

private slots:
    void compactionRebuildsTheConnectionAndResumesAlarms()
    {
        TestDatabase t;
        addNotes(t.db(), 50, 500);
        TimeSource::Fixed at(Now);
        ScriptedDialogs dialogs;
        ClockWindow w;
        QVERIFY(w.actions().compactDatabase->isEnabled());
        w.actions().compactDatabase->trigger();
        QCOMPARE(dialogs.messageTexts(), QStringList{QStringLiteral("数据库压缩完毕!")});
        QCOMPARE(dialogs.messages()[0].caption, QStringLiteral("提示"));
        // After compaction the connection is rebuilt, alarm checks run again and all 50 notes
        // remain.
        QVERIFY(dm->isConnected());
        QVERIFY(w.alarms().isChecking());
        QCOMPARE(t.db().scalar(QStringLiteral("select count(*) from note")).toInt(), 50);

        // A wrong password in the settings file: the compaction fails, the
        // database is not touched, and without a connection alarm checks stay off.
        IniFile ini(DataModule::settingsFileName());
        ini.writeString(QStringLiteral("database"), QStringLiteral("Password"),
                        scrambleIniPassword(QStringLiteral("x")));
        QVERIFY(ini.save());
        // The wrong key leaves no connection before the action runs, so the action's own reconnect
        // fails first.
        QVERIFY_THROWS_EXCEPTION(UserError, t.data.connect());
        const QByteArray before = bytesOf(t.data.databaseFile());
        dialogs.clearMessages();
        w.actions().compactDatabase->trigger();
        const QStringList texts = dialogs.messageTexts();
        // Two messages: the connection failure, then the compaction failure, captioned as a
        // warning. Each text starts with its headline, then '\r' and details.
        QCOMPARE(texts.size(), 2);
        QVERIFY(texts[0].startsWith(QStringLiteral("数据库连接失败!\r")));
        QVERIFY(texts[1].startsWith(QStringLiteral("数据库压缩失败!\r")));
        QCOMPARE(dialogs.messages()[1].caption, QStringLiteral("警告"));
        QVERIFY(!w.alarms().isChecking());
        QCOMPARE(bytesOf(t.data.databaseFile()), before);
    }

    void backupFolderAndBackup()
    {
        TestDatabase t;
        TimeSource::Fixed at(Now);
        ScriptedDialogs dialogs;
        ClockWindow w;
        QTemporaryDir folder;

        // The folder answer is padded with blanks; the stored path comes out trimmed, with a
        // trailing '/'.
        dialogs.setNextFolder(QStringLiteral(" ") + folder.path() + QStringLiteral(" "));
        w.actions().backupFolder->trigger();
        const QString chosen = folder.path() + QLatin1Char('/');
        QCOMPARE(dialogs.asked().last(), QStringLiteral("请选择备份路径"));
        QCOMPARE(w.backupPath(), chosen);
        QCOMPARE(w.backupMenu()->title(), QStringLiteral("备份数据库--") + chosen);
        QCOMPARE(w.backupMenu()->menuAction()->toolTip(), w.backupMenu()->title());
        QCOMPARE(AppearanceFile::readBackupPath(), chosen);
        w.actions().backupFolder->trigger(); // cancelled: nothing changes
        QCOMPARE(w.backupPath(), chosen);

        w.actions().backupNow->trigger();
        QCOMPARE(dialogs.messageTexts(), QStringList{QStringLiteral("备份完毕!")});
        QCOMPARE(lastBackupDate(), QStringLiteral("2026-12-13"));
        // The backup of the empty test database opens without a key and holds no notes.
        QCOMPARE(noteCount(chosen + QStringLiteral("Quillmesa.db"), QString()), 0);
        QVERIFY(QFileInfo::exists(chosen + QStringLiteral("Quillmesa-2026-12-13.db")));
        QVERIFY(w.alarms().isChecking());

        dialogs.clearMessages();
        // Picks the program home upper-cased, or as it is when upper-casing changes nothing.
        // Either way it is the program folder, so backupNow shows one warning and writes nothing.
        dialogs.setNextFolder(programHome().toUpper() == programHome() ? programHome()
                                                                       : programHome().toUpper());
        w.actions().backupFolder->trigger();
        w.actions().backupNow->trigger();
        QCOMPARE(dialogs.messages().size(), size_t(1));
        QCOMPARE(dialogs.messages()[0].caption, QStringLiteral("警告"));
    }

    void weeklyRunOnClose_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("failingBackup");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("closes");
        const QStringList both{QStringLiteral("数据库压缩完毕!"), QStringLiteral("备份完毕!")};
        // Against Now, 12-06 and 12-20 lie seven days away and are due, and an unparsable date is
        // due too. 12-07 is not due. With no date written, no run follows.
        QTest::newRow("due") << "2026-12-06" << false << both << true;
        QTest::newRow("due, in the future") << "2026-12-20" << false << both << true;
        QTest::newRow("not a date") << "13.12.2026" << false << both << true;
        QTest::newRow("not due") << "2026-12-07" << false << QStringList() << true;
        QTest::newRow("no date stored") << "" << false << QStringList() << true;
        // Compaction still reports success, but the failed backup keeps the window open.
        QTest::newRow("backup fails")
            << "2026-12-01" << true
            << QStringList{QStringLiteral("数据库压缩完毕!"), QStringLiteral("备份失败!")} << false;
    }

    void weeklyRunOnClose()
    {
        QFETCH(QString, stored);
        QFETCH(bool, failingBackup);
        QFETCH(QStringList, messages);
        QFETCH(bool, closes);
        TestDatabase t;
        TimeSource::Fixed at(Now);
        ScriptedDialogs dialogs;
        QTemporaryDir folder;
        // A folder in the temporary file's place makes the copy fail, whoever runs the test.
        if (failingBackup)
            QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("Quillmesa.db.part")));
        ClockWindow w;
        dialogs.setNextFolder(folder.path());
        // Called directly, chooseBackupFolder takes the folder set just before.
        w.chooseBackupFolder();
        if (!stored.isEmpty())
            setLastBackupDate(stored);

        QCOMPARE(w.canClose(), closes);
        QStringList texts = dialogs.messageTexts();
        for (QString& text : texts)
            text = text.section(QLatin1Char('\r'), 0, 0);
        QCOMPARE(texts, messages);
        // Any run moves the stored date to Now's day, even when its backup failed.
        if (!messages.isEmpty())
            QCOMPARE(lastBackupDate(), QStringLiteral("2026-12-13"));
        // The next attempt closes without running anything again.
        dialogs.clearMessages();
        // With today's date stored, the second close is not due and shows nothing, even after a
        // failed backup.
        QVERIFY(w.canClose());
        QVERIFY(dialogs.messages().empty());
    }
};

QTEST_MAIN(TestMaintenanceMenu)
#include "test_maintenance_menu.moc"
