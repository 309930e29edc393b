/*
 * Implements the week table and project renaming commands. runWorkLogWeek prints WorkLogWeek rows
 * as tab-separated lines. runRenameProject previews a rename and applies it only when some item
 * has the old name. Both exit 2 for bad arguments and 1 for a UserError.
 */
#include "WorkLogWeekCommand.h"

#include "DateTexts.h"
#include "LocalDb.h"
#include "OneLine.h"
#include "ProjectRename.h"
#include "UserError.h"
#include "WorkLogWeek.h"

namespace Cli {

int runWorkLogWeek(const QStringList& args, LocalDb& db, const QDate& today, QTextStream& out,
                   QTextStream& err)
{
    // With no argument the caller's today is used; two or more arguments exit 2.
    const QDate day = args.isEmpty() ? today : parseDateText(args[0]);
    if (args.size() > 1 || !day.isValid()) {
        err << "quillmesa: usage: worklog week [yyyy-MM-dd] (日期格式应为yyyy-MM-dd)\n";
        return 2;
    }
    try {
        const WorkLogWeek week = WorkLogWeek::read(db, day, today);
        // Each line holds the caption, with project rows prefixed "项目:", then the cells and the
        // total, separated by tabs.
        for (const WorkLogWeek::Row& row : week.rows()) {
            out << (row.kind == WorkLogWeek::RowKind::Project ? QStringLiteral("项目:") : QString())
                << oneLine(row.caption);
            for (const QString& c : row.cells)
                out << '\t' << oneLine(c);
            out << '\t' << oneLine(row.total) << '\n';
        }
    } catch (const UserError& e) {
        err << "quillmesa: " << e.message() << '\n';
        return 1;
    }
    return 0;
}

int runRenameProject(const QStringList& args, LocalDb& db, QTextStream& out, QTextStream& err)
{
    if (args.size() != 2) {
        err << "quillmesa: usage: worklog rename-project OLD NEW\n";
        return 2;
    }
    QString oldName = args[0];
    QString newName = args[1];
    // trimAndCheck may trim both names in place. A refusal exits 2 before the database is touched.
    const QString refusal = ProjectRename::trimAndCheck(oldName, newName);
    if (!refusal.isEmpty()) {
        err << "quillmesa: " << refusal << '\n';
        return 2;
    }
    try {
        ProjectRename rename(db);
        const ProjectRename::Preview preview = rename.preview(oldName, newName);
        // No matching item exits 1 without writing anything.
        if (preview.items == 0) {
            err << "quillmesa: 没有名为“" << oldName << "”的项目\n";
            return 1;
        }
        const QStringList days = rename.apply(oldName, newName);
        // The item count and the merge note come from the preview. The number of days comes from
        // the days apply reports as changed.
        out << preview.items << '\t' << days.size() << '\t'
            << QStringLiteral("已将 %1 天的 %2 条项目改名为“%3”%4")
                   .arg(days.size())
                   .arg(preview.items)
                   .arg(newName, preview.merges ? QStringLiteral("(并入已有项目)") : QString())
            << '\n';
    } catch (const UserError& e) {
        err << "quillmesa: " << e.message() << '\n';
        return 1;
    }
    return 0;
}

} // namespace Cli
