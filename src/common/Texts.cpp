/*
 * Case-aware search and replace on QString. lastPosText searches backward without regard to case
 * and gives 1-based positions. replaceText stops after the first hit unless rfReplaceAll is set.
 */
#include "Texts.h"

#include <QStringView>

#include <algorithm>

int lastPosText(const QString& sub, const QString& s, int start)
{
    const int subLen = int(sub.size());
    if (start == -1)
        start = int(s.size());
    // Clamped so the compared window fits: with s of 10 characters and sub of 3, start becomes at
    // most 8, the last 1-based position where sub fits.
    start = std::min(start, int(s.size()) - subLen + 1);
    for (int i = start; i >= 1; --i) {
        if (QStringView(s).mid(i - 1, subLen).compare(sub, Qt::CaseInsensitive) == 0)
            return i;
    }
    return 0;
}

QString replaceText(const QString& s, const QString& oldText, const QString& newText, int flags)
{
    if (oldText.isEmpty())
        return s;
    const Qt::CaseSensitivity cs = (flags & rfIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QString out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = s.indexOf(oldText, from, cs);
        if (at < 0)
            break;
        out += QStringView(s).mid(from, at - from);
        out += newText;
        from = at + oldText.size();
        if (!(flags & rfReplaceAll))
            break;
    }
    out += QStringView(s).mid(from);
    return out;
}

QString replaceAllText(const QString& s, const QString& oldText, const QString& newText)
{
    return replaceText(s, oldText, newText, rfReplaceAll | rfIgnoreCase);
}
