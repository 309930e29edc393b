/*
 * Builds the fixed benchmark inputs used by the RTF benchmarks and the generator tool: a
 * text-heavy RTF of a requested size, and an RTF carrying a noise PNG as hex. Each function drives
 * its own fixed-seed linear congruential generator, so the same size argument always yields
 * identical bytes. textHeavyRtf appends runs of escaped double-byte characters, an ASCII word and
 * a style control until the target is passed, then closes the group. rtfWithPng sizes a square
 * image from the byte target and wraps its PNG hex in a \pict group. Both are inline, with no
 * state shared between them.
 */
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cmath>

// Benchmark inputs made in code, the same in every run.
namespace BenchDocuments {

// About `bytes` of RTF as a Chinese word processor writes it: GBK escapes in
// a \fcharset134 font mixed with ASCII words, a change of style every few
// dozen characters and a paragraph every few hundred.
inline QByteArray textHeavyRtf(qsizetype bytes = 1 << 20)
{
    quint32 seed = 12345;
    // next(n) returns a value in 0..n-1 taken from the upper bits of the state.
    auto next = [&seed](quint32 n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    static const char kHex[] = "0123456789abcdef";
    QByteArray rtf;
    // The loop stops only after passing the target, so the result overshoots by at most one run
    // plus the closing group, which the extra 4096 covers.
    rtf.reserve(bytes + 4096);
    rtf += "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang2052{\\fonttbl{\\f0\\fnil\\fcharset134 "
           "\\'cb\\'ce\\'cc\\'e5;}"
           "{\\f1\\fswiss\\fcharset0 Arial;}{\\f2\\fnil\\fcharset134 \\'ba\\'da\\'cc\\'e5;}}\r\n"
           "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green128\\blue0;}\r\n"
           "\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs21 ";
    static const char* const kStyles[] = {"\\b ",      "\\b0 ",  "\\i ",   "\\i0 ",  "\\ul ",
                                          "\\ulnone ", "\\cf1 ", "\\cf2 ", "\\cf0 ", "\\fs28 ",
                                          "\\fs21 ",   "\\f2 ",  "\\f0 ",  "\\f1 "};
    static const char* const kWords[] = {"RTF ", "note ", "2026 ", "Quillmesa ", "OK. ", "(test) "};
    int sinceParagraph = 0;
    while (rtf.size() < bytes) {
        const int chinese = 8 + int(next(30));
        for (int i = 0; i < chinese; ++i) {
            // Lead bytes fall in 0xB0..0xD7 and trail bytes in 0xA1..0xFE, each written as a \'hh
            // escape of 4 characters.
            const quint32 lead = 0xB0 + next(0x28);
            const quint32 trail = 0xA1 + next(0x5E);
            const char escape[8] = {'\\', '\'', kHex[lead >> 4],  kHex[lead & 15],
                                    '\\', '\'', kHex[trail >> 4], kHex[trail & 15]};
            rtf.append(escape, 8);
        }
        rtf += kWords[next(6)];
        rtf += kStyles[next(14)];
        // Each run adds 14 to 43 to the count, so a paragraph break comes after 7 to 22 runs.
        sinceParagraph += chinese + 6;
        if (sinceParagraph > 300) {
            // One paragraph in three is centred; the others get a first-line indent.
            rtf += next(3) == 0 ? "\\par\r\n\\pard\\qc " : "\\par\r\n\\pard\\fi420 ";
            sinceParagraph = 0;
        }
    }
    rtf += "\\par\r\n}\r\n";
    return rtf;
}

// A PNG of about `bytes` (noise, so it does not shrink) inside RTF as hex.
inline QByteArray rtfWithPng(qsizetype bytes = 2 << 20)
{
    // RGB888 uses three bytes per pixel; for the default 2 MiB, 2097152 / 3 gives a side of 836 +
    // 1 = 837.
    const int side = int(std::sqrt(double(bytes) / 3.0)) + 1;
    QImage image(side, side, QImage::Format_RGB888);
    quint32 seed = 99;
    for (int y = 0; y < side; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < side * 3; ++x) {
            seed = seed * 1664525u + 1013904223u;
            line[x] = uchar(seed >> 24);
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", 0);
    QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
        "\\viewkind4\\uc1\\pard\\f0\\fs21 \\'cd\\'bc\\'c6\\'ac:\\par{\\pict\\pngblip\\picw" +
        QByteArray::number(side) + "\\pich" + QByteArray::number(side) + "\\picwgoal" +
        QByteArray::number(side * 15) + "\\pichgoal" + QByteArray::number(side * 15) + "\r\n";
    const QByteArray hex = png.toHex();
    // The hex is emitted in lines of 128 digits; the last slice takes whatever remains, e.g. 300
    // digits give 128, 128 and 44.
    for (qsizetype i = 0; i < hex.size(); i += 128) {
        rtf += QByteArrayView(hex).sliced(i, qMin<qsizetype>(128, hex.size() - i));
        rtf += "\r\n";
    }
    rtf += "}\\par}\r\n";
    return rtf;
}

} // namespace BenchDocuments
