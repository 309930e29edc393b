/*
 * Turns texts into reversible hexadecimal strings and back, always through their GB18030 bytes.
 * scrambleBytes puts a fresh 16-digit key in front and XORs the body with it. unscrambleBytes
 * checks the hex pairs and the key digits before undoing the XOR. The Text pair adds and strips a
 * length prefix; the IniPassword pair does without it and trims the result.
 */
#include "Scramble.h"

#include "UserError.h"

#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {
constexpr int KeyLength = 16;

QByteArray toBytes(const QString& text)
{
    QStringEncoder enc("GB18030");
    return enc.encode(text);
}

QString fromBytes(const QByteArray& bytes)
{
    QStringDecoder dec("GB18030");
    return dec.decode(bytes);
}

QString scrambleBytes(const QByteArray& body)
{
    QByteArray key(KeyLength, '0');
    for (int i = 0; i < KeyLength; ++i)
        key[i] = char('0' + QRandomGenerator::global()->bounded(10));
    QByteArray out = key;
    out.reserve(KeyLength + body.size());
    for (qsizetype i = 0; i < body.size(); ++i)
        out.append(char(quint8(body[i]) ^ quint8(key[i % KeyLength] - '0')));
    return QString::fromLatin1(out.toHex().toUpper());
}

int hexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

UserError notScrambled(const QString& text)
{
    return UserError(QStringLiteral("'%1' 不是有效的加密文本").arg(text));
}

// Hex pairs -> key + XORed body; an empty result when fewer than 17 bytes.
QByteArray unscrambleBytes(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size() / 2);
    // Any character outside 0-9, a-f and A-F raises UserError, with the whole input in its
    // message.
    for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
        const int hi = hexValue(text[i]);
        const int lo = hexValue(text[i + 1]);
        if (hi < 0 || lo < 0)
            throw notScrambled(text);
        bytes.append(char(hi * 16 + lo));
    }
    // An input holding only the key, or less, gives an empty body rather than an error; an empty
    // input does the same.
    if (bytes.size() <= KeyLength)
        return {};
    QByteArray body;
    body.reserve(bytes.size() - KeyLength);
    for (qsizetype i = KeyLength; i < bytes.size(); ++i) {
        // The key is the first 16 bytes, so body byte i uses key byte (i - 16) % 16, matching the
        // encoder's i % 16.
        const char k = bytes[(i - KeyLength) % KeyLength];
        if (k < '0' || k > '9')
            throw notScrambled(text);
        body.append(char(quint8(bytes[i]) ^ quint8(k - '0')));
    }
    return body;
}

// Drops leading and trailing characters up to and including the space
// (control characters as well as blanks), as the stored values were trimmed.
QString trimControlAndBlank(const QString& s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s[b].unicode() <= ' ')
        ++b;
    while (e > b && s[e - 1].unicode() <= ' ')
        --e;
    return s.mid(b, e - b);
}
} // namespace

QString scrambleText(const QString& text)
{
    const QByteArray bytes = toBytes(text);
    return scrambleBytes(QByteArray::number(bytes.size()) + ',' + bytes);
}

QString unscrambleText(const QString& scrambled)
{
    const QByteArray body = unscrambleBytes(scrambled);
    // Only the first comma counts; the decimal length before it is not checked against the body.
    const qsizetype comma = body.indexOf(',');
    return fromBytes(comma < 0 ? body : body.mid(comma + 1));
}

QString unscrambleIniPassword(const QString& scrambled)
{
    return trimControlAndBlank(fromBytes(unscrambleBytes(scrambled)));
}

QString scrambleIniPassword(const QString& password)
{
    return scrambleBytes(toBytes(password));
}
