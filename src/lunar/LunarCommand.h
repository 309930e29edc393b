#pragma once

#include <QStringList>
#include <QTextStream>

// `quillmesa lunar [DATE...]`: prints "yyyy-MM-dd<TAB>" + the lunar date text
// for each date given, or, with none, for each yyyy-MM-dd line read from `in`
// (blank lines are skipped). A text that is not a date, or a date the lunar
// table does not cover (before 1901 or after 2050), is reported on `err` and
// the others go on; the result is then 1, else 0. A date outside the table
// still gets its line, with an empty lunar text.
int runLunar(const QStringList& dates, QTextStream& in, QTextStream& out, QTextStream& err);
