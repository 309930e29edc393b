/*
 * Dispatches the quillmesa command line. An optional leading "--home DIR" is removed, then the
 * first argument is matched against a chain of commands, each returning the exit code: 0 done, 1
 * failed, 2 wrong use or unknown command. Database commands open through openProgramDatabase,
 * either read-only or writable as the program does. The RTF and report commands are handed to
 * sibling executables by execv, which replaces this process.
 */
#include "CliCommands.h"

#include "DataModule.h"
#include "IniFile.h"
#include "LocalDb.h"
#include "LunarCommand.h"
#include "MaintenanceCommands.h"
#include "ProgramDatabase.h"
#include "ProgramHome.h"
#include "Schema.h"
#include "Scramble.h"
#include "TeamServerCommands.h"
#include "UserError.h"
#include "WorkLogCommand.h"
#include "WorkLogWeekCommand.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <functional>
#include <unistd.h>
#include <vector>

namespace Cli {

namespace {
// Replaces this process with the companion program `name` beside it, which
// gets the same arguments, standard input and output; returns only when that fails.
int runCompanion(const QString& name, const QStringList& args, QTextStream& err)
{
    // The companion is looked up beside this executable, not on PATH.
    const QString program = QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
    const QByteArray path = QFile::encodeName(program);
    // `bytes` owns the encoded strings, so the char pointers in argv stay valid until execv.
    // argv[0] is the companion's full path.
    std::vector<QByteArray> bytes;
    bytes.push_back(path);
    for (const QString& a : args)
        bytes.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    // execv needs a null-terminated argument array.
    argv.push_back(nullptr);
    ::execv(path.constData(), argv.data());
    // execv returns only on failure, and errno tells why. Reaching this line always means the
    // companion did not start.
    err << "quillmesa: cannot run " << program << ": " << QString::fromLocal8Bit(std::strerror(errno))
        << '\n';
    return 2;
}
} // namespace

namespace {
// Goes to the error stream with exit 2 when no command was given, and to standard output with exit
// 0 for help.
void usage(QTextStream& out)
{
    out << "usage: quillmesa [--home DIR] COMMAND [ARGS]\n"
           "\n"
           "commands:\n"
           "  --version           print the version\n"
           "  info                program home, database file, schema version and row counts\n"
           "  lunar [DATE...]     yyyy-MM-dd<TAB>lunar date, for each DATE or each line of standard input\n"
           "  rtf2txt FILE...     the plain text of each RTF file (UTF-8)\n"
           "  rtf-roundtrip FILE  read, write and read again; exit 0 when nothing changed\n"
           "  rtf-rewrite FILE    our RTF of the file on standard output (what a note would store)\n"
           "  worklog days FROM [TO]  the work log's days: day, categories, text (tab-separated)\n"
           "  worklog items PREFIX    project items of a day, month (yyyy-MM) or year\n"
           "  worklog categories      major categories, each with its minor ones\n"
           "  worklog week [DAY]      the calendar week of DAY (default today): categories, hours per\n"
           "                          project and day, totals, marks 超过24小时 / 未填写 (tab-separated)\n"
           "  worklog rename-project OLD NEW  rename or merge a project in every item; prints the\n"
           "                          number of items and days changed (exit 1 when none has OLD)\n"
           "  worklog add-item DAY PROJECT HOURS CONTENT\n"
           "                          add a project item; the day's item summary is refreshed\n"
           "                          (the day's own text stays); HOURS between 0.1 and 24\n"
           "  worklog write DAY       the day's text from standard input (plain text)\n"
           "  config [KEY=VALUE...]   show or set the system parameters: flag, department, group,\n"
           "                          kind (sqlserver|postgresql), server, port, database, user,\n"
           "                          password (- reads it from standard input), days, autosync (0|1),\n"
           "                          tls (prefer|require|off: encrypt when offered, always, never)\n"
           "  sync                    send the waiting work-log days to the team server\n"
           "  server-setup --kind postgresql|sqlserver\n"
           "                          the SQL that makes a team server: the shared table and a login\n"
           "                          that may only read, add and change its rows\n"
           "  backup [FOLDER]     verified backup into FOLDER (default: the chosen backup folder)\n"
           "  compact             compact the database (not while the program has it open)\n"
           "  check               integrity and shape of the database; exit 1 when damaged\n"
           "  restore FILE        put a backup in place of the database, keeping a safety copy\n"
           "  set-db-password     re-encrypt the database (asks twice, or one line from standard input)\n"
           "  report TEMPLATE --out FILE [--from DAY] [--to DAY] [--keyword TEXT] [--major CODE]\n"
           "         [--minor CODE] [--items]   the work-log search printed through a template\n"
           "                      (pdf, html, odt, txt, xlsx, png, jpg or tif by FILE's extension)\n"
           "\n"
           "--home DIR uses DIR as the program home instead of the usual one.\n";
}
} // namespace

int info(QTextStream& out, QTextStream& err)
{
    out << "program home:\t" << programHome() << '\n';
    out << "settings file:\t" << DataModule::settingsFileName() << '\n';
    {
        // This DataModule lives only in this block, to report the database file and whether a
        // password is set. openProgramDatabase below reads the settings again for itself.
        DataModule settings;
        if (!readProgramSettings(settings, err))
            return 1;
        out << "database file:\t" << settings.databaseFile() << '\n';
        // "encrypted" reflects whether the settings hold a password, not a check of the file
        // itself.
        out << "encrypted:\t" << (settings.databasePassword.isEmpty() ? "no" : "yes") << '\n';
    }
    const std::unique_ptr<DataModule> d = openProgramDatabase(DatabaseAccess::ReadOnly, err);
    if (!d)
        return 1;
    LocalDb& db = d->local;
    out << "schema version:\t" << Schema::version(db) << '\n';
    // A table whose count query throws UserError is printed as "(missing)" instead of ending the
    // command, so the remaining tables are still listed.
    for (int i = 0; i < Schema::tableCount(); ++i) {
        const QString table = QString::fromUtf8(Schema::tableNames()[i]);
        out << "rows " << table << ":\t";
        try {
            out << db.scalar(QStringLiteral("select count(*) from \"%1\"").arg(table)).toLongLong() << '\n';
        } catch (const UserError&) {
            out << "(missing)\n";
        }
    }
    return 0;
}

int workLog(const QStringList& args, QTextStream& in, QTextStream& out, QTextStream& err)
{
    // Reading commands open the database read-only; the writing ones as the program does.
    const QString what = args.value(0);
    // Only add-item and write open the database writably. Every other subcommand, including
    // unknown ones, opens read-only and is judged by runWorkLog.
    const bool writes = what == QLatin1String("add-item") || what == QLatin1String("write");
    const std::unique_ptr<DataModule> d =
        openProgramDatabase(writes ? DatabaseAccess::AsTheProgram : DatabaseAccess::ReadOnly, err);
    // A null module means the error has already been written.
    return d ? runWorkLog(args, d->local, in, out, err) : 1;
}

// Opens the program's database for a command that may write to it.
// With firstRun the program home is set up as a first start would do it, so
// the parameters can be written before the program ever ran.
int withDatabase(QTextStream& err, bool firstRun, const std::function<int(LocalDb&)>& command)
{
    if (firstRun) {
        try {
            // Sets up the program home as a first start would. A failure here stops the command
            // before the database is touched.
            DataModule::ensureFirstRun();
        } catch (const UserError& e) {
            err << "quillmesa: " << e.message() << '\n';
            return 1;
        }
    }
    // A null module means openProgramDatabase has already written the reason.
    const std::unique_ptr<DataModule> d = openProgramDatabase(DatabaseAccess::AsTheProgram, err);
    return d ? command(d->local) : 1;
}

int run(const QStringList& argsIn, QTextStream& in, QTextStream& out, QTextStream& err)
{
    QStringList args = argsIn;
    // "--home" is recognised only as the first two arguments, so it must come before the command.
    // "quillmesa info --home X" would not use X.
    if (args.size() >= 2 && args[0] == QLatin1String("--home")) {
        setProgramHome(args[1]);
        args = args.mid(2);
    }
    if (args.isEmpty() || args[0] == QLatin1String("--help") || args[0] == QLatin1String("help")) {
        usage(args.isEmpty() ? err : out);
        return args.isEmpty() ? 2 : 0;
    }
    const QString cmd = args[0];
    const QStringList rest = args.mid(1);
    // Both "--version" and "version" are accepted.
    if (cmd == QLatin1String("--version") || cmd == QLatin1String("version")) {
        out << "quillmesa " << QUILLMESA_VERSION << '\n';
        return 0;
    }
    if (cmd == QLatin1String("info"))
        return info(out, err);
    // Checked before the general "worklog" branch because renaming writes. Through workLog() it
    // would open read-only, since "rename-project" is neither add-item nor write.
    if (cmd == QLatin1String("worklog") && rest.value(0) == QLatin1String("rename-project"))
        return withDatabase(err, false,
                            [&](LocalDb& db) { return runRenameProject(rest.mid(1), db, out, err); });
    // The maintenance commands read the settings and open or lock the database themselves.
    if (cmd == QLatin1String("backup"))
        return backup(rest, out, err);
    if (cmd == QLatin1String("compact"))
        return compact(out, err);
    if (cmd == QLatin1String("check"))
        return check(out, err);
    if (cmd == QLatin1String("restore"))
        return restore(rest, out, err);
    if (cmd == QLatin1String("set-db-password"))
        return setDatabasePassword(in, out, err);
    if (cmd == QLatin1String("lunar"))
        return runLunar(rest, in, out, err);
    if (cmd == QLatin1String("worklog"))
        return workLog(rest, in, out, err);
    if (cmd == QLatin1String("config"))
        return withDatabase(err, true, [&](LocalDb& db) { return runConfig(rest, db, in, out, err); });
    if (cmd == QLatin1String("server-setup"))
        return runServerSetup(rest, out, err);
    if (cmd == QLatin1String("sync"))
        return withDatabase(err, false, [&](LocalDb& db) { return runSync(db, out, err); });
    if (cmd == QLatin1String("rtf2txt") || cmd == QLatin1String("rtf-roundtrip") ||
        cmd == QLatin1String("rtf-rewrite")) {
        // The RTF reader needs Qt's text classes, and with them the whole
        // graphics stack; they live in a program of their own, so that every
        // other command starts like a small program.
        out.flush();
        // Buffered text must be flushed now, because execv replaces the process and would drop
        // anything still buffered.
        err.flush();
        // The companion gets the arguments with the command name first. Only the leading "--home
        // DIR" has been removed.
        return runCompanion(QStringLiteral("quillmesa-rtf"), args, err);
    }
    if (cmd == QLatin1String("report")) {
        // Rendering and PDF writing need the graphics stack too: quillmesa-report.
        out.flush();
        // Flushed before execv for the same reason as above.
        err.flush();
        // The resolved home, whether given by --home or the default, is passed explicitly so the
        // report program reads the same database.
        return runCompanion(QStringLiteral("quillmesa-report"),
                            QStringList{QStringLiteral("--home"), programHome()} + args, err);
    }
    // Falls through here for any command name the chain above does not match.
    err << "quillmesa: unknown command '" << cmd << "'\n";
    usage(err);
    return 2;
}

} // namespace Cli
