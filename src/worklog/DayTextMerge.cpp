/*
 * Plays a DayItemSummary::Change on a rich QTextDocument and rebuilds a day's stored content from
 * it. rebuilt tries DayItemSummary::contentWithoutDocument first. Otherwise it loads the stored
 * RTF and computes the change on the document's plain text. It then either stores plain content,
 * for a wholeText change, or edits the document and writes it back as RTF.
 */
#include "DayTextMerge.h"

#include "DocumentLoader.h"
#include "RtfWriter.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace DayTextMerge {

void apply(QTextDocument* document, const DayItemSummary::Change& change)
{
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    if (change.wholeText) {
        cursor.select(QTextCursor::Document);
        cursor.removeSelectedText();
        cursor.setBlockFormat(QTextBlockFormat());
    } else {
        // characterCount() includes the final paragraph separator, so last is the end position and
        // larger positions are clamped to it.
        const qsizetype last = document->characterCount() - 1;
        cursor.setPosition(int(qMin(change.from, last)));
        if (change.to < 0)
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        else
            cursor.setPosition(int(qMin(change.to, last)), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    const QStringList lines = change.insert.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Each "\n" of insert starts a new paragraph, and the default formats keep the inserted
        // lines from taking the format at the cursor.
        if (i > 0)
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        if (!lines.at(i).isEmpty())
            cursor.insertText(lines.at(i), QTextCharFormat());
    }
    cursor.endEditBlock();
}

WorkLogDayContent rebuilt(const WorkLogDay& stored, const QString& previousSummary, const QString& summary)
{
    if (std::optional<WorkLogDayContent> plain =
            DayItemSummary::contentWithoutDocument(stored, previousSummary, summary))
        return *plain;
    QTextDocument document;
    DocumentLoader::load(stored.content, &document);
    const DayItemSummary::Change change =
        DayItemSummary::change(document.toPlainText(), previousSummary, summary);
    // A whole-text change needs no document: the day becomes plain RTF.
    if (change.wholeText)
        return DayItemSummary::plainContent(stored, change.insert);
    apply(&document, change);
    WorkLogDayContent content;
    content.content = RtfWriter::write(&document);
    content.plainText = DayItemSummary::storedPlainText(document.toPlainText());
    content.majorCode = stored.majorCode;
    content.minorCode = stored.minorCode;
    return content;
}

WorkLogDayContent fromRtf(const WorkLogDay& stored, const QByteArray& rtf)
{
    QTextDocument document;
    DocumentLoader::load(rtf, &document);
    WorkLogDayContent content;
    // The given RTF is stored unchanged; the document is loaded only to derive the plain text.
    content.content = rtf;
    content.plainText = DayItemSummary::storedPlainText(document.toPlainText());
    content.majorCode = stored.majorCode;
    content.minorCode = stored.minorCode;
    return content;
}

} // namespace DayTextMerge
