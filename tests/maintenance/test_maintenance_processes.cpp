// The companion's maintenance commands as real processes: killed at many
// points of their work, and with a file-size limit standing for a full disk.
// Afterwards the database must open with the settings file's key, with every row.

#include "Backup.h"
#include "DataModule.h"
#include "DatabaseLock.h"
#include "IniFile.h"
#include "MaintenanceFixture.h"
#include "PrintTo.h"
#include "Scramble.h"
#include "TestDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace MaintenanceFixture;

namespace {
constexpr int Notes = 2000;

QStringList withHome(const QStringList& args)
{
    return QStringList{QStringLiteral("--home"), programHome()} + args;
}

struct Outcome
{
    int exitCode = -1;
    bool crashed = false;
    QString output;
};

// Runs the companion to its end; `fileSizeLimit` > 0 caps every file it writes.
Outcome runCompanion(const QStringList& args, const QByteArray& input = {}, qint64 fileSizeLimit = 0)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (fileSizeLimit > 0) {
        p.setChildProcessModifier([fileSizeLimit] {
            // Writes beyond the limit fail with EFBIG, as on a full disk, instead of killing the process.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
    p.start(QStringLiteral(QUILLMESA_PATH), withHome(args));
    EXPECT_TRUE(p.waitForStarted());
    p.write(input);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(120000));
    return {p.exitCode(), p.exitStatus() == QProcess::CrashExit, QString::fromUtf8(p.readAll())};
}

// Starts the companion and kills it after `delayMs`; true when it was still running then.
bool killCompanionAfter(const QStringList& args, int delayMs, const QByteArray& input = {})
{
    QProcess p;
    p.start(QStringLiteral(QUILLMESA_PATH), withHome(args));
    EXPECT_TRUE(p.waitForStarted());
    p.write(input);
    p.closeWriteChannel();
    const bool finished = p.waitForFinished(delayMs);
    if (!finished) {
        ::kill(pid_t(p.processId()), SIGKILL);
        p.waitForFinished();
    }
    return !finished;
}

int millisecondsOf(const QStringList& args, const QByteArray& input = {})
{
    QElapsedTimer t;
    t.start();
    const Outcome o = runCompanion(args, input);
    EXPECT_EQ(o.exitCode, 0) << o.output.toStdString();
    return int(t.elapsed());
}

// About 2 MB of notes, encrypted.
struct Home
{
    Home()
    {
        addNotes(t.db(), Notes, 1000);
        encrypt(t, QStringLiteral("k0"));
        t.data.disconnect();
        dm = nullptr;
    }
    TestDatabase t;
};

// Kills the command at evenly spread points of its measured duration and
// checks the database after each. `workFile` is the command's temporary copy:
// finding it after a kill shows the kill came in the middle of the work.
void killAtManyPoints(const QStringList& args, const QString& workFile,
                      const std::function<QByteArray(int)>& inputOf = {})
{
    const int duration = millisecondsOf(args, inputOf ? inputOf(0) : QByteArray());
    constexpr int Points = 12;
    int killed = 0;
    int midWork = 0;
    for (int i = 1; i <= Points; ++i) {
        const int delay = duration * i / (Points + 1);
        if (killCompanionAfter(args, delay, inputOf ? inputOf(i) : QByteArray()))
            ++killed;
        if (QFileInfo::exists(workFile))
            ++midWork;
        EXPECT_EQ(noteCountThroughSettings(), Notes) << "killed after " << delay << " ms";
    }
    // The duration was measured once, and a loaded machine stretches or
    // shrinks later runs: what matters is that kills landed, some of them in
    // the middle of the work, and that the database survived every one.
    EXPECT_GT(killed, 0);
    EXPECT_GT(midWork, 0);
}
} // namespace

TEST(KilledMidway, Compaction)
{
    Home home;
    killAtManyPoints({QStringLiteral("compact")}, programHome() + QStringLiteral("NewQuillmesa.db"));
}

TEST(KilledMidway, Backup)
{
    Home home;
    QTemporaryDir folder;
    const QString dir = folder.path() + QLatin1Char('/');
    ASSERT_EQ(runCompanion({QStringLiteral("backup"), dir}).exitCode, 0);
    killAtManyPoints({QStringLiteral("backup"), dir}, dir + QStringLiteral("Quillmesa.db.part"));
    // The copy under the database's name is always a whole, good backup.
    EXPECT_EQ(noteCount(dir + QStringLiteral("Quillmesa.db"), QStringLiteral("k0")), Notes);
}

TEST(KilledMidway, PasswordChange)
{
    Home home;
    killAtManyPoints({QStringLiteral("set-db-password")},
                     programHome() + QStringLiteral("Quillmesa.db.rekey"),
                     [](int i) { return QStringLiteral("密码%1\n").arg(i).toUtf8(); });
}

TEST(DiskFull, WhileWritingTheCopyNothingIsReplaced)
{
    Home home;
    QTemporaryDir folder;
    const QString dir = folder.path() + QLatin1Char('/');
    ASSERT_EQ(runCompanion({QStringLiteral("backup"), dir}).exitCode, 0);
    const QString database = home.t.data.databaseFile();
    const QByteArray before = bytesOf(database);
    const QByteArray backupBefore = bytesOf(dir + QStringLiteral("Quillmesa.db"));
    const qint64 limit = QFileInfo(database).size() / 2;

    for (const QStringList& args :
         {QStringList{QStringLiteral("compact")}, QStringList{QStringLiteral("backup"), dir},
          QStringList{QStringLiteral("set-db-password")}}) {
        const Outcome o = runCompanion(args, "new\n", limit);
        EXPECT_EQ(o.exitCode, 1) << o.output.toStdString();
        EXPECT_FALSE(o.crashed);
        EXPECT_EQ(bytesOf(database), before) << args.join(' ').toStdString();
    }
    EXPECT_EQ(bytesOf(dir + QStringLiteral("Quillmesa.db")), backupBefore);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), 2); // no leftovers beside the two good copies
    EXPECT_EQ(QDir(programHome()).entryList({QStringLiteral("*.db*")}, QDir::Files),
              QStringList{QStringLiteral("Quillmesa.db")});
    EXPECT_EQ(noteCountThroughSettings(), Notes);
}

