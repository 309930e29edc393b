#pragma once

#include "WorkLogSearch.h"

#include <QStringList>
#include <QTextStream>
#include <optional>

class LocalDb;

// "quillmesa report TEMPLATE --out FILE [--from DAY] [--to DAY] [--keyword TEXT]
// [--major CODE] [--minor CODE] [--items]": the work-log search printed through a
// template into the format the output file's extension names. Run by the
// companion program quillmesa-report, which links the graphics stack.
namespace Cli {

struct ReportOptions
{
    QString templateFile; // a path, or a file name in the program home
    QString outFile;
    WorkLogFilter filter;
    bool items = false; // the project items of the found days instead of the days
};

// The options, or nullopt with the reason written to err.
std::optional<ReportOptions> parseReportOptions(const QStringList& args, QTextStream& err);
// Searches, renders and writes. 0 when written, 1 when the template or a
// file is wrong (the reason in err).
int runReport(const ReportOptions& options, LocalDb& db, QTextStream& out, QTextStream& err);
// The whole command: [--home DIR] report ARGS; opens the database read-only.
int reportProgram(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace Cli
