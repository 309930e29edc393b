/*
 * Converts RTF text bytes to Unicode according to the code page in force. codePageForCharset maps
 * an RTF charset number to a code page, decoderName turns a code page into a Qt decoder name, and
 * decoderFor caches one decoder per code page. decode handles ASCII, the symbol and private-use
 * cases and decoder lookup itself. When no decoder exists, or no code page applies, it passes the
 * bytes to decodeChineseDefault, which decodes them as GBK and lets bytes that do not fit GBK fall
 * back to single-byte decoding.
 */
#include "RtfCodePages.h"

#include <QVarLengthArray>

namespace {

// Adobe Symbol encoding, bytes 0x20..0xFF.
// clang-format off
constexpr char16_t kSymbolTable[224] = {
    0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B, // 20
    0x0028, 0x0029, 0x2217, 0x002B, 0x002C, 0x2212, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, // 40
    0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F,
    0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, // 50
    0x039E, 0x03A8, 0x0396, 0x005B, 0x2234, 0x005D, 0x22A5, 0x005F,
    0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3, // 60
    0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF,
    0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9, // 70
    0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C, 0x007F,
    0x0080, 0x0081, 0x0082, 0x0083, 0x0084, 0x0085, 0x0086, 0x0087, // 80
    0x0088, 0x0089, 0x008A, 0x008B, 0x008C, 0x008D, 0x008E, 0x008F,
    0x0090, 0x0091, 0x0092, 0x0093, 0x0094, 0x0095, 0x0096, 0x0097, // 90
    0x0098, 0x0099, 0x009A, 0x009B, 0x009C, 0x009D, 0x009E, 0x009F,
    0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663, // A0
    0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191, 0x2192, 0x2193,
    0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022, // B0
    0x00F7, 0x2260, 0x2261, 0x2248, 0x2026, 0x23D0, 0x23AF, 0x21B5,
    0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229, // C0
    0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209,
    0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5, // D0
    0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3,
    0x25CA, 0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C, // E0
    0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8, 0x23A9, 0x23AA,
    0xF8FF, 0x232A, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F, // F0
    0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD, 0xF8FF,
};
// clang-format on

// Structurally valid GBK (code page 936) bytes?
bool isGbk(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        const unsigned char b = *p++;
        // Bytes up to 0x80 stand alone; anything higher must start a two-byte code.
        if (b <= 0x80)
            continue; // ASCII, and 0x80 is the euro sign
        if (b == 0xFF || p == end)
            return false;
        const unsigned char t = *p++;
        // Example: B0 A1 is a valid pair; B0 7F or a lone B0 at the end makes the whole buffer
        // invalid.
        if (t < 0x40 || t == 0x7F || t == 0xFF)
            return false;
    }
    return true;
}

QByteArray decoderName(int codePage)
{
    switch (codePage) {
    case 936:
        return "GBK";
    case 54936:
        return "GB18030";
    case 20936:
    case 10008:
        return "GB2312";
    case 950:
        return "windows-950";
    case 10002:
        return "Big5";
    case 932:
    case 10001:
        return "windows-31j";
    case 949:
        return "windows-949";
    case 10003:
        return "EUC-KR";
    case 10000:
        return "macintosh";
    case 10006:
        return "x-mac-greek";
    case 10007:
        return "x-mac-cyrillic";
    case 10029:
        return "x-mac-centraleurroman";
    case 65001:
        return "UTF-8";
    case 20127:
        return "US-ASCII";
    default:
        break;
    }
    // 28591 gives "ISO-8859-1" and 28606 gives "ISO-8859-16".
    if (codePage >= 28591 && codePage <= 28606)
        return "ISO-8859-" + QByteArray::number(codePage - 28590);
    // Other numbers in this range become IBM names (850 gives "IBM850"); 874 is excluded and falls
    // through to "windows-874".
    if (codePage >= 437 && codePage <= 1199 && codePage != 874)
        return "IBM" + QByteArray::number(codePage);
    return "windows-" + QByteArray::number(codePage);
}

} // namespace

