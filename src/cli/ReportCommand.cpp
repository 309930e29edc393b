/*
 * Runs the report command. reportProgram takes an optional leading --home and requires the word
 * "report". It passes the remaining arguments to parseReportOptions, opens the program database
 * read-only, and hands both to runReport. parseReportOptions checks every argument, and the output
 * format and filter, before any database work, so a bad command line costs nothing. runReport
 * resolves the template, creating the program's own templates when they are missing. It then runs
 * the work-log search and writes either bare rows or a rendered document. Bad arguments exit 2; a
 * wrong template or file, or any UserError, exits 1.
 */
#include "ReportCommand.h"

#include "DataModule.h"
#include "DateTexts.h"
#include "LocalDb.h"
#include "ProgramDatabase.h"
#include "ProgramHome.h"
#include "ReportDocument.h"
#include "ReportExport.h"
#include "ReportOutput.h"
#include "ReportTemplate.h"
#include "UserError.h"
#include "WorkLogReport.h"
#include "WorkLogStore.h"

#include <QFileInfo>

namespace Cli {

namespace {
int usage(QTextStream& err)
{
    err << "usage: quillmesa [--home DIR] report TEMPLATE --out FILE [--from DAY] [--to DAY]\n"
           "         [--keyword TEXT] [--major CODE] [--minor CODE] [--items]\n"
           "TEMPLATE is a file name in the program home or a path to an existing template; the program's\n"
           "own templates 报表.rmf, 报表_xm.rmf and 总报表.rmf are created in the program home when "
           "missing.\nFILE ends in .pdf, .html, .odt, .txt, .xlsx, .png, .jpg or .tif.\n";
    // Returning 2 lets callers write "return usage(err)" to give the usage exit code.
    return 2;
}
} // namespace

std::optional<ReportOptions> parseReportOptions(const QStringList& args, QTextStream& err)
{
    ReportOptions o;
    QString major, minor;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Consumes the next argument by advancing i, so the loop skips it. With "--out a.pdf", i
        // moves onto "a.pdf". An option given last has no value and is refused.
        const auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= args.size()) {
                err << "quillmesa: " << a << " needs a value\n";
                return std::nullopt;
            }
            return args[++i];
        };
        // Parses the consumed value into the filter field it is given. Text that parseDateText
        // cannot read as a valid day is reported with the option name.
        const auto day = [&](QDate* d) {
            const std::optional<QString> v = value();
            if (!v)
                return false;
            *d = parseDateText(*v);
            if (!d->isValid()) {
                err << "quillmesa: " << a << " takes a day written yyyy-MM-dd, not '" << *v << "'\n";
                return false;
            }
            return true;
        };
        if (a == QLatin1String("--out")) {
            const auto v = value();
            if (!v)
                return std::nullopt;
            o.outFile = *v;
        } else if (a == QLatin1String("--from")) {
            if (!day(&o.filter.from))
                return std::nullopt;
        } else if (a == QLatin1String("--to")) {
            if (!day(&o.filter.to))
                return std::nullopt;
        } else if (a == QLatin1String("--keyword")) {
            const auto v = value();
            if (!v)
                return std::nullopt;
            o.filter.keyword = v->trimmed();
        } else if (a == QLatin1String("--major")) {
            const auto v = value();
            if (!v)
                return std::nullopt;
            major = *v;
        } else if (a == QLatin1String("--minor")) {
            const auto v = value();
            if (!v)
                return std::nullopt;
            minor = *v;
        } else if (a == QLatin1String("--items")) {
            o.items = true;
        } else if (a.startsWith(QLatin1String("--")) || !o.templateFile.isEmpty()) {
            err << "quillmesa: unexpected argument '" << a << "'\n";
            usage(err);
            return std::nullopt;
        } else {
            o.templateFile = a;
        }
    }
    if (o.templateFile.isEmpty() || o.outFile.isEmpty()) {
        usage(err);
        return std::nullopt;
    }
    // The output format comes from the extension alone and is checked here, before the database is
    // opened.
    if (!Reports::exportFormatOf(o.outFile)) {
        err << "quillmesa: cannot tell the format of '" << o.outFile
            << "': use .pdf, .html, .odt, .txt, .xlsx, .png, .jpg or .tif\n";
        return std::nullopt;
    }
    if (!minor.isEmpty() && major.isEmpty()) {
        err << "quillmesa: --minor needs --major (a minor category belongs to a major one)\n";
        return std::nullopt;
    }
    o.filter.majorCode = major;
    o.filter.minorCode = minor;
    // minorsMajorCode is set only together with a minor. "--major A --minor 3" fills all three
    // fields, while "--major A" alone leaves it empty.
    o.filter.minorsMajorCode = minor.isEmpty() ? QString() : major;
    try {
        // checkFilter reports through UserError, which is turned into nullopt like every other
        // parse failure.
        checkFilter(o.filter);
    } catch (const UserError& e) {
        err << "quillmesa: " << e.message() << '\n';
        return std::nullopt;
    }
    return o;
}

