/*
 * Loads a file's bytes into a QTextDocument: bytes that RtfReader recognises as RTF go to it, and
 * anything else becomes plain text. For plain text, decodePlainText picks an encoding in a fixed
 * order: a UTF-8 mark, then a UTF-16 mark, then valid UTF-8 without a mark, and finally GBK.
 */
#include "DocumentLoader.h"

#include "RtfReader.h"

#include <QStringDecoder>
#include <QTextDocument>

void DocumentLoader::load(const QByteArray& data, QTextDocument* document)
{
    if (RtfReader::looksLikeRtf(data)) {
        RtfReader::read(data, document);
        return;
    }
    const bool undo = document->isUndoRedoEnabled();
    // Undo is switched off during the load so the loaded text does not become an undoable step;
    // the caller's setting is restored afterwards.
    document->setUndoRedoEnabled(false);
    document->setPlainText(decodePlainText(data));
    document->setUndoRedoEnabled(undo);
}

QString DocumentLoader::decodePlainText(const QByteArray& data)
{
    if (data.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(QByteArrayView(data).sliced(3));
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(QStringConverter::Utf16); // takes its byte order from the mark
        return utf16.decode(data);
    }
    // A stateless decoder checks the whole buffer at once, and hasError then tells whether any
    // byte was invalid UTF-8.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    // Bytes that are not valid UTF-8 are decoded as GBK.
    QStringDecoder gbk("GBK", QStringConverter::Flag::Stateless);
    return gbk.decode(data);
}
