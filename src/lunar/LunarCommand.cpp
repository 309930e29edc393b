/*
 * Answers the lunar command. Each date text, taken from the arguments or from the non-blank input
 * lines, is parsed strictly, converted through LunarCalendar and written as one tab-separated
 * line. Failures go to the error stream, and the run goes on past them. The exit status records
 * whether any text failed.
 */
#include "LunarCommand.h"

#include "LunarCalendar.h"

#include <QDate>
#include <QRegularExpression>

namespace {

// Exactly yyyy-MM-dd with two-digit month and day; an invalid QDate otherwise.
QDate parseDate(const QString& text)
{
    // The pattern is compiled once. It needs four year digits and two digits each for month and
    // day, so "2023-2-1" is refused here.
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return QDate();
    // A text can match and still name no day: "2023-02-30" gives an invalid QDate, and printOne
    // reports it.
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

// Prints one date's line; false when the text could not be answered.
bool printOne(const QString& text, QTextStream& out, QTextStream& err)
{
    const QDate date = parseDate(text);
    if (!date.isValid()) {
        err << "quillmesa lunar: not a date (yyyy-MM-dd): '" << text << "'\n";
        return false;
    }
    const QString lunar = LunarCalendar::lunarDateText(date);
    // The line is written before the coverage check, so a date outside the table still gets its
    // line with an empty lunar column.
    out << date.toString(QStringLiteral("yyyy-MM-dd")) << '\t' << lunar << '\n';
    if (lunar.isEmpty()) {
        err << "quillmesa lunar: " << text << " lies outside " << LunarCalendar::kFirstYear << "-01-01.."
            << LunarCalendar::kLastYear << "-12-31\n";
        return false;
    }
    return true;
}

} // namespace

int runLunar(const QStringList& dates, QTextStream& in, QTextStream& out, QTextStream& err)
{
    bool allGood = true;
    if (!dates.isEmpty()) {
        // printOne comes first in the &&, so every date is processed even after a failure; allGood
        // can only turn false.
        for (const QString& text : dates)
            allGood = printOne(text.trimmed(), out, err) && allGood;
    } else {
        QString line;
        while (in.readLineInto(&line)) {
            const QString text = line.trimmed();
            if (text.isEmpty())
                continue;
            allGood = printOne(text, out, err) && allGood;
        }
    }
    // Both streams are flushed before the status is returned, so everything written is out by the
    // time the caller acts on the result.
    out.flush();
    err.flush();
    return allGood ? 0 : 1;
}
