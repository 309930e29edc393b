/*
 * Checks that every command needing the program's database fails the same way, with exit code 1
 * and one fixed line on standard error. The failures covered are a home with no settings file,
 * settings that name no database, and a database that will not open. run sends "report" to
 * Cli::reportProgram and every other command to Cli::run, and returns the exit code and the error
 * text.
 */
#include "CliCommands.h"
#include "DataModule.h"
#include "IniFile.h"
#include "PrintTo.h"
#include "ReportCommand.h"
#include "Scramble.h"
#include "TestHome.h"

#include <gtest/gtest.h>

// Every command that needs the program's database reaches it the same way and
// says the same thing when it cannot.
namespace {
struct Outcome
{
    int code;
    QString err;
};

Outcome run(const QStringList& args)
{
    QString input, out, err;
    QTextStream i(&input), o(&out), e(&err);
    const int code =
        args.value(0) == QLatin1String("report") ? Cli::reportProgram(args, o, e) : Cli::run(args, i, o, e);
    // QTextStream buffers its writes, so the error stream is flushed before its string is read.
    e.flush();
    return {code, err};
}

// These commands open the database; FileCommands are checked only for the two settings failures.
const QList<QStringList> OpeningCommands = {
    {"info"},
    {"worklog", "days", "2014-03-06"},
    {"sync"},
    {"report", "报表.rmf", "--out", "x.pdf"},
};
const QList<QStringList> FileCommands = {
    {"backup", "/tmp"}, {"compact"}, {"check"}, {"restore", "x.db"}, {"set-db-password"},
};

void writeSettings(const QString& name, const QString& password)
{
    // Writes the database name and the password, scrambled by scrambleIniPassword, under
    // DataModule's settings section.
    IniFile ini(DataModule::settingsFileName());
    ini.writeString(DataModule::settingsSection(), QStringLiteral("databaseName"), name);
    ini.writeString(DataModule::settingsSection(), DataModule::passwordKey(), scrambleIniPassword(password));
    // A failed ASSERT here returns only from this helper, not from the calling test.
    ASSERT_TRUE(ini.save());
}
} // namespace

TEST(ProgramDatabase, EveryCommandSaysTheSameWhenTheHomeWasNeverUsedOrNamesNoDatabase)
{
    TestHome home;
    for (const QStringList& args : OpeningCommands + FileCommands) {
        const Outcome o = run(args);
        EXPECT_EQ(o.code, 1) << args.join(' ').toStdString();
        EXPECT_EQ(o.err,
                  QStringLiteral("quillmesa: the program has not been started here yet (no settings file)\n"))
            << args.join(' ').toStdString();
    }
    // With an empty name and password the settings file now exists, so the message moves on to the
    // missing database name.
    writeSettings(QString(), QString());
    for (const QStringList& args : OpeningCommands + FileCommands) {
        const Outcome o = run(args);
        EXPECT_EQ(o.code, 1) << args.join(' ').toStdString();
        EXPECT_EQ(o.err, QStringLiteral("quillmesa: 设置文件中没有数据库名\n"))
            << args.join(' ').toStdString();
    }
}

TEST(ProgramDatabase, ADatabaseThatDoesNotOpenIsReportedAsSuch)
{
    TestHome home;
    ASSERT_TRUE(DataModule::ensureFirstRun());
    writeSettings(QStringLiteral("Quillmesa.db"), QStringLiteral("wrong key"));
    for (const QStringList& args : OpeningCommands) {
        const Outcome o = run(args);
        EXPECT_EQ(o.code, 1) << args.join(' ').toStdString();
        // Only the prefix is fixed; the rest of the message varies with the cause.
        EXPECT_TRUE(o.err.startsWith(QStringLiteral("quillmesa: cannot open the database: ")))
            << args.join(' ').toStdString() << ": " << o.err.toStdString();
    }
}
