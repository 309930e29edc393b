// Database maintenance on a large database: backup with verification,
// compaction, and the longest stretch the clock window's event loop is held
// up while each runs from the menu (the clock must keep ticking).
//
//   bench_maintenance [MEGABYTES=200] [--encrypted] [--dir DIR]
//
// Builds a database of about MEGABYTES of notes (incompressible content) in a
// temporary program home under DIR (default: the system's temporary folder),
// then prints one line per figure. Run it on the release build; the first
// figures include reading the file into the page cache.
#include "AppearanceSettings.h"
#include "Backup.h"
#include "ClockWindow.h"
#include "Compaction.h"
#include "DataModule.h"
#include "DatabaseCheck.h"
#include "DatabaseCopy.h"
#include "Dialogs.h"
#include "KeyChange.h"
#include "LocalDb.h"
#include "ProgramHome.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {
// Answers every message box with OK and remembers the texts.
class SilentDialogs final : public Dialogs
{
public:
    QStringList texts;
    int messageBox(QWidget*, const QString& text, const QString&, Buttons, Icon) override
    {
        texts << text;
        return Ok;
    }
    std::optional<QString> inputBox(QWidget*, const QString&, const QString&, const QString&) override
    {
        return {};
    }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QColor> color(QWidget*, const QColor&) override { return {}; }
    std::optional<QFont> font(QWidget*, const QFont&) override { return {}; }
    QString folder(QWidget*, const QString&, const QString&) override { return {}; }
};

void fill(LocalDb& db, int megabytes)
{
    constexpr int NoteBytes = 10 * 1024;
    const int notes = megabytes * 1024 * 1024 / NoteBytes;
    QRandomGenerator random(7);
    db.execScript(QStringLiteral("begin"));
    QByteArray content(NoteBytes, Qt::Uninitialized);
    for (int i = 1; i <= notes; ++i) {
        random.fillRange(reinterpret_cast<quint32*>(content.data()), NoteBytes / 4);
        db.exec(QStringLiteral("insert into note (xh, nm, lb, jllx, bz) values (?, ?, 0, 0, ?)"),
                {i, QStringLiteral("笔记%1").arg(i), content});
    }
    db.execScript(QStringLiteral("commit"));
}

double seconds(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

// Runs `command` from the event loop while a 10 ms timer stands for the
// clock; returns the longest gap between two timer events, in ms.
double longestBlock(const std::function<void()>& command)
{
    QElapsedTimer sinceLast;
    double longest = 0;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, double(sinceLast.nsecsElapsed()) / 1e6);
        sinceLast.restart();
    });
    sinceLast.start();
    tick.start();
    QTimer::singleShot(50, [&] {
        command();
        QTimer::singleShot(50, qApp, &QApplication::quit);
    });
    QApplication::exec();
    return longest;
}
} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    int megabytes = 200;
    bool encrypted = false;
    QString base = QDir::tempPath();
    const QStringList args = QApplication::arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--encrypted"))
            encrypted = true;
        else if (args[i] == QLatin1String("--dir") && i + 1 < args.size())
            base = args[++i];
        else
            megabytes = args[i].toInt();
    }
    QTemporaryDir home(base + QStringLiteral("/quillmesa-bench-XXXXXX"));
    QTemporaryDir backups(base + QStringLiteral("/quillmesa-bench-backup-XXXXXX"));
    setProgramHome(home.path());
    // The appearance settings (backup folder) go to the temporary home, not the user's.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
    DataModule::ensureFirstRun();
    {
        DataModule d;
        d.connect();
        QElapsedTimer t;
        t.start();
        fill(d.local, megabytes);
        std::printf("fill %d MB: %.2f s\n", megabytes, seconds(t));
    }
    if (encrypted)
        KeyChange::change(QStringLiteral("bench-key"));

    DataModule data;
    data.connect();
    dm = &data;
    std::printf("database: %.1f MB%s\n", double(QFileInfo(data.databaseFile()).size()) / 1048576.0,
                encrypted ? " (encrypted)" : "");

    {
        // The phases on their own.
        const QString copy = backups.path() + QStringLiteral("/phase.db");
        QElapsedTimer t;
        t.start();
        const DatabaseCheck::TableCounts counts =
            DatabaseCopy::onlineBackup(data.local, copy, data.databasePassword);
        std::printf("phase: online backup %.2f s", seconds(t));
        t.restart();
        DatabaseCheck::verifyCopy(copy, data.databasePassword, counts);
        std::printf(", verification %.2f s", seconds(t));
        t.restart();
        DatabaseCopy::compactedCopy(data.local, copy, data.databasePassword);
        std::printf(", compacted copy %.2f s\n", seconds(t));
        QFile::remove(copy);
    }
    for (int run = 1; run <= 2; ++run) {
        QElapsedTimer t;
        t.start();
        Backup::run(data.local, data.databasePassword, backups.path(), data.databaseName, QDate(2026, 12, 13),
                    BackupRetention{});
        std::printf("backup with verification, run %d: %.2f s\n", run, seconds(t));
    }
    data.disconnect();
    for (int run = 1; run <= 2; ++run) {
        QElapsedTimer t;
        t.start();
        Compaction::compact(data.databaseFile(), data.databasePassword);
        std::printf("compaction with verification, run %d: %.2f s\n", run, seconds(t));
    }
    data.connect();

    SilentDialogs dialogs;
    Dialogs::setInstance(&dialogs);
    AppearanceSettings::writeBackupPath(backups.path() + QLatin1Char('/'));
    {
        ClockWindow w;
        w.show();
        QElapsedTimer t;
        t.start();
        const double backupBlock = longestBlock([&] { w.actions().backupNow->trigger(); });
        std::printf("menu backup: %.2f s, longest event-loop block %.1f ms (%s)\n", seconds(t), backupBlock,
                    qPrintable(dialogs.texts.value(0)));
        dialogs.texts.clear();
        t.restart();
        const double compactBlock = longestBlock([&] { w.actions().compactDatabase->trigger(); });
        std::printf("menu compaction: %.2f s, longest event-loop block %.1f ms (%s)\n", seconds(t),
                    compactBlock, qPrintable(dialogs.texts.value(0)));
    }
    Dialogs::setInstance(nullptr);
    dm = nullptr;
    setProgramHome(QString());
    return 0;
}
