#include "WorkLogCommand.h"

#include "DateTexts.h"
#include "LocalDb.h"
#include "OneLine.h"
#include "TimeSource.h"
#include "UserError.h"
#include "WorkLogCategories.h"
#include "WorkLogStore.h"
#include "WorkLogWeekCommand.h"

namespace Cli {

namespace {
int usage(QTextStream& err)
{
    err << "usage: quillmesa worklog days FROM [TO] | items PREFIX | categories | week [DAY]\n"
           "       | rename-project OLD NEW\n";
    return 2;
}

int days(const QStringList& args, LocalDb& db, QTextStream& out, QTextStream& err)
{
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
        for (const WorkLogCategory& minor : categories.minors(major.code))
            out << '\t' << oneLine(minor.code) << '\t' << oneLine(minor.name) << '\n';
    }
    return 0;
}
} // namespace

int runWorkLog(const QStringList& args, LocalDb& db, QTextStream& out, QTextStream& err)
{
    const QString what = args.value(0);
    try {
        if (what == QLatin1String("days"))
            return days(args.mid(1), db, out, err);
        if (what == QLatin1String("items"))
            return items(args.mid(1), db, out, err);
        if (what == QLatin1String("week"))
            return runWorkLogWeek(args.mid(1), db, TimeSource::today(), out, err);
        if (what == QLatin1String("categories") && args.size() == 1)
            return categoryList(db, out);
    } catch (const UserError& e) {
        err << "quillmesa: " << e.message() << '\n';
        return 1;
    }
    return usage(err);
}

} // namespace Cli
