/*
 * Cuts RTF bytes into tokens by walking a pointer over the caller's buffer. Text and Binary tokens
 * are views into that buffer, so it must outlive them. next() yields braces, control words with a
 * numeric parameter, \'hh bytes and plain runs, and drops line ends and NUL bytes. A \binN word
 * leaves m_pendingBinary set, so the following call returns the raw bytes. skipGroup and
 * readHexRun advance the same position, letting a caller jump over a group or gather hex escapes
 * in bulk.
 */
#include "RtfTokenizer.h"

#include <array>

namespace {

// Bytes that end a text run.
constexpr std::array<bool, 256> makeStopTable()
{
    std::array<bool, 256> t{};
    t[static_cast<unsigned char>('{')] = true;
    t[static_cast<unsigned char>('}')] = true;
    t[static_cast<unsigned char>('\\')] = true;
    t[static_cast<unsigned char>('\r')] = true;
    t[static_cast<unsigned char>('\n')] = true;
    t[0] = true;
    return t;
}
// A lookup table that lets the text-run loop in next() test each byte with one index.
constexpr std::array<bool, 256> kStop = makeStopTable();

inline bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

inline int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Parameters beyond this are clamped; the digits are still consumed.
constexpr qint64 kParamLimit = 2'000'000'000;

} // namespace

RtfTokenizer::RtfTokenizer(QByteArrayView data) : m_pos(data.data()), m_end(data.data() + data.size()) {}

RtfToken RtfTokenizer::next()
{
    RtfToken token;
    // After \binN, the next call returns the next N raw bytes whatever they contain, cut short at
    // the end of input.
    if (m_pendingBinary > 0) {
        const qint64 n = qMin<qint64>(m_pendingBinary, m_end - m_pos);
        m_pendingBinary = 0;
        token.type = RtfToken::Type::Binary;
        token.data = QByteArrayView(m_pos, n);
        m_pos += n;
        return token;
    }
    while (m_pos < m_end) {
        const char c = *m_pos;
        switch (c) {
        case '{':
            ++m_pos;
            token.type = RtfToken::Type::GroupStart;
            return token;
        case '}':
            ++m_pos;
            token.type = RtfToken::Type::GroupEnd;
            return token;
        case '\\':
            readControl(token);
            // readControl leaves End for a broken \' escape. Scanning resumes after it unless the
            // input is also over.
            if (token.type == RtfToken::Type::End && m_pos < m_end)
                continue; // an invalid escape was dropped
            return token;
        case '\r':
        case '\n':
        case '\0':
            ++m_pos;
            continue;
        default: {
            const char* start = m_pos;
            while (m_pos < m_end && !kStop[static_cast<unsigned char>(*m_pos)])
                ++m_pos;
            token.type = RtfToken::Type::Text;
            token.data = QByteArrayView(start, m_pos - start);
            return token;
        }
        }
    }
    return token;
}

void RtfTokenizer::readControl(RtfToken& token)
{
    ++m_pos; // the backslash
    token.type = RtfToken::Type::End;
    if (m_pos >= m_end)
        return;
    const char c = *m_pos;
    if (isLetter(c)) {
        const char* start = m_pos;
        while (m_pos < m_end && isLetter(*m_pos))
            ++m_pos;
        token.type = RtfToken::Type::ControlWord;
        token.word = QByteArrayView(start, m_pos - start);
        readParameter(token);
        // One space after a control word is its delimiter, not text.
        if (m_pos < m_end && *m_pos == ' ')
            ++m_pos;
        if (token.hasParam && token.param > 0 && token.word == QByteArrayView("bin"))
            m_pendingBinary = token.param;
        return;
    }
    // If the second digit is bad, the escape and its first digit are dropped. If the first digit
    // is bad, only the backslash and quote go, and what follows reads as text.
    if (c == '\'') {
        ++m_pos;
        const int hi = m_pos < m_end ? hexValue(*m_pos) : -1;
        const int lo = m_pos + 1 < m_end ? hexValue(m_pos[1]) : -1;
        if (hi >= 0 && lo >= 0) {
            m_pos += 2;
            token.type = RtfToken::Type::HexByte;
            token.byte = static_cast<unsigned char>(hi * 16 + lo);
        } else if (hi >= 0) {
            ++m_pos; // a lone hex digit belongs to the broken escape
        }
        return;
    }
    ++m_pos;
    token.type = RtfToken::Type::ControlSymbol;
    token.symbol = (c == '\r' || c == '\n') ? '\n' : c;
}

void RtfTokenizer::readParameter(RtfToken& token)
{
    const char* p = m_pos;
    bool negative = false;
    // A minus counts only when a digit follows, so in \li-x the "-x" stays text.
    if (p < m_end && *p == '-' && p + 1 < m_end && isDigit(p[1])) {
        negative = true;
        ++p;
    }
    if (p >= m_end || !isDigit(*p))
        return;
    qint64 value = 0;
    // For example, \fs99999999999 yields 2000000000. Because accumulation stops at the limit, the
    // value stays well within qint64.
    while (p < m_end && isDigit(*p)) {
        if (value < kParamLimit)
            value = value * 10 + (*p - '0');
        ++p;
    }
    value = qMin(value, kParamLimit);
    m_pos = p;
    token.hasParam = true;
    token.param = static_cast<int>(negative ? -value : value);
}

qsizetype RtfTokenizer::readHexRun(char* out, qsizetype max)
{
    qsizetype n = 0;
    const char* p = m_pos;
    while (n < max) {
        // m_pos passes line ends only together with a complete escape that follows them.
        while (p < m_end && (*p == '\r' || *p == '\n'))
            ++p;
        if (m_end - p < 4 || p[0] != '\\' || p[1] != '\'')
            break;
        const int hi = hexValue(p[2]);
        const int lo = hexValue(p[3]);
        if (hi < 0 || lo < 0)
            break;
        out[n++] = char(hi * 16 + lo);
        p += 4;
        m_pos = p;
    }
    return n;
}

bool RtfTokenizer::skipGroup()
{
    // The scan below steps over \bin data inside the group by itself, so a pending count from
    // next() is dropped.
    m_pendingBinary = 0;
    qint64 depth = 1;
    while (m_pos < m_end) {
        const char c = *m_pos;
        if (c == '{') {
            ++depth;
            ++m_pos;
        } else if (c == '}') {
            ++m_pos;
            if (--depth == 0)
                return true;
        } else if (c == '\\') {
            ++m_pos;
            if (m_pos >= m_end)
                break;
            if (isLetter(*m_pos)) {
                RtfToken word;
                const char* start = m_pos;
                while (m_pos < m_end && isLetter(*m_pos))
                    ++m_pos;
                word.word = QByteArrayView(start, m_pos - start);
                readParameter(word);
                if (m_pos < m_end && *m_pos == ' ')
                    ++m_pos;
                // Raw \bin bytes are skipped by count, so braces among them do not change the
                // depth.
                if (word.hasParam && word.param > 0 && word.word == QByteArrayView("bin"))
                    m_pos += qMin<qint64>(word.param, m_end - m_pos);
            } else {
                ++m_pos; // escaped brace, backslash or any other symbol
            }
        } else {
            ++m_pos;
        }
    }
    return false;
}
