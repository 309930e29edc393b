#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <memory>
#include <unordered_map>

// Code pages of RTF text: which one a font charset or document header names,
// and turning bytes of that code page into text.
class RtfCodePages
{
public:
    // Pseudo code pages. Zero means "none named here, ask the next level".
    static constexpr int kNone = 0;
    static constexpr int kSymbol = -2;     // the Symbol font's own encoding
    static constexpr int kPrivateUse = -3; // other symbol fonts: byte b shows as U+F000 + b
    static constexpr int kChineseDefault = 936;

    // The code page a \fcharsetN selects, kNone for the default charset and
    // charsets we do not know.
    static int codePageForCharset(int charset);

    // Decodes bytes of the code page. Unknown code pages read as GBK, and
    // bytes that cannot be GBK fall back to Windows-1252, which is what a
    // Chinese word processor shows for such files.
    QString decode(QByteArrayView bytes, int codePage);

    // The Symbol font's byte as Unicode (bytes below 0x20 map to themselves).
    static char16_t symbolToUnicode(unsigned char byte);

    static bool isAscii(QByteArrayView bytes);

private:
    QStringDecoder* decoderFor(int codePage);
    QString decodeChineseDefault(QByteArrayView bytes);

    std::unordered_map<int, std::unique_ptr<QStringDecoder>> m_decoders;
};
