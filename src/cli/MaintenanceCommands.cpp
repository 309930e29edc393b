/*
 * Implements the maintenance subcommands. Each first checks that the settings file exists and
 * names a database. Compact, restore and set-db-password take a DatabaseLock on the database file
 * and refuse with exit 1 when it cannot be acquired. Backup and check open the database directly
 * instead. A UserError from the work is written to the error stream with exit 1, and wrong
 * argument counts give exit 2.
 */
#include "MaintenanceCommands.h"

#include "AppearanceFile.h"
#include "Backup.h"
#include "Compaction.h"
#include "DataModule.h"
#include "DatabaseCheck.h"
#include "DatabaseLock.h"
#include "KeyChange.h"
#include "LocalDb.h"
#include "ProgramDatabase.h"
#include "ProgramHome.h"
#include "Restore.h"
#include "TimeSource.h"
#include "UserError.h"
#include "WeeklyMaintenance.h"

#include <QFileInfo>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace Cli {

namespace {
// Shared message for every command that fails to acquire the DatabaseLock.
const QString InUse = QStringLiteral("程序正在使用该数据库,请先退出程序!");

// One line from the terminal without echo; false at the end of input.
bool readHiddenLine(const char* prompt, QString* line)
{
    // The prompt goes to stderr so standard output stays usable in scripts.
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    termios saved{};
    // tcgetattr fails when standard input is not a terminal, and echo is then left alone.
    const bool tty = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (tty) {
        termios quiet = saved;
        // Only echo is cleared; canonical mode stays on, so reads still end at Enter.
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    QByteArray bytes;
    char c = 0;
    bool got = false;
    // Input is read one byte at a time so nothing past the newline is consumed. `got` becomes true
    // on any byte, so a final line without a newline still counts. An empty line "\n" yields true
    // with an empty text, while immediate end of input yields false.
    while (::read(STDIN_FILENO, &c, 1) == 1) {
        got = true;
        if (c == '\n')
            break;
        bytes.append(c);
    }
    // The saved settings are restored, and a newline is printed because the user's Enter was not
    // echoed.
    if (tty) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputs("\n", stderr);
    }
    *line = QString::fromLocal8Bit(bytes);
    return got;
}
} // namespace

int backup(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.size() > 1) {
        err << "usage: quillmesa [--home DIR] backup [FOLDER]\n";
        return 2;
    }
    DataModule d;
    if (!readProgramSettings(d, err))
        return 1;
    // With no argument, the backup folder comes from the appearance settings.
    const QString folder = args.isEmpty() ? AppearanceFile::readBackupPath() : args[0];
    // The folder is checked against the program home before the database is opened.
    const Backup::Refusal refusal = Backup::checkFolder(folder, programHome());
    if (refusal != Backup::Refusal::None) {
        err << "quillmesa: " << Backup::refusalMessage(refusal) << '\n';
        return 1;
    }
    try {
        LocalDb source;
        source.open(d.databaseFile(), d.databasePassword, LocalDb::OpenMode::ExistingReadWrite);
        const QDate today = TimeSource::today();
        const Backup::Result r = Backup::run(source, d.databasePassword, folder, d.databaseName, today,
                                             BackupRetention::fromSettings());
        // The last-backup date is written only after Backup::run returns without throwing.
        WeeklyMaintenance::writeLastBackupDate(today);
        out << "备份完毕!\n" << r.file << '\n' << r.datedFile << '\n';
        for (const QString& removed : r.removed)
            out << "removed " << removed << '\n';
    } catch (const UserError& e) {
        err << "quillmesa: 备份失败!\n" << e.message() << '\n';
        return 1;
    }
    return 0;
}

int compact(QTextStream& out, QTextStream& err)
{
    DataModule d;
    if (!readProgramSettings(d, err))
        return 1;
    // The lock is held until the function returns, covering the whole compaction.
    DatabaseLock lock(d.databaseFile());
    if (!lock.acquired()) {
        err << "quillmesa: " << InUse << '\n';
        return 1;
    }
    try {
        Compaction::compact(d.databaseFile(), d.databasePassword);
    } catch (const UserError& e) {
        err << "quillmesa: 数据库压缩失败!\n" << e.message() << '\n';
        return 1;
    }
    out << "数据库压缩完毕!\n";
    return 0;
}

int check(QTextStream& out, QTextStream& err)
{
    DataModule d;
    if (!readProgramSettings(d, err))
        return 1;
    try {
        LocalDb db;
        db.open(d.databaseFile(), d.databasePassword, LocalDb::OpenMode::ReadOnly);
        // Integrity and shape problems are combined; any entry prints every problem and gives exit
        // 1.
        const QStringList problems = DatabaseCheck::integrityProblems(db) + DatabaseCheck::shapeProblems(db);
        if (!problems.isEmpty()) {
            for (const QString& p : problems)
                err << p << '\n';
            err << "quillmesa: 数据库已损坏: " << d.databaseFile() << '\n';
            return 1;
        }
    } catch (const UserError& e) {
        err << "quillmesa: 数据库无法打开: " << e.message() << '\n';
        return 1;
    }
    out << "ok\n";
    return 0;
}

int restore(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.size() != 1) {
        err << "usage: quillmesa [--home DIR] restore FILE\n";
        return 2;
    }
    DataModule d;
    if (!readProgramSettings(d, err))
        return 1;
    DatabaseLock lock(d.databaseFile());
    if (!lock.acquired()) {
        err << "quillmesa: " << InUse << '\n';
        return 1;
    }
    try {
        // The backup path is made absolute before restoring. An empty result means no safety copy
        // is reported.
        const QString safety = Restore::restore(QFileInfo(args[0]).absoluteFilePath());
        out << "恢复完毕!\n";
        if (!safety.isEmpty())
            out << "原数据库已保存为: " << safety << '\n';
    } catch (const UserError& e) {
        err << "quillmesa: 恢复失败!\n" << e.message() << '\n';
        return 1;
    }
    return 0;
}

int setDatabasePassword(QTextStream& in, QTextStream& out, QTextStream& err)
{
    DataModule d;
    if (!readProgramSettings(d, err))
        return 1;
    QString password;
    // On a terminal the password is asked twice without echo. Otherwise one line is taken from
    // `in`, which suits piped input.
    if (::isatty(STDIN_FILENO)) {
        QString again;
        if (!readHiddenLine("新数据库密码(留空则不加密): ", &password) ||
            !readHiddenLine("再输入一次: ", &again))
            return 1;
        if (password != again) {
            err << "quillmesa: 两次输入的密码不一致\n";
            return 1;
        }
    } else {
        if (in.atEnd()) {
            err << "quillmesa: 没有读到密码\n";
            return 1;
        }
        password = in.readLine();
    }
    // The lock is taken only after the password has been read, so it is not held while waiting for
    // input.
    DatabaseLock lock(d.databaseFile());
    if (!lock.acquired()) {
        err << "quillmesa: " << InUse << '\n';
        return 1;
    }
    try {
        KeyChange::change(password);
    } catch (const UserError& e) {
        err << "quillmesa: 数据库密码修改失败!\n" << e.message() << '\n';
        return 1;
    }
    // A password that is empty after trimming reports decryption, so whitespace alone gets the
    // "decrypted" message too.
    out << (password.trimmed().isEmpty() ? "数据库已解密\n" : "数据库密码已修改\n");
    return 0;
}

} // namespace Cli
