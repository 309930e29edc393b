/*
 * Escapes LIKE wildcards so user text matches literally. For example, 50%_a becomes 50\%\_a, and
 * containsPattern turns that into %50\%\_a%.
 */
#include "LikePattern.h"

QString escapeLikePattern(const QString& text, QChar escape)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (c == escape || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += escape;
        out += c;
    }
    return out;
}

QString containsPattern(const QString& text, QChar escape)
{
    return QLatin1Char('%') + escapeLikePattern(text, escape) + QLatin1Char('%');
}
