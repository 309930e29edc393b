/*
 * Implements the worklog subcommands. runWorkLog dispatches on the first word, turns any UserError
 * into exit 1, and prints usage (exit 2) for anything it does not match. The readers print one
 * tab-separated record per line through oneLine. add-item saves through WorkLogStore::saveItem,
 * passing rebuiltDay to recompute the day's content. rebuiltDay uses DayItemSummary when no
 * rich-text document is involved; otherwise it asks the quillmesa-rtf companion, exchanging JSON
 * on its standard input and output. The companion's folder is process-wide state set by
 * setRtfCompanionFolder.
 */
#include "WorkLogCommand.h"

#include "DateTexts.h"
#include "DayItemSummary.h"
#include "LocalDb.h"
#include "OneLine.h"
#include "TimeSource.h"
#include "UserError.h"
#include "WorkLogCategories.h"
#include "WorkLogStore.h"
#include "WorkLogWeekCommand.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace Cli {

namespace {
QString& rtfCompanionFolder()
{
    // The function-local static holds the folder for the whole process. Empty means the folder of
    // the running executable.
    static QString folder;
    return folder;
}

// The most text `worklog write` takes from standard input.
constexpr qsizetype MaxDayTextChars = 1'000'000;
// How long the companion may take to rebuild a day's rich text.
constexpr int CompanionTimeoutMs = 30'000;

int usage(QTextStream& err)
{
    err << "usage: quillmesa worklog days FROM [TO] | items PREFIX | categories | week [DAY]\n"
           "       quillmesa worklog add-item DAY PROJECT HOURS CONTENT | write DAY\n"
           "       quillmesa worklog rename-project OLD NEW\n";
    return 2;
}

// The day of an argument: a real calendar day written yyyy-MM-dd.
std::optional<QString> dayArgument(const QString& arg, QTextStream& err)
{
    const QDate d = parseDateText(arg);
    // The argument must be exactly the canonical text of the day it parses to. Text that parses
    // but is written any other way is refused.
    if (!d.isValid() || dateText(d) != arg) {
        err << "quillmesa: " << arg << QStringLiteral(" 不是有效的日期(格式 yyyy-MM-dd)") << '\n';
        return std::nullopt;
    }
    return arg;
}

// The stored day the command writes to; the program's start-up creates days.
WorkLogDay existingDay(WorkLogStore& store, const QString& day)
{
    // A missing day is a UserError, which runWorkLog turns into exit 1.
    const std::optional<WorkLogDay> stored = store.day(day);
    if (!stored)
        throw UserError(QStringLiteral("日志 ") + day +
                        QStringLiteral(" 不存在(日志的日子由程序启动时建立),未能保存!"));
    return *stored;
}

// A day with the user's rich text: its document is read and written by the
// companion program, which applies the same rule (DayTextMerge).
WorkLogDayContent mergedByCompanion(const WorkLogDay& stored, const QString& previousSummary,
                                    const QString& summary)
{
    const QString folder =
        rtfCompanionFolder().isEmpty() ? QCoreApplication::applicationDirPath() : rtfCompanionFolder();
    QJsonObject request;
    // The request carries the stored RTF in base64, together with the previous and the new item
    // summary.
    request.insert(QStringLiteral("rtf"), QString::fromLatin1(stored.content.toBase64()));
    request.insert(QStringLiteral("previous"), previousSummary);
    request.insert(QStringLiteral("summary"), summary);
    QProcess companion;
    companion.start(folder + QStringLiteral("/quillmesa-rtf"), {QStringLiteral("worklog-merge")});
    if (!companion.waitForStarted())
        throw UserError(QStringLiteral("无法运行 quillmesa-rtf,日志正文未能更新!"));
    companion.write(QJsonDocument(request).toJson(QJsonDocument::Compact));
    // Closing the write channel gives the companion end of input after the single JSON request.
    companion.closeWriteChannel();
    // A timeout, a crash or a nonzero exit kills the process and reports the companion's standard
    // error.
    if (!companion.waitForFinished(CompanionTimeoutMs) || companion.exitStatus() != QProcess::NormalExit ||
        companion.exitCode() != 0) {
        companion.kill();
        throw UserError(QStringLiteral("quillmesa-rtf 未能更新日志正文: ") +
                        QString::fromLocal8Bit(companion.readAllStandardError()).trimmed());
    }
    // Unparsable JSON or a missing "rtf" value both leave content empty and are refused below. The
    // day's categories are kept from the stored day, not taken from the answer.
    const QJsonObject answer = QJsonDocument::fromJson(companion.readAllStandardOutput()).object();
    WorkLogDayContent content;
    content.content = QByteArray::fromBase64(answer.value(QStringLiteral("rtf")).toString().toLatin1());
    content.plainText = answer.value(QStringLiteral("text")).toString();
    content.majorCode = stored.majorCode;
    content.minorCode = stored.minorCode;
    if (content.content.isEmpty())
        throw UserError(QStringLiteral("quillmesa-rtf 的回答无法读取,日志正文未能更新!"));
    return content;
}

WorkLogDayContent rebuiltDay(const WorkLogDay& stored, const QString& previousSummary, const QString& summary)
{
    // The companion is started only when DayItemSummary cannot build the content without the
    // document.
    if (std::optional<WorkLogDayContent> plain =
            DayItemSummary::contentWithoutDocument(stored, previousSummary, summary))
        return *plain;
    return mergedByCompanion(stored, previousSummary, summary);
}

int addItem(const QStringList& args, LocalDb& db, QTextStream& out, QTextStream& err)
{
    if (args.size() != 4) {
        err << "usage: quillmesa worklog add-item DAY PROJECT HOURS CONTENT\n";
        return 2;
    }
    const std::optional<QString> day = dayArgument(args[0], err);
    if (!day)
        return 2;
    ProjectItem item;
    item.day = *day;
    item.project = args[1];
    item.hours = args[2];
    item.work = args[3];
    // trimAndCheck may trim the item in place, so the printed line shows the stored values. A
    // refusal exits 1 without touching the database.
    const QString refusal = WorkLogStore::trimAndCheck(item);
    if (!refusal.isEmpty()) {
        err << "quillmesa: " << refusal << '\n';
        return 1;
    }
    WorkLogStore store(db);
    // Called only for its check: it throws when the day does not exist.
    existingDay(store, item.day);
    store.saveItem(item, rebuiltDay);
    out << item.day << '\t' << oneLine(item.project) << '\t' << WorkLogStore::hoursText(item.hours.toDouble())
        << '\t' << oneLine(item.work) << '\n';
    return 0;
}

int writeDay(const QStringList& args, LocalDb& db, QTextStream& in, QTextStream& err)
{
    if (args.size() != 1) {
        err << "usage: quillmesa worklog write DAY   (the text on standard input)\n";
        return 2;
    }
    const std::optional<QString> day = dayArgument(args[0], err);
    if (!day)
        return 2;
    // At most MaxDayTextChars + 1 characters are read. Reading exactly the limit is accepted; one
    // more is refused.
    const QString text = in.read(MaxDayTextChars + 1);
    if (text.size() > MaxDayTextChars) {
        err << "quillmesa: " << QStringLiteral("日志正文超过%1个字符,未保存!").arg(MaxDayTextChars) << '\n';
        return 1;
    }
    WorkLogStore store(db);
    // The existence check and the save share one transaction, committed only after both succeed.
    Transaction t(db);
    const WorkLogDay stored = existingDay(store, *day);
    // Only the text is replaced; plainContent keeps the day's categories and items.
    store.saveDay(*day, DayItemSummary::plainContent(stored, text));
    t.commit();
    return 0;
}

int days(const QStringList& args, LocalDb& db, QTextStream& out, QTextStream& err)
{
    // A missing FROM gives an empty string, which is invalid and exits 2. TO defaults to FROM.
    // When TO is before FROM nothing is printed, and days that are not stored are skipped.
    const QDate from = parseDateText(args.value(0));
    const QDate to = args.size() > 1 ? parseDateText(args.value(1)) : from;
    if (!from.isValid() || !to.isValid() || args.size() > 2) {
        err << "quillmesa: dates are written yyyy-MM-dd\n";
        return 2;
    }
    WorkLogStore store(db);
    WorkLogCategories categories(db);
    for (QDate d = from; d <= to; d = d.addDays(1)) {
        const std::optional<WorkLogDay> day = store.day(dateText(d));
        if (!day)
            continue;
        out << day->day << '\t' << oneLine(categories.majorName(day->majorCode)) << '\t'
            << oneLine(day->minorCode.isEmpty() ? QString()
                                                : categories.minorName(day->majorCode, day->minorCode))
            << '\t' << oneLine(day->plainText) << '\n';
    }
    return 0;
}

int items(const QStringList& args, LocalDb& db, QTextStream& out, QTextStream& err)
{
    if (args.size() != 1 || args[0].isEmpty()) {
        err << "quillmesa: give the day, month (yyyy-MM) or year the items belong to\n";
        return 2;
    }
    // The prefix goes to WorkLogStore::items as given, so "2024-05" would select the items of a
    // month.
    for (const ProjectItem& item : WorkLogStore(db).items(args[0]))
        out << item.day << '\t' << oneLine(item.project) << '\t'
            << WorkLogStore::hoursText(item.hours.toDouble()) << '\t' << oneLine(item.work) << '\n';
    return 0;
}

int categoryList(LocalDb& db, QTextStream& out)
{
    WorkLogCategories categories(db);
    for (const WorkLogCategory& major : categories.majors()) {
        out << oneLine(major.code) << '\t' << oneLine(major.name) << '\n';
        // Each minor line starts with a tab, so it sits indented under its major.
        for (const WorkLogCategory& minor : categories.minors(major.code))
            out << '\t' << oneLine(minor.code) << '\t' << oneLine(minor.name) << '\n';
    }
    return 0;
}
} // namespace

void setRtfCompanionFolder(const QString& folder)
{
    rtfCompanionFolder() = folder;
}

int runWorkLog(const QStringList& args, LocalDb& db, QTextStream& in, QTextStream& out, QTextStream& err)
{
    const QString what = args.value(0);
    try {
        if (what == QLatin1String("add-item"))
            return addItem(args.mid(1), db, out, err);
        if (what == QLatin1String("write"))
            return writeDay(args.mid(1), db, in, err);
        if (what == QLatin1String("days"))
            return days(args.mid(1), db, out, err);
        if (what == QLatin1String("items"))
            return items(args.mid(1), db, out, err);
        if (what == QLatin1String("week"))
            return runWorkLogWeek(args.mid(1), db, TimeSource::today(), out, err);
        // "categories" is accepted only with no further arguments; anything else falls through to
        // usage.
        if (what == QLatin1String("categories") && args.size() == 1)
            return categoryList(db, out);
    } catch (const UserError& e) {
        err << "quillmesa: " << e.message() << '\n';
        return 1;
    }
    return usage(err);
}

} // namespace Cli
