/*
 * Converts between an editor's selection and clipboard data. Copying rebuilds the selection in a
 * scratch document and gives each of its images the editor's picture, using an animated GIF's
 * original bytes. It then offers RTF under the first RTF MIME type, plain text without object
 * characters, and for one selected object its bitmap. Pasting reads the first RTF MIME type whose
 * bytes look like RTF into a scratch document. It renames every picture with a fresh name, inserts
 * the result at the cursor and starts movies for new GIFs. Without usable RTF, a clipboard image
 * becomes an embedded bitmap, and false makes the caller fall back.
 */
#include "RichTextClipboard.h"

#include "GifAnimator.h"
#include "RichEdit.h"
#include "RichTextObjects.h"
#include "RtfReader.h"
#include "RtfWriter.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>

#include <vector>

namespace {

struct PlacedImage
{
    int position;
    QTextImageFormat format;
};

// The result lists one entry per image character, in document order, with its absolute position.
std::vector<PlacedImage> imagesOf(const QTextDocument* document)
{
    std::vector<PlacedImage> out;
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat f = fragment.charFormat();
            if (!f.isImageFormat())
                continue;
            // Qt keeps neighbouring images of one format in one fragment.
            for (int i = 0; i < fragment.length(); ++i)
                out.push_back({fragment.position() + i, f.toImageFormat()});
        }
    }
    return out;
}

// The picture behind an image: an animated GIF's own bytes rather than the
// frame on screen.
QVariant pictureOf(const RichEdit* editor, const QString& name)
{
    // An empty result means the picture is not animated, so the document's own resource is used.
    const QByteArray original = editor->animator()->originalBytes(name);
    if (!original.isEmpty())
        return original;
    return editor->document()->resource(QTextDocument::ImageResource, QUrl(name));
}

} // namespace

namespace RichTextClipboard {

QMimeData* mimeDataFromSelection(const RichEdit* editor)
{
    const QTextCursor selection = editor->textCursor();
    auto* data = new QMimeData;
    // Without a selection the data is empty but never null.
    if (!selection.hasSelection())
        return data;

    // Each image name of the scratch copy gets the editor's picture, so RtfWriter can write the
    // picture data from copy alone.
    QTextDocument copy;
    copy.setDefaultFont(editor->document()->defaultFont());
    QTextCursor(&copy).insertFragment(selection.selection());
    for (const PlacedImage& image : imagesOf(&copy)) {
        const QString name = image.format.name();
        copy.addResource(QTextDocument::ImageResource, QUrl(name), pictureOf(editor, name));
    }
    // RTF is offered only under the first of the RTF MIME types.
    data->setData(QString::fromLatin1(RtfMimeTypes[0]), RtfWriter::write(&copy));

    QString text = selection.selectedText();
    // Object characters would appear as placeholders in plain text, and the paragraph and line
    // separators of selectedText become newlines.
    text.remove(QChar::ObjectReplacementCharacter);
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    data->setText(text);

    if (const std::optional<QTextImageFormat> object = selectedObject(editor)) {
        // A null bitmap leaves the data without image data.
        const QImage bitmap = objectBitmap(editor->document(), *object);
        if (!bitmap.isNull())
            data->setImageData(bitmap);
    }
    return data;
}

void insertRtf(RichEdit* editor, QByteArrayView rtf)
{
    QTextDocument pasted;
    RtfReader::read(rtf, &pasted);
    // The pictures take names of the editor's document, so pasting the same
    // copy twice, or into the note it came from, gives pictures of their own.
    QTextDocument* target = editor->document();
    // Every image character gets its own fresh name, even when several shared one in the pasted
    // RTF. The stored positions stay valid because changing one character's format never changes
    // the text's length.
    for (const PlacedImage& image : imagesOf(&pasted)) {
        const QString name = newObjectName();
        target->addResource(QTextDocument::ImageResource, QUrl(name),
                            pasted.resource(QTextDocument::ImageResource, QUrl(image.format.name())));
        QTextImageFormat renamed = image.format;
        renamed.setName(name);
        QTextCursor c(&pasted);
        c.setPosition(image.position);
        c.setPosition(image.position + 1, QTextCursor::KeepAnchor);
        c.setCharFormat(renamed);
    }
    QTextCursor c = editor->textCursor();
    // The pictures are already resources of the target under their new names, so the inserted
    // images can be drawn at once.
    c.insertFragment(QTextDocumentFragment(&pasted));
    editor->setTextCursor(c);
    // animateDocument scans the whole document, but animate skips names it already has, so only
    // the pasted GIFs get new movies.
    editor->animator()->animateDocument();
    editor->ensureCursorVisible();
}

bool insertMimeData(RichEdit* editor, const QMimeData* data)
{
    if (!data)
        return false;
    // The types are tried in order, and one whose bytes do not look like RTF is skipped in favour
    // of the next.
    for (const char* type : RtfMimeTypes) {
        const QString format = QString::fromLatin1(type);
        if (!data->hasFormat(format))
            continue;
        const QByteArray rtf = data->data(format);
        if (RtfReader::looksLikeRtf(rtf)) {
            insertRtf(editor, rtf);
            return true;
        }
    }
    // An image is only used when no RTF format could be pasted.
    if (data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        if (!image.isNull()) {
            insertBitmapObject(editor, image);
            return true;
        }
    }
    return false;
}

} // namespace RichTextClipboard
