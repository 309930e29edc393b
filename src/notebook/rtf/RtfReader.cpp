/*
 * Loads RTF bytes into a QTextDocument after stripping a UTF-8 byte order mark and leading white
 * space. All parsing is delegated to RtfParser.
 */
#include "RtfReader.h"

#include "RtfParser.h"

#include <QTextDocument>

namespace {

QByteArrayView skipLeadingNoise(QByteArrayView data)
{
    if (data.startsWith("\xEF\xBB\xBF"))
        data = data.sliced(3);
    qsizetype i = 0;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    return data.sliced(i);
}

} // namespace

bool RtfReader::looksLikeRtf(QByteArrayView data)
{
    return skipLeadingNoise(data).startsWith("{\\rtf");
}

void RtfReader::read(QByteArrayView data, QTextDocument* document)
{
    // Undo is off while the parser fills the document. The parser is destroyed before the caller's
    // setting is restored.
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    document->clear();
    {
        RtfParser parser(skipLeadingNoise(data), document);
        parser.run();
    }
    document->setUndoRedoEnabled(undo);
}
