// The clock window's database maintenance commands: compaction, the backup
// folder, the backup, and the weekly run of both when the window closes. The
// work itself is the maintenance library's; here are the messages, the pause
// of the alarm checks and the connection rebuilt afterwards.

#include "AlarmChecker.h"
#include "AppearanceSettings.h"
#include "BackgroundWork.h"
#include "Backup.h"
#include "ClockWindow.h"
#include "Compaction.h"
#include "DataModule.h"
#include "Dialogs.h"
#include "SyncController.h"
#include "TimeSource.h"
#include "UserError.h"
#include "UserInput.h"
#include "WeeklyMaintenance.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

void ClockWindow::showBackupFolderInMenu()
{
    m_backupMenu->setTitle(QStringLiteral("备份数据库--") + m_backupPath);
    m_backupMenu->menuAction()->setToolTip(m_backupMenu->title());
}

void ClockWindow::compactDatabase()
{
    QString error;
    bool done = false;
    bool reconnected = true;
    // The database is offline meanwhile: no alarm checks, no synchronisation.
    m_sync->pauseTimedRunsWhile([&] {
        m_alarms->pauseWhile([&] {
            try {
                if (!dm)
                    throw UserError(QStringLiteral("数据库未连接!"));
                const QString file = dm->databaseFile();
                const QString key = dm->databasePassword;
                dm->disconnect();
                BackgroundWork::run([&] { Compaction::compact(file, key); });
                done = true;
            } catch (const UserError& e) {
                error = e.message();
            }
            if (!dm)
                return;
            try {
                dm->connect(); // rebuilt from the settings file
            } catch (const UserError& e) {
                reconnected = false;
                Ui::warning(QStringLiteral("数据库连接失败!\r") + e.message(), this);
            }
        });
    });
    // Without a connection there is nothing to check alarms against, nor to send.
    if (!reconnected) {
        m_alarms->stop();
        m_sync->stopTimedRuns();
    }
    if (done)
        Ui::info(QStringLiteral("数据库压缩完毕!"), this);
    else
        Ui::warning(QStringLiteral("数据库压缩失败!\r") + error, this);
}

void ClockWindow::chooseBackupFolder()
{
    QString path;
    if (!browseForFolder(QStringLiteral("请选择备份路径"), QString(), this, false, &path))
        return;
    // The picker has added the trailing "/"; trim what was chosen, then add it again.
    if (path.endsWith(QLatin1Char('/')) && path.size() > 1)
        path.chop(1);
    path = Backup::withTrailingSlash(path.trimmed());
    AppearanceSettings::writeBackupPath(path);
    m_backupPath = path;
    showBackupFolderInMenu();
}

bool ClockWindow::backupDatabase()
{
    const Backup::Refusal refusal = Backup::checkFolder(m_backupPath, m_programDir);
    if (refusal != Backup::Refusal::None) {
        Ui::warning(Backup::refusalMessage(refusal), this);
        return true;
    }
    const QString folder = Backup::withTrailingSlash(m_backupPath.trimmed());
    const QDate today = TimeSource::today();
    QString error;
    bool done = false;
    m_alarms->pauseWhile([&] {
        try {
            LocalDb& source = programDatabase();
            const QString key = dm->databasePassword;
            const QString name = dm->databaseName;
            const BackupRetention retention = BackupRetention::fromSettings();
            // The online backup reads the open database: no need to take it offline.
            BackgroundWork::run([&] { Backup::run(source, key, folder, name, today, retention); });
            done = true;
        } catch (const UserError& e) {
            error = e.message();
        }
    });
    if (!done) {
        Ui::warning(QStringLiteral("备份失败!\r") + error, this);
        return false;
    }
    Ui::info(QStringLiteral("备份完毕!"), this);
    try {
        WeeklyMaintenance::writeLastBackupDate(today);
    } catch (const UserError& e) {
        Ui::warning(e.message(), this);
    }
    return true;
}

bool ClockWindow::runWeeklyMaintenance()
{
    if (!m_backupOnClose || m_weeklyMaintenanceRan || !dm || !dm->isConnected())
        return true;
    const QDate today = TimeSource::today();
    if (!WeeklyMaintenance::isDue(WeeklyMaintenance::readLastBackupDate(today), today))
        return true;
    // Once per run of the program, even when the date cannot be written: a
    // failed backup breaks off one close attempt, never all of them.
    m_weeklyMaintenanceRan = true;
    try {
        WeeklyMaintenance::writeLastBackupDate(today);
    } catch (const UserError& e) {
        Ui::warning(e.message(), this);
    }
    compactDatabase();
    return backupDatabase();
}
