#pragma once

#include "DayItemSummary.h"

class QTextDocument;

// Carries DayItemSummary's rule onto the day's rich text: the stored
// document is read, only its summary lines change (formatting and pictures
// of the rest stay) and it is written back as RTF with its plain text.
namespace DayTextMerge {

// Applies the edit to the document; the summary lines get plain paragraphs
// and characters, whatever the text before them looked like.
void apply(QTextDocument* document, const DayItemSummary::Change& change);

// What the day stores after its item summary changed from previousSummary
// to summary; the categories are those of the stored day.
// Matches WorkLogStore::DayRebuild.
WorkLogDayContent rebuilt(const WorkLogDay& stored, const QString& previousSummary, const QString& summary);

// What the day stores for a document kept as RTF (its recovery copy): the
// RTF, its plain text without picture marks, the stored day's categories.
WorkLogDayContent fromRtf(const WorkLogDay& stored, const QByteArray& rtf);

} // namespace DayTextMerge
