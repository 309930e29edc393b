#pragma once

#include "RtfToken.h"

// Splits RTF bytes into tokens without copying them. Never reads past the
// end: a file cut in the middle of a control word or escape ends cleanly.
class RtfTokenizer
{
public:
    explicit RtfTokenizer(QByteArrayView data);

    RtfToken next();

    // Skips everything up to and including the '}' that closes the group
    // whose '{' was the last group token read. Returns false when the input
    // ends first. Nested groups, escaped braces and \bin data are honoured.
    bool skipGroup();

    // Reads the \'hh escapes that follow, up to max of them, into out.
    // Line ends between them are skipped as everywhere. Returns the count.
    qsizetype readHexRun(char* out, qsizetype max);

private:
    void readControl(RtfToken& token);
    void readParameter(RtfToken& token);

    const char* m_pos;
    const char* m_end;
    qint64 m_pendingBinary = 0;
};
