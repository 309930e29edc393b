/*
 * Works out how a day's text changes when its project items change, as plain-text positions, and
 * turns plain text into the stored RTF form. change() chooses one of three edits: replace the
 * whole text, replace the last whole-line block of the earlier summary, or append after the text.
 * applied() plays that edit on the plain text. plainTextRtf and plainContent build a day's stored
 * content from plain text, which contentWithoutDocument uses when the stored day holds nothing of
 * the user's.
 */
#include "DayItemSummary.h"

namespace {
constexpr char16_t ObjectMark = 0xFFFC;

QString restDayWord()
{
    return QStringLiteral("休息");
}

// Line breaks of any origin as "\n": the editor's paragraph and line
// separators, CR LF of older summaries.
QString normalisedBreaks(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar(u'\r'), QChar(u'\n'));
    text.replace(QChar(0x2029), QChar(u'\n'));
    text.replace(QChar(0x2028), QChar(u'\n'));
    return text;
}

// Without trailing blanks and line breaks.
qsizetype endWithoutBlanks(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return end;
}

void appendEscaped(QByteArray& out, QStringView line)
{
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out.append('\\');
            out.append(char(u));
        } else if (u == u'\t') {
            out.append("\\tab ");
        } else if (u >= 0x20 && u < 0x7F) {
            out.append(char(u));
        } else if (u >= 0x20 || u == 0) {
            // \uN takes a signed 16-bit number; "?" is what readers without \u show.
            out.append("\\u" + QByteArray::number(qint16(u)) + '?');
        }
    }
}
} // namespace

namespace DayItemSummary {

QString summary(const QList<ProjectItem>& items)
{
    QStringList lines;
    for (const ProjectItem& item : items)
        lines << item.project + WorkLogStore::hoursText(item.hours.toDouble()) + QLatin1Char(' ') + item.work;
    return lines.join(QLatin1Char('\n'));
}

Change change(const QString& documentText, const QString& previousSummary, const QString& newSummary)
{
    const QString text = normalisedBreaks(documentText);
    // Trimmed so that it compares with the trimmed document text and can match inside it without
    // its surrounding blanks.
    const QString previous = normalisedBreaks(previousSummary).trimmed();
    const QString summaryText = normalisedBreaks(newSummary);
    const QString trimmed = text.trimmed();
    Change c;
    if (trimmed.isEmpty() || trimmed == restDayWord() || (!previous.isEmpty() && trimmed == previous)) {
        c.wholeText = true;
        c.insert = summaryText;
        return c;
    }
    // The earlier summary as whole lines, the last such block: the user may
    // have written above or below it since; only those lines change. Without
    // items the line break that joined them to the user's text goes as well.
    if (!previous.isEmpty()) {
        // Searching backward from at - 1 finds the next earlier start, so blocks are tried from
        // the last one to the first; an occurrence that does not fill whole lines is skipped.
        for (qsizetype at = text.lastIndexOf(previous); at >= 0;
             at = at > 0 ? text.lastIndexOf(previous, at - 1) : -1) {
            const qsizetype after = at + previous.size();
            const bool startsLine = at == 0 || text.at(at - 1) == QLatin1Char('\n');
            const bool endsLine = after == text.size() || text.at(after) == QLatin1Char('\n');
            if (!startsLine || !endsLine)
                continue;
            c.from = at;
            c.to = after;
            // For text "note\nA1 x" and previous "A1 x", an empty summary widens the range to 4..9
            // so the joining "\n" goes too; at the very start the following break goes instead.
            if (summaryText.isEmpty()) {
                if (at > 0)
                    c.from = at - 1;
                else if (after < text.size())
                    c.to = after + 1;
            }
            c.insert = summaryText;
            return c;
        }
    }
    // Trailing blanks are replaced: "note  \n" gives from 4, to 7 and insert "\n" + summary; with
    // no summary they are only removed.
    c.from = endWithoutBlanks(text);
    c.to = text.size();
    if (!summaryText.isEmpty())
        c.insert = QLatin1Char('\n') + summaryText;
    return c;
}

QString applied(const QString& documentText, const Change& change)
{
    if (change.wholeText)
        return change.insert;
    const QString text = normalisedBreaks(documentText);
    return text.left(change.from) + change.insert + text.mid(change.to < 0 ? text.size() : change.to);
}

QString storedPlainText(QString documentText)
{
    documentText.remove(QChar(ObjectMark));
    return documentText;
}

QByteArray plainTextRtf(const QString& text)
{
    QByteArray out("{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang2052\\uc1\r\n\\pard ");
    const QStringList lines = normalisedBreaks(text).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out.append("\\par\r\n");
        appendEscaped(out, lines.at(i));
    }
    out.append("}\r\n");
    return out;
}

std::optional<WorkLogDayContent>
contentWithoutDocument(const WorkLogDay& stored, const QString& previousSummary, const QString& newSummary)
{
    const QString storedText = QString::fromUtf8(stored.content).trimmed();
    // stored.content is compared byte for byte with the plain RTF that the earlier summary would
    // have produced.
    const bool ownsNothing = storedText.isEmpty() || storedText == restDayWord() ||
                             stored.content == plainTextRtf(previousSummary);
    if (!ownsNothing)
        return std::nullopt;
    return plainContent(stored, newSummary);
}

WorkLogDayContent plainContent(const WorkLogDay& stored, const QString& text)
{
    WorkLogDayContent content;
    content.plainText = storedPlainText(normalisedBreaks(text));
    content.content = plainTextRtf(content.plainText);
    content.majorCode = stored.majorCode;
    content.minorCode = stored.minorCode;
    return content;
}

} // namespace DayItemSummary
