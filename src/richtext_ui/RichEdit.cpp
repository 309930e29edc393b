/*
 * A QTextEdit that owns a GifAnimator and routes content through the other rich-text pieces.
 * loadContent builds a new document with DocumentLoader. contentRtf writes with RtfWriter after
 * the animator has put the GIF bytes back. Clipboard data goes through RichTextClipboard, with
 * QTextEdit's own handling as the fallback. A double-click on an embedded file opens it through
 * ObjectOpener. The animator is reset before the document is swapped or cleared, so no movie keeps
 * writing frames for pictures that are gone.
 */
#include "RichEdit.h"

#include "Dialogs.h"
#include "DocumentLoader.h"
#include "GifAnimator.h"
#include "ObjectOpener.h"
#include "RichTextClipboard.h"
#include "RichTextObjects.h"
#include "RtfWriter.h"

#include <QContextMenuEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextDocument>
#include <QUrl>

// The animator's constructor makes it a QObject child of this editor.
RichEdit::RichEdit(QWidget* parent) : QTextEdit(parent), m_animator(new GifAnimator(this))
{
    setAcceptRichText(true);
}

void RichEdit::loadContent(const QByteArray& data)
{
    QTextDocument* old = document();
    auto* doc = new QTextDocument(this);
    // The new document takes over the old one's font, margin and text option, so the loaded note
    // looks the same.
    doc->setDefaultFont(old->defaultFont());
    doc->setDocumentMargin(old->documentMargin());
    doc->setDefaultTextOption(old->defaultTextOption());
    DocumentLoader::load(data, doc);
    // The movies are stopped before the swap, and animateDocument runs only afterwards because it
    // scans whatever document the editor holds.
    m_animator->reset();
    setDocument(doc); // the old document, a child of this editor, goes with it
    m_animator->animateDocument();
}

QByteArray RichEdit::contentRtf() const
{
    // Although const, this replaces the animated pictures' current frames with their GIF bytes so
    // RtfWriter writes the original files; the running movies replace them again at their next
    // frame.
    m_animator->restoreOriginals();
    return RtfWriter::write(document());
}

void RichEdit::clearContent()
{
    m_animator->reset();
    clear();
}

bool RichEdit::openFileObjectAt(const QPoint& viewportPos)
{
    if (const std::optional<QTextImageFormat> object = embeddedFileAt(this, viewportPos)) {
        // True is returned once an embedded file is found, whatever the opener reports.
        Ui::guarded(this, [&] { ObjectOpener::open(writeTemporaryCopy(*object)); });
        return true;
    }
    // Notes written before files were embedded link to the file instead.
    const QUrl url(anchorAt(viewportPos));
    // An anchor that is not a local file gives false, so the double-click falls through to
    // QTextEdit.
    if (!url.isLocalFile())
        return false;
    ObjectOpener::open(url.toLocalFile());
    return true;
}

bool RichEdit::canInsertFromMimeData(const QMimeData* source) const
{
    if (!source)
        return false;
    // Any RTF format is accepted here; insertMimeData checks whether its bytes really look like
    // RTF.
    for (const char* type : RichTextClipboard::RtfMimeTypes) {
        if (source->hasFormat(QString::fromLatin1(type)))
            return true;
    }
    return source->hasImage() || QTextEdit::canInsertFromMimeData(source);
}

QMimeData* RichEdit::createMimeDataFromSelection() const
{
    return RichTextClipboard::mimeDataFromSelection(this);
}

void RichEdit::insertFromMimeData(const QMimeData* source)
{
    // When RichTextClipboard takes none of the data, QTextEdit's own insertion handles it.
    if (!RichTextClipboard::insertMimeData(this, source))
        QTextEdit::insertFromMimeData(source);
}

void RichEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Only a left double-click on an object or file link is consumed; any other double-click gets
    // the normal word selection.
    if (event->button() == Qt::LeftButton && openFileObjectAt(event->position().toPoint())) {
        event->accept();
        return;
    }
    QTextEdit::mouseDoubleClickEvent(event);
}

// Accepting the event without showing a menu suppresses QTextEdit's standard menu.
void RichEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // The host opens its menu when the right button is released.
    event->accept();
}
