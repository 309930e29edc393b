#pragma once

#include <QByteArray>

class QTextDocument;

// Writes a QTextDocument as RTF that word processors, WordPad-like editors
// and RtfReader read back with the same text, fonts, colours, styles,
// paragraphs, lists, tables, links and pictures. The header says
// \ansi\ansicpg936; every character outside ASCII is written as \uN followed
// by its GBK bytes for readers that do not know \u.
class RtfWriter
{
public:
    static QByteArray write(const QTextDocument* document);
};