int runReport(const ReportOptions& o, LocalDb& db, QTextStream& out, QTextStream& err)
{
    // A bare name is a file of the program home; only the program's own
    // templates are created there when missing. Any other template must exist.
    const bool bare = !o.templateFile.contains(QLatin1Char('/')) && o.templateFile != QLatin1String(".") &&
                      o.templateFile != QLatin1String("..");
    // programHome() is joined to the bare name without adding a separator.
    QString file = bare ? programHome() + o.templateFile : o.templateFile;
    // Only a missing suffix adds ".rmf". "总报表" becomes "总报表.rmf", but "a.b" keeps its suffix "b".
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".rmf"); // a template named without extension is an .rmf file
    using WorkLogReport::Kind;
    // Own templates are recognised only for bare names, by the file name after ".rmf" was added. A
    // path to a file of the same name counts as an ordinary template.
    const std::optional<Kind> own =
        bare ? WorkLogReport::kindOfTemplateFile(QFileInfo(file).fileName()) : std::nullopt;
    try {
        if (own) {
            // Progress messages go to err, so out carries nothing but the list of written files.
            if (Reports::ReportTemplate::createIfMissing(file, WorkLogReport::defaultTemplateText(*own)))
                err << "quillmesa: created the template " << file << '\n';
        } else if (!QFileInfo(file).isFile()) {
            err << "quillmesa: "
                << (QFileInfo(file).isDir() ? QStringLiteral("报表模板 %1 是一个文件夹").arg(file)
                                            : QStringLiteral("没有这个报表模板:%1").arg(file))
                << '\n';
            return 1;
        }
        // The output file is checked before the template is loaded and the search runs. For row
        // formats it is checked again right before writing.
        Reports::checkOutputFile(o.outFile, file);
        const Reports::ReportTemplate tmpl = Reports::ReportTemplate::load(file);
        const QString user = WorkLogStore(db).userFlag();
        const ReportData data = o.items ? WorkLogReport::projectItems(db, o.filter, user)
                                        : WorkLogReport::days(db, o.filter, user);
        QStringList written;
        // The dereference relies on the format having been recognised; parseReportOptions refuses
        // any output name whose format cannot be told.
        if (Reports::writesRows(*Reports::exportFormatOf(o.outFile))) {
            // A spreadsheet or text file is the rows themselves: no document is built for it.
            Reports::checkTemplate(tmpl, data, file);
            Reports::checkOutputFile(o.outFile, file);
            written = Reports::exportRows(data, o.outFile);
        } else {
            Reports::ReportDocument doc(tmpl, data, file);
            // Document warnings are printed, but the report is still written.
            for (const QString& w : doc.warnings())
                err << "quillmesa: " << w << '\n';
            written = Reports::exportReport(doc, data, o.outFile);
        }
        for (const QString& w : written)
            out << w << '\n';
        return 0;
    } catch (const UserError& e) {
        err << "quillmesa: " << e.message() << '\n';
        return 1;
    }
}

int reportProgram(const QStringList& argsIn, QTextStream& out, QTextStream& err)
{
    QStringList args = argsIn;
    // --home is honoured only as the first two arguments.
    if (args.size() >= 2 && args[0] == QLatin1String("--home")) {
        setProgramHome(args[1]);
        args = args.mid(2);
    }
    // With no arguments, args.value(0) is empty, so the usage text is printed.
    if (args.value(0) != QLatin1String("report"))
        return usage(err);
    const std::optional<ReportOptions> options = parseReportOptions(args.mid(1), err);
    if (!options)
        return 2;
    const std::unique_ptr<DataModule> d = openProgramDatabase(DatabaseAccess::ReadOnly, err);
    // A failed open has already written its reason to err, so only the exit code 1 remains.
    return d ? runReport(*options, d->local, out, err) : 1;
}

} // namespace Cli
