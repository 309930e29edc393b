#pragma once

#include <QDate>
#include <QStringList>
#include <QTextStream>

class LocalDb;

namespace Cli {

// "worklog week [DAY]": the calendar week holding DAY (default today) as the
// week view shows it, one row per line, cells separated by tabs: the heading
// "日期" with the seven days and "合计", then 星期, 大类, 小类, one line
// "项目:NAME" per project with its hours per day and in the week, 工时合计
// and 标记 (超过24小时, 未填写). Exit 2 for a bad day, 1 when reading fails.
int runWorkLogWeek(const QStringList& args, LocalDb& db, const QDate& today, QTextStream& out,
                   QTextStream& err);

// "worklog rename-project OLD NEW": renames (or merges) a project across every
// item and prints how many items on how many days changed. Exit 1 when no item
// has the old name or writing fails, 2 for bad names.
int runRenameProject(const QStringList& args, LocalDb& db, QTextStream& out, QTextStream& err);

} // namespace Cli
