/*
 * Checks that a report body uses only a fixed set of rich-text tags, and finds where text can go
 * outside template sections. checkMarkup scans for '<', skips comments and non-tag text, reads the
 * tag name, and looks it up with isReportTag. isReportTag lower-cases the name and binary-searches
 * the list that reportTags builds and sorts once. On the first bad tag or open comment,
 * textPosition turns the offset into a line and column for the TemplateError. outsideSections
 * works apart from these: it walks the "{{#", "{{^" and "{{/" tags to find a place that lies in no
 * section.
 */
#include "ReportMarkup.h"

#include "ReportTemplate.h"

#include <algorithm>

namespace Reports {

namespace {
// The tags of the rich-text subset the report's layout renders.
constexpr const char* TagNames[] = {
    "a",      "address", "b",   "big",  "blockquote", "body",  "br",   "center", "cite",  "code",
    "dd",     "dfn",     "div", "dl",   "dt",         "em",    "font", "h1",     "h2",    "h3",
    "h4",     "h5",      "h6",  "head", "hr",         "html",  "i",    "img",    "kbd",   "li",
    "meta",   "nobr",    "ol",  "p",    "pre",        "qt",    "s",    "samp",   "small", "span",
    "strong", "style",   "sub", "sup",  "table",      "tbody", "td",   "tfoot",  "th",    "thead",
    "title",  "tr",      "tt",  "u",    "ul",         "var",
};

// ASCII letters and digits only, so "h1" is one name and "my-tag" is read as "my".
bool isNameChar(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

bool isLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}
} // namespace

const QStringList& reportTags()
{
    // Built and sorted on the first call only; the sort is what lets isReportTag use
    // binary_search.
    static const QStringList tags = [] {
        QStringList list;
        for (const char* t : TagNames)
            list << QString::fromLatin1(t);
        std::sort(list.begin(), list.end());
        return list;
    }();
    return tags;
}

bool isReportTag(QStringView name)
{
    const QStringList& tags = reportTags();
    // Lower-cased because the list holds lower-case names, so "<TD>" and "<td>" both pass.
    const QString lower = name.toString().toLower();
    return std::binary_search(tags.begin(), tags.end(), lower);
}

QPair<int, int> textPosition(const QString& text, qsizetype at, int firstLine)
{
    int line = firstLine;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < at && i < text.size(); ++i)
        if (text[i] == QLatin1Char('\n')) {
            ++line;
            lineStart = i + 1;
        }
    return {line, int(at - lineStart) + 1};
}

void checkMarkup(const QString& text, int firstLine, const QString& file)
{
    const auto fail = [&](qsizetype at, const QString& what) {
        const auto [line, column] = textPosition(text, at, firstLine);
        throw TemplateError(file, line, column, what);
    };
    qsizetype at = 0;
    while ((at = text.indexOf(QLatin1Char('<'), at)) >= 0) {
        const qsizetype open = at;
        ++at;
        // A whole comment is skipped, so tags inside it are not checked; a comment with no "-->"
        // fails at its "<!--".
        if (text.mid(open, 4) == QLatin1String("<!--")) {
            const qsizetype end = text.indexOf(QLatin1String("-->"), open + 4);
            if (end < 0)
                fail(open, QStringLiteral("注释“<!--”没有结束(缺少“-->”)"));
            at = end + 3;
            continue;
        }
        qsizetype name = at;
        // The slash of an end tag is stepped over, so "</tr>" is checked as "tr".
        if (name < text.size() && text[name] == QLatin1Char('/'))
            ++name;
        // Text such as "a < b" or "<!DOCTYPE ...>" is no tag to check.
        if (name >= text.size() || !isLetter(text[name]))
            continue;
        qsizetype end = name;
        while (end < text.size() && isNameChar(text[end]))
            ++end;
        const QStringView tag = QStringView(text).mid(name, end - name);
        if (!isReportTag(tag))
            fail(open, QStringLiteral("不支持的 HTML 标签“<%1>”(可用:%2)")
                           .arg(tag.toString(), reportTags().join(QStringLiteral("、"))));
        // Scanning resumes after the name, so a '<' inside the tag's attributes is looked at as a
        // tag of its own.
        at = end;
    }
}

qsizetype outsideSections(const QString& body, qsizetype at)
{
    // depth counts sections open at pos; outerStart is where the outermost of them opened.
    int depth = 0;
    qsizetype outerStart = -1;
    qsizetype pos = 0;
    while (true) {
        const qsizetype open = body.indexOf(QLatin1String("{{"), pos);
        if (open < 0)
            return depth > 0 && outerStart < at ? body.size() : at;
        const qsizetype close = body.indexOf(QLatin1String("}}"), open + 2);
        if (close < 0)
            return depth > 0 && outerStart < at ? body.size() : at;
        const qsizetype end = close + 2;
        const QChar kind = open + 2 < body.size() ? body[open + 2] : QChar();
        if (kind == QLatin1Char('#') || kind == QLatin1Char('^')) {
            if (open >= at && depth == 0)
                return at; // every section so far ended before `at`
            if (depth++ == 0)
                outerStart = open;
        } else if (kind == QLatin1Char('/') && depth > 0) {
            // Example: in "x{{#a}}y{{/a}}z", at 7 (the "y") opens depth at 1, then the end tag
            // closes it with end 14 > 7, so 14 is returned, just after "{{/a}}".
            if (--depth == 0 && end > at && outerStart < at)
                return end;
        }
        pos = end;
    }
}

} // namespace Reports