int RtfCodePages::codePageForCharset(int charset)
{
    struct Entry
    {
        int charset;
        int codePage;
    };
    // clang-format off
    static constexpr Entry kCharsets[] = {
        {0, 1252}, {2, kSymbol}, {77, 10000}, {78, 10001}, {79, 10003}, {80, 10008}, {81, 10002},
        {83, 10005}, {84, 10004}, {85, 10006}, {86, 10081}, {87, 10021}, {88, 10029}, {89, 10007},
        {128, 932}, {129, 949}, {130, 1361}, {134, 936}, {136, 950}, {161, 1253}, {162, 1254},
        {163, 1258}, {177, 1255}, {178, 1256}, {179, 1256}, {180, 1256}, {186, 1257}, {204, 1251},
        {222, 874}, {238, 1250}, {254, 437}, {255, 850},
    };
    // clang-format on
    for (const Entry& e : kCharsets) {
        // A linear search of the table; a charset missing from it gives kNone.
        if (e.charset == charset)
            return e.codePage;
    }
    return kNone;
}

char16_t RtfCodePages::symbolToUnicode(unsigned char byte)
{
    // Bytes below 0x20 pass through unchanged; the table starts at 0x20, so the index is shifted
    // down by 0x20.
    return byte < 0x20 ? char16_t(byte) : kSymbolTable[byte - 0x20];
}

bool RtfCodePages::isAscii(QByteArrayView bytes)
{
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

QStringDecoder* RtfCodePages::decoderFor(int codePage)
{
    auto it = m_decoders.find(codePage);
    if (it == m_decoders.end()) {
        // Stateless, so a decode call carries no partial character over from an earlier call on
        // the same decoder.
        auto decoder = std::make_unique<QStringDecoder>(decoderName(codePage).constData(),
                                                        QStringConverter::Flag::Stateless);
        // A decoder name Qt does not know is cached as null, so that code page is not looked up
        // again and callers get nullptr.
        if (!decoder->isValid())
            decoder.reset();
        it = m_decoders.emplace(codePage, std::move(decoder)).first;
    }
    // The decoder lives on the heap and the cache owns it, so the returned pointer stays valid
    // even if the cache is changed later.
    return it->second.get();
}

QString RtfCodePages::decodeChineseDefault(QByteArrayView bytes)
{
    QStringDecoder* gbk = decoderFor(936);
    if (isGbk(bytes))
        return gbk->decode(bytes);
    // Decode the GBK stretches as GBK and each stray byte as Windows-1252.
    QStringDecoder* latin = decoderFor(1252);
    QString text;
    text.reserve(bytes.size());
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype runStart = 0;
    qsizetype i = 0;
    // Example: for 41 B0 A1 FF 42, the byte 41 and the pair B0 A1 are skipped over. FF is not a
    // valid pair, so 41 B0 A1 are decoded as GBK, FF as Windows-1252, and 42 is decoded as GBK at
    // the end.
    while (i < n) {
        const unsigned char b = data[i];
        if (b <= 0x80) {
            ++i;
            continue;
        }
        const bool pair =
            b != 0xFF && i + 1 < n && data[i + 1] >= 0x40 && data[i + 1] != 0x7F && data[i + 1] != 0xFF;
        if (pair) {
            i += 2;
            continue;
        }
        text += gbk->decode(bytes.sliced(runStart, i - runStart));
        text += latin->decode(bytes.sliced(i, 1));
        runStart = ++i;
    }
    text += gbk->decode(bytes.sliced(runStart));
    return text;
}

QString RtfCodePages::decode(QByteArrayView bytes, int codePage)
{
    // For any non-negative code page, pure ASCII bytes are taken as they are without using a
    // decoder.
    if (codePage >= 0 && isAscii(bytes))
        return QString::fromLatin1(bytes);
    if (codePage == kSymbol || codePage == kPrivateUse) {
        // Both cases map one byte to one character, so the result is sized in advance.
        QString text(bytes.size(), Qt::Uninitialized);
        QChar* out = text.data();
        for (char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            *out++ = QChar(codePage == kSymbol ? symbolToUnicode(b) : char16_t(b < 0x20 ? b : 0xF000 + b));
        }
        return text;
    }
    if (codePage == kNone || codePage == kChineseDefault)
        return decodeChineseDefault(bytes);
    QStringDecoder* decoder = decoderFor(codePage);
    // A code page with no usable decoder falls back to the Chinese default instead of failing.
    if (!decoder)
        return decodeChineseDefault(bytes);
    return decoder->decode(bytes);
}
