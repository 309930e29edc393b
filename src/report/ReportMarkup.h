#pragma once

#include <QString>
#include <QStringList>

// The HTML a report body may use: the tags the report's text layout knows.
// A tag outside this set is no report markup (a mistyped "<tr>" would
// otherwise lay the rest of a table out one character per line).
namespace Reports {

// The tag names a report body may use, lower case, sorted.
const QStringList& reportTags();
bool isReportTag(QStringView name);

// Checks every tag name of `text` (a body whose first line is the file's
// line `firstLine`); throws TemplateError naming the line and column of the
// first tag outside the set, or of a comment without its end.
void checkMarkup(const QString& text, int firstLine, const QString& file);

// 1-based line (counting from `firstLine`) and column of a position in a text.
QPair<int, int> textPosition(const QString& text, qsizetype at, int firstLine);

} // namespace Reports

namespace Reports {

// Where text may go at `at` in a body so that it stands in no section: `at`
// itself when no section is open there, otherwise just after the end tag of
// the outermost section open there (the body's end when it has none).
qsizetype outsideSections(const QString& body, qsizetype at);

} // namespace Reports
