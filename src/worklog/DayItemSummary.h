#pragma once

#include "WorkLogStore.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// What a change of a day's project items does to the day's text. The items
// give a summary, one line per item: project + amount + " " + content. A day
// that holds nothing of the user's own (no text, the rest-day word "休息", or
// still the summary of its items before the change) becomes the new summary.
// Otherwise the user's text stays as it is: where it still holds the lines of
// the earlier summary (the last such block, whatever the user wrote above or
// below it) those lines are replaced by the new summary, else the new summary
// is added after a line break. The text is never lost to the items.
namespace DayItemSummary {

// The summary of a day's items, lines joined by "\n" (empty without items).
QString summary(const QList<ProjectItem>& items);

// An edit of the day's document: positions `from` to `to` of its plain text
// (`to` -1: to the end) are replaced by `insert` (its line breaks start new
// paragraphs). wholeText: the day becomes the summary alone, as plain text.
struct Change
{
    bool wholeText = false;
    qsizetype from = 0;
    qsizetype to = -1;
    QString insert;
};

// The edit for a document whose plain text (as the editor gives it, one
// U+FFFC for each picture) is documentText.
Change change(const QString& documentText, const QString& previousSummary, const QString& newSummary);
// The plain text after the edit.
QString applied(const QString& documentText, const Change& change);

// What a day stores as plain text: the document's text without the marks
// that stand for pictures and objects (U+FFFC).
QString storedPlainText(QString documentText);

// The stored form of a day whose text is plain text only: RTF without fonts
// or formatting, one paragraph per line.
QByteArray plainTextRtf(const QString& text);

// The day's new content when it can be told without reading its document:
// the stored text is empty, "休息" or exactly the plain RTF of the earlier
// summary. nullopt when the document has to be read (see change()).
// The categories are those of the stored day.
std::optional<WorkLogDayContent>
contentWithoutDocument(const WorkLogDay& stored, const QString& previousSummary, const QString& newSummary);

// A day's content from plain text (what `worklog write` stores).
WorkLogDayContent plainContent(const WorkLogDay& stored, const QString& text);

} // namespace DayItemSummary
