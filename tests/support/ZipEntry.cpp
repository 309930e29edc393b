/*
 * Reads one named entry out of a zip archive and pulls one row of text from a spreadsheet's first
 * worksheet. zipEntry loads the whole archive into memory, finds the end record by its signature,
 * walks the central directory to the matching name, then jumps to that entry's local header to
 * copy stored bytes or inflate deflated ones. xlsxRow feeds the worksheet XML from zipEntry to a
 * stream reader and gathers the cell texts of the requested row.
 */
#include "ZipEntry.h"

#include <QFile>
#include <QXmlStreamReader>
#include <zlib.h>

QByteArray zipEntry(const QString& zipFile, const QByteArray& name)
{
    QFile f(zipFile);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // All offsets below index this in-memory copy, so an archive is read once and never seeked.
    const QByteArray z = f.readAll();
    // Zip fields are little-endian: the low byte comes first, and u32 joins two u16 reads the same
    // way.
    const auto u16 = [&](qsizetype at) { return quint16(uchar(z[at]) | uchar(z[at + 1]) << 8); };
    const auto u32 = [&](qsizetype at) { return quint32(u16(at) | quint32(u16(at + 2)) << 16); };
    // Central directory: entries with their sizes and local header offsets.
    qsizetype end = z.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0)
        return {};
    // The end record gives where the central directory starts and how many records it holds; each
    // record is walked in turn from there.
    qsizetype at = u32(end + 16);
    for (int i = 0, n = u16(end + 10); i < n; ++i) {
        const quint16 method = u16(at + 10);
        const quint32 packed = u32(at + 20), size = u32(at + 24);
        const quint16 nameLen = u16(at + 28), extra = u16(at + 30), comment = u16(at + 32);
        const quint32 local = u32(at + 42);
        if (z.mid(at + 46, nameLen) == name) {
            // The data offset comes from the local header's own name and extra lengths, which may
            // differ from the central record's: local 100, name 9, extra 4 gives 100 + 30 + 9 + 4
            // = 143.
            const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
            if (method == 0)
                return z.mid(data, packed);
            QByteArray out(qsizetype(size), '\0');
            z_stream s{};
            // Window bits of -15 select raw deflate with no zlib header, the form zip stores.
            inflateInit2(&s, -15);
            s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(z.constData() + data));
            s.avail_in = packed;
            s.next_out = reinterpret_cast<Bytef*>(out.data());
            s.avail_out = size;
            inflate(&s, Z_FINISH);
            inflateEnd(&s);
            return out;
        }
        // Central records vary in length, so the next one starts after this record's name, extra
        // field and comment.
        at += 46 + nameLen + extra + comment;
    }
    return {};
}

QStringList xlsxRow(const QString& xlsxFile, int row)
{
    QXmlStreamReader xml(zipEntry(xlsxFile, "xl/worksheets/sheet1.xml"));
    QStringList cells;
    bool inRow = false;
    while (!xml.atEnd()) {
        xml.readNext();
        // Each row start resets inRow by its r attribute, so only the asked row collects cells; an
        // empty cell adds an empty string, and text of both t and v children is appended to the
        // newest cell.
        if (xml.isStartElement() && xml.name() == QLatin1String("row"))
            inRow = xml.attributes().value(QLatin1String("r")) == QString::number(row);
        else if (xml.isEndElement() && xml.name() == QLatin1String("row") && inRow)
            break;
        else if (inRow && xml.isStartElement() && xml.name() == QLatin1String("c"))
            cells << QString();
        else if (inRow && xml.isStartElement() &&
                 (xml.name() == QLatin1String("t") || xml.name() == QLatin1String("v")))
            cells.last() += xml.readElementText();
    }
    return cells;
}
