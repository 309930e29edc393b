#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// Loads a document's stored or saved bytes: RTF when they are RTF, plain
// text otherwise (as the rich-text editor does with any file).
class DocumentLoader
{
public:
    static void load(const QByteArray& data, QTextDocument* document);

    // Text of a file that is not RTF: UTF-8 or UTF-16 with a byte order
    // mark, UTF-8 when the bytes are valid UTF-8, GBK otherwise.
    static QString decodePlainText(const QByteArray& data);
};
