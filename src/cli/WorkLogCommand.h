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
//
// "worklog add-item DAY PROJECT HOURS CONTENT"  adds a project item to a day
//     and refreshes the item summary in the day's text, as the editor does
//     (the user's own text stays); the amount is checked as in the editor.
// "worklog write DAY"  the day's text from standard input (plain text, UTF-8),
//     stored as RTF and plain text; the day's categories and items stay.
// Both write only to a day that exists (days are created by the program's
// start-up); failures exit 1, bad arguments 2.
int runWorkLog(const QStringList& args, LocalDb& db, QTextStream& in, QTextStream& out, QTextStream& err);

// Where the companion program quillmesa-rtf is found; by default beside
// this program. A day holding the user's rich text is rebuilt by it, since
// reading RTF needs the graphics stack.
void setRtfCompanionFolder(const QString& folder);

} // namespace Cli
