#pragma once

#include <QByteArray>
#include <QTextEdit>

class GifAnimator;

// The rich-text editor of the notebook and the work log: a QTextEdit whose
// content moves in and out as RTF, with pictures as embedded images. A bitmap
// pasted or dropped is embedded as a picture, animated GIF pictures keep
// moving, a double-click on an embedded file opens it, and the host shows its
// own pop-up menu instead of the standard one.
class RichEdit final : public QTextEdit
{
    Q_OBJECT

public:
    explicit RichEdit(QWidget* parent = nullptr);

    GifAnimator* animator() const { return m_animator; }

    // Replaces the whole content by the bytes: RTF, or plain text when they
    // are not RTF. The document is built apart from the screen and then put
    // in place, so a large note does not lay itself out line by line. The
    // undo history starts afresh.
    void loadContent(const QByteArray& data);
    // The whole content as RTF.
    QByteArray contentRtf() const;
    void clearContent();

    // Opens the file embedded at this point of the viewport (its icon or its
    // name) as a temporary copy, or the file an older note's link there points
    // to, with the desktop's opener. False when there is none.
    bool openFileObjectAt(const QPoint& viewportPos);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    // The selection as RTF with its pictures, plain text and, for one
    // picture, the bitmap (RichTextClipboard).
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    GifAnimator* m_animator;
};