TEST(Companion, RefusalsAndChecks)
{
    Home home;
    const QString database = home.t.data.databaseFile();
    // The backup folder refusals, as in the menu.
    Outcome o = runCompanion({QStringLiteral("backup"), programHome().toUpper()});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_TRUE(o.output.contains(QStringLiteral("备份路径不能和当前路径相同!"))) << o.output.toStdString();
    o = runCompanion({QStringLiteral("backup"), programHome() + QStringLiteral("missing")});
    EXPECT_TRUE(o.output.contains(QStringLiteral("备份路径不存在,备份失败!"))) << o.output.toStdString();

    EXPECT_EQ(runCompanion({QStringLiteral("check")}).exitCode, 0);

    // While the program has the database open, nothing replaces the file.
    QTemporaryDir folder;
    ASSERT_EQ(runCompanion({QStringLiteral("backup"), folder.path()}).exitCode, 0);
    {
        DatabaseLock program(database);
        ASSERT_TRUE(program.acquired());
        for (const QStringList& args :
             {QStringList{QStringLiteral("compact")}, QStringList{QStringLiteral("set-db-password")},
              QStringList{QStringLiteral("restore"), folder.path() + QStringLiteral("/Quillmesa.db")}}) {
            o = runCompanion(args, "x\n");
            EXPECT_EQ(o.exitCode, 1);
            EXPECT_TRUE(o.output.contains(QStringLiteral("程序正在使用该数据库"))) << o.output.toStdString();
        }
    }
    o = runCompanion({QStringLiteral("restore"), folder.path() + QStringLiteral("/Quillmesa.db")});
    EXPECT_EQ(o.exitCode, 0) << o.output.toStdString();

    // A wrong key in the settings file: nothing opens, nothing is written.
    IniFile ini(DataModule::settingsFileName());
    ini.writeString(QStringLiteral("database"), QStringLiteral("Password"),
                    scrambleIniPassword(QStringLiteral("wrong")));
    ASSERT_TRUE(ini.save());
    const QByteArray before = bytesOf(database);
    for (const QStringList& args :
         {QStringList{QStringLiteral("check")}, QStringList{QStringLiteral("compact")},
          QStringList{QStringLiteral("backup"), folder.path()}}) {
        o = runCompanion(args);
        EXPECT_EQ(o.exitCode, 1) << o.output.toStdString();
    }
    EXPECT_EQ(bytesOf(database), before);
}
