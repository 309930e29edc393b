/*
 * Scans a statement one character at a time and rewrites its text parameters for SQL Server.
 * Quoted literals, quoted or bracketed names and "--" comments are copied untouched; each "?"
 * outside them takes the next parameter in order. A QString value replaces its "?" with the
 * varbinary-to-nvarchar conversion and travels as UTF-16LE bytes, while any other value keeps its
 * "?" and is passed on as it is.
 */
#include "SqlServerText.h"

namespace SqlServerText {

QString unicodePlaceholder()
{
    return QStringLiteral("cast(cast(? as varbinary(max)) as nvarchar(max))");
}

namespace {
QVariant utf16Bytes(const QString& text)
{
    // A null string becomes a null value of byte-array type, so the server receives NULL and the
    // cast leaves it NULL.
    if (text.isNull())
        return QVariant(QMetaType::fromType<QByteArray>());
    // QByteArray(p, 0) is empty, not null: "" stays "" on the server.
    static const char none = 0;
    if (text.isEmpty())
        return QByteArray(&none, 0);
    QByteArray bytes;
    // Two bytes per UTF-16 code unit, low byte first: "A" (0x0041) becomes 0x41 0x00; a character
    // outside the BMP is two units and so four bytes.
    bytes.reserve(text.size() * 2);
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        bytes.append(char(unit & 0xFF)).append(char(unit >> 8));
    }
    return bytes;
}
} // namespace

Bound unicodeParameters(const QString& statement, const QVariantList& params)
{
    Bound out;
    // 48 is the length of the conversion text that replaces each "?".
    out.statement.reserve(statement.size() + 48 * params.size());
    qsizetype next = 0;
    const qsizetype n = statement.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = statement.at(i);
        QChar closing;
        if (c == QLatin1Char('\''))
            closing = QLatin1Char('\'');
        else if (c == QLatin1Char('"'))
            closing = QLatin1Char('"');
        else if (c == QLatin1Char('['))
            closing = QLatin1Char(']');
        if (!closing.isNull()) {
            // copied as it is up to its end (a doubled closing character stays inside)
            const qsizetype end = statement.indexOf(closing, i + 1);
            // An unterminated quote copies the rest of the statement. With 'a''b' the first
            // literal ends at the doubled quote and a second one starts right after it, so the
            // whole text is copied and no "?" inside is looked at.
            const qsizetype stop = end < 0 ? n : end + 1;
            out.statement += QStringView(statement).mid(i, stop - i);
            // stop - 1 because the loop's ++i then moves on to stop.
            i = stop - 1;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && statement.at(i + 1) == QLatin1Char('-')) {
            // The newline itself is not consumed here; it is copied on the next pass.
            const qsizetype end = statement.indexOf(QLatin1Char('\n'), i);
            const qsizetype stop = end < 0 ? n : end;
            out.statement += QStringView(statement).mid(i, stop - i);
            i = stop - 1;
            continue;
        }
        // A "?" beyond the last parameter is copied as plain text.
        if (c == QLatin1Char('?') && next < params.size()) {
            const QVariant& v = params.at(next++);
            // Only values actually stored as QString are converted; numbers, dates and the like
            // are bound as they are.
            if (v.typeId() == QMetaType::QString) {
                out.statement += unicodePlaceholder();
                out.params.append(utf16Bytes(v.toString()));
            } else {
                out.statement += c;
                out.params.append(v);
            }
            continue;
        }
        out.statement += c;
    }
    // Values beyond the placeholders are passed on, so the driver reports the mismatch.
    for (; next < params.size(); ++next)
        out.params.append(params.at(next));
    return out;
}

} // namespace SqlServerText
