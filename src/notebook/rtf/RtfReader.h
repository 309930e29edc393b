#pragma once

#include <QByteArrayView>

class QTextDocument;

// Reads RTF 1.x, as word processors and rich-edit controls write it, into a
// QTextDocument. Malformed input never fails: what can be read is read.
class RtfReader
{
public:
    // True when the bytes start, after white space or a UTF-8 byte order
    // mark, with "{\rtf".
    static bool looksLikeRtf(QByteArrayView data);

    // Replaces the document's content. Pictures become image resources of
    // the document; the undo history is cleared.
    static void read(QByteArrayView data, QTextDocument* document);
};
