#pragma once

#include "ReportData.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

class LocalDb;
struct WorkLogFilter;

// The work-log reports: for each kind the rows, the fields in column order
// and their captions that the report layer prints, the template file of its
// "打印报表" button and the built-in template a missing file is created from.
// The day editor, the viewer and `quillmesa report` print through these alone,
// so their spreadsheets have the same columns.
//
// A day's content is the stored RTF; no report carries it. Every row's "bz"
// and "bz_text" hold the plain text (read from the RTF where a row has no
// plain text), so templates written with either keep printing the text.
namespace WorkLogReport {

enum class Kind {
    Days,         // the found days: day, weekday, categories, text
    ProjectItems, // project items by project with hours, the overall total and the week grid
    Everybody     // everybody's entries on the team server, by person and day
};

// (a) The days the filter finds, with "xm" = userFlag; columns: day, year,
// month, major category code and name, minor category code and name, plain
// text, sent flag, user.
ReportData days(LocalDb& db, const WorkLogFilter& filter, const QString& userFlag);
// (b) The project items of the days the filter finds (see WorkLogSearch::itemsOfDays).
ReportData projectItems(LocalDb& db, const WorkLogFilter& filter, const QString& userFlag);
// (c) The viewer's search result: rows of the team server's work-log table,
// in the remote table's column order.
ReportData everybody(const QList<QVariantMap>& rows);

// The template file of a kind's report button, in the program home.
QString templateFileName(Kind kind);
// The kind whose button uses `fileName` (a file name without folder), if any.
std::optional<Kind> kindOfTemplateFile(const QString& fileName);
// The text of the built-in template a missing file is created from.
QString defaultTemplateText(Kind kind);

} // namespace WorkLogReport
