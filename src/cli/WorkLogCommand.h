#pragma once

#include <QStringList>
#include <QTextStream>

class LocalDb;

namespace Cli {

// "worklog days FROM [TO]"   day, major, minor category names and text
// "worklog items PREFIX"     day, project, amount of work, content
// "worklog categories"       major code and name, each followed by its minor
//                            categories (a tab, code and name)
// One record per line, fields separated by tabs; line breaks inside a text
// are written as "\n" and tabs as "\t", so each record stays on one line.
int runWorkLog(const QStringList& args, LocalDb& db, QTextStream& out, QTextStream& err);

} // namespace Cli
