/*
 * Finds a note's title by walking the document's blocks and, within the first block that is not
 * blank, its laid-out lines.
 */
#include "DeriveTitle.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

QString cleaned(QString line)
{
    // Removes embedded objects and turns soft line breaks into spaces, so a block holding only
    // those counts as blank.
    line.remove(QChar::ObjectReplacementCharacter);
    line.replace(QChar::LineSeparator, QLatin1Char(' '));
    return line.trimmed();
}

} // namespace

QString deriveTitle(QTextDocument* document)
{
    if (document->isEmpty())
        return QStringLiteral("新标题");
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        const QString text = b.text();
        if (cleaned(text).isEmpty())
            continue; // blank whatever its wrapping
        // Lays the document out up to this block, so its lines are known.
        layout->blockBoundingRect(b);
        const QTextLayout* lines = b.layout();
        // With no layout lines, the whole cleaned block stands for its first line.
        if (!lines || lines->lineCount() == 0)
            return cleaned(text);
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            const QString t = cleaned(text.mid(line.textStart(), line.textLength()));
            if (!t.isEmpty())
                return t;
        }
    }
    return QString();
}
