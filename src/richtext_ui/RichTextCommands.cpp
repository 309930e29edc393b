/*
 * Builds the rich-text editor inside the host's container, wires it to the host's buttons and to a
 * right-click menu, and carries out each menu command on that editor. Two event filters route the
 * work: Ctrl+V on the editor goes to paste(), and a right-button release on the viewport
 * recomputes every item's enabled state in updateContextMenu() just before the menu pops up.
 * Commands that change content return early on a read-only editor. Commands that use files or
 * dialogs run inside Ui::guarded with the host window, so a UserError thrown on failure stops the
 * rest of the command. Any text change enables the host's save button, and nothing here disables
 * it again. The hidden scratch editor is used only by renderObjectToFile(), which empties it
 * before and after drawing.
 */
#include "RichTextCommands.h"

#include "Dialogs.h"
#include "FindDialog.h"
#include "ImageFiles.h"
#include "ModalRunner.h"
#include "ObjectPropertiesDialog.h"
#include "PictureFormats.h"
#include "ProgramHome.h"
#include "ReplaceDialog.h"
#include "RichEdit.h"
#include "RichTextObjects.h"
#include "UserError.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>
#include <QVBoxLayout>

RichTextCommands::RichTextCommands(const RichTextHost& host)
    : QObject(host.window), fontDialogFont(QStringLiteral("MS Sans Serif"), 8), m_host(host)
{
    // The scratch editor is parented to the window rather than to the container and is hidden, so
    // it never takes a place in the container's layout.
    scratchEditor = new RichEdit(host.window);
    scratchEditor->setObjectName(QStringLiteral("re_tmp"));
    scratchEditor->setVisible(false);

    editor = new RichEdit(host.container);
    editor->setObjectName(QStringLiteral("re"));
    // The host may already have given the container a layout. Only when it has none is a
    // margin-free vertical layout made, so the editor fills the container edge to edge.
    QLayout* layout = host.container->layout();
    if (!layout) {
        layout = new QVBoxLayout(host.container);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(editor);
    // Every textChanged signal of the editor enables the host's save button through markChanged().
    connect(editor, &QTextEdit::textChanged, this, &RichTextCommands::markChanged);
    // Keys are filtered on the editor itself, while mouse releases are filtered on its viewport.
    // The viewport is held in a QPointer, which becomes null once the viewport is destroyed, so
    // eventFilter can still compare against it safely during teardown.
    editor->installEventFilter(this);
    m_viewport = editor->viewport();
    m_viewport->installEventFilter(this);

    // The save button starts disabled. Only markChanged() enables it afterwards.
    if (m_host.saveButton)
        m_host.saveButton->setEnabled(false);
    if (m_host.findButton)
        connect(m_host.findButton, &QAbstractButton::clicked, this, &RichTextCommands::openFindDialog);
    if (m_host.replaceButton)
        connect(m_host.replaceButton, &QAbstractButton::clicked, this, &RichTextCommands::openReplaceDialog);

    m_contextMenu = new QMenu(host.window);
    m_contextMenu->setObjectName(QStringLiteral("PopupMenu2"));
    // Items are added in display order. Each item gets an object name such as "N5", and addItem()
    // connects it to its handler on this object.
    m_loadDocumentAction = addItem("N5", QStringLiteral("从文件调入"), &RichTextCommands::loadDocument);
    m_saveDocumentAction = addItem("N7", QStringLiteral("另存为文档"), &RichTextCommands::saveDocument);
    addSeparator("N4");
    m_cutAction = addItem("N48", QStringLiteral("剪切"), &RichTextCommands::cut);
    m_copyAction = addItem("N49", QStringLiteral("复制"), &RichTextCommands::copy);
    m_pasteAction = addItem("N50", QStringLiteral("粘贴"), &RichTextCommands::paste);
    addSeparator("N51");
    m_undoAction = addItem("N52", QStringLiteral("撤消"), &RichTextCommands::undo);
    addSeparator("N53");
    m_selectAllAction = addItem("N54", QStringLiteral("全选"), &RichTextCommands::selectAll);
    addSeparator("N55");
    m_fontAction = addItem("N56", QStringLiteral("字体"), &RichTextCommands::chooseFont);
    addSeparator("N57");
    // The two picture items sit in a submenu, and both are enabled or disabled together with it.
    m_insertPictureMenu = m_contextMenu->addMenu(QStringLiteral("插入图片"));
    m_insertPictureMenu->setObjectName(QStringLiteral("N65"));
    m_insertAsGifAction =
        m_insertPictureMenu->addAction(QStringLiteral("转换为gif格式"), this, &RichTextCommands::insertAsGif);
    m_insertAsGifAction->setObjectName(QStringLiteral("gif1"));
    m_insertAsBitmapAction = m_insertPictureMenu->addAction(QStringLiteral("转换为bmp格式"), this,
                                                            &RichTextCommands::insertAsBitmap);
    m_insertAsBitmapAction->setObjectName(QStringLiteral("bmp1"));
    m_insertObjectAction = addItem("N58", QStringLiteral("插入对象"), &RichTextCommands::insertObject);
    m_objectPropertiesAction =
        addItem("N59", QStringLiteral("对象属性"), &RichTextCommands::editObjectProperties);
    m_saveObjectAsPictureAction =
        addItem("N66", QStringLiteral("对象另存为图片"), &RichTextCommands::saveObjectAsPicture);
}

RichTextCommands::~RichTextCommands() = default;

// Appends an action to the pop-up menu, connects its triggered signal to the given member of this
// object, and sets the object name so the item can be found by that name.
QAction* RichTextCommands::addItem(const char* name, const QString& caption,
                                   void (RichTextCommands::*handler)())
{
    QAction* a = m_contextMenu->addAction(caption, this, handler);
    a->setObjectName(QLatin1String(name));
    return a;
}

void RichTextCommands::addSeparator(const char* name)
{
    m_contextMenu->addSeparator()->setObjectName(QLatin1String(name));
}

QString RichTextCommands::documentFilter()
{
    return QStringLiteral("*.rtf (*.rtf);;*.* (*)");
}

// Builds one pattern per format that QImageReader can read. For example, the formats "png" and
// "jpg" give "图片 (*.png *.jpg);;*.* (*)".
QString RichTextCommands::pictureFilter()
{
    QStringList patterns;
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    for (const QByteArray& f : formats)
        patterns << QStringLiteral("*.") + QString::fromLatin1(f);
    return QStringLiteral("图片 (") + patterns.join(QLatin1Char(' ')) + QStringLiteral(");;*.* (*)");
}

QString RichTextCommands::savePictureFilter()
{
    // The JPEG entry is the one offered first.
    return QStringLiteral("*.jpg (*.jpg);;*.bmp (*.bmp)");
}

// A single fixed path shared by every GIF conversion. insertAsGif() removes the file after each
// use.
QString RichTextCommands::tempGifFile()
{
    return programHome() + QStringLiteral("qvnote_tmp.gif");
}

void RichTextCommands::loadContent(const QByteArray& data)
{
    editor->loadContent(data);
}

QByteArray RichTextCommands::contentRtf() const
{
    return editor->contentRtf();
}

void RichTextCommands::clearContent()
{
    editor->clearContent();
}

// ---- editor events ---------------------------------------------------------------

bool RichTextCommands::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the editor widget and right-button releases on the viewport are handled.
    // Whether a key press is consumed depends on handleKeyPress(). A mouse release still reaches
    // the editor afterwards, since its result is not returned.
    if (watched == editor && event->type() == QEvent::KeyPress)
        return handleKeyPress(static_cast<QKeyEvent*>(event));
    // The viewport is kept apart: while the editor is being destroyed its
    // children still send events, and it can no longer be asked for them.
    if (watched == m_viewport && event->type() == QEvent::MouseButtonRelease)
        handleMouseRelease(static_cast<QMouseEvent*>(event));
    return QObject::eventFilter(watched, event);
}

void RichTextCommands::markChanged()
{
    if (m_host.saveButton)
        m_host.saveButton->setEnabled(true);
}

bool RichTextCommands::handleKeyPress(QKeyEvent* event)
{
    // Any Ctrl+V is taken, whatever other modifiers are held. Every other key returns false and
    // reaches the editor unchanged.
    if (event->key() != Qt::Key_V || !(event->modifiers() & Qt::ControlModifier))
        return false;
    // The editor's own paste never sees Ctrl+V: it goes through "粘贴", which
    // embeds a bitmap as a picture.
    event->accept();
    // The key is consumed even when canPaste() is false, so the editor's own Ctrl+V handling never
    // runs.
    if (editor->canPaste())
        paste(); // nothing when the editor is read-only
    return true;
}

void RichTextCommands::handleMouseRelease(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton)
        return;
    // Enabled states are recomputed right before showing the menu, so they match the current
    // selection and read-only state. The menu appears 2 pixels right of and below the click point.
    updateContextMenu();
    m_contextMenu->popup(editor->viewport()->mapToGlobal(event->position().toPoint()) + QPoint(2, 2));
}

void RichTextCommands::updateContextMenu()
{
    // Example: on a read-only editor with one picture selected, copy, select all, the two save
    // items and "对象另存为图片" stay enabled, and every other item is disabled. "另存为文档" and "全选" are
    // never disabled here.
    const bool selection = editor->textCursor().hasSelection();
    // A read-only editor (nothing to store the text in) offers what only reads.
    const bool editable = !editor->isReadOnly();
    m_loadDocumentAction->setEnabled(editable);
    m_cutAction->setEnabled(selection && editable);
    m_copyAction->setEnabled(selection);
    m_pasteAction->setEnabled(editable && editor->canPaste());
    m_undoAction->setEnabled(editable && editor->document()->isUndoAvailable());
    m_fontAction->setEnabled(editable);
    m_insertPictureMenu->setEnabled(editable);
    m_insertObjectAction->setEnabled(editable);
    // selectedObject() yields a value only when exactly one image character is selected.
    const bool object = selectedObject(editor).has_value();
    m_objectPropertiesAction->setEnabled(object && editable);
    m_saveObjectAsPictureAction->setEnabled(object);
}

// ---- find and replace ----------------------------------------------------------

void RichTextCommands::openFindDialog()
{
    // The dialog is made once and then reused. Each open restarts it with the currently selected
    // text.
    if (!m_find)
        m_find = new FindDialog(editor, m_host.window);
    m_find->start(editor->textCursor().selectedText());
}

void RichTextCommands::openReplaceDialog()
{
    if (editor->isReadOnly())
        return;
    if (!m_replace)
        m_replace = new ReplaceDialog(editor, m_host.window);
    // The replace dialog starts with the selected text as the search text and an empty
    // replacement.
    m_replace->start(editor->textCursor().selectedText(), QString());
}

// ---- documents -------------------------------------------------------------------

void RichTextCommands::loadDocument()
{
    if (editor->isReadOnly())
        return;
    // The whole document is replaced. A read error that shows up only after readAll() is reported
    // just like a failed open.
    Ui::guarded(m_host.window, [this] {
        const QString file = Dialogs::instance().openFileName(m_host.window, QStringLiteral("从文件调入"),
                                                              QString(), documentFilter());
        if (file.isEmpty())
            return;
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            throw UserError(QStringLiteral("文件不能读取!\r\n") + file + QStringLiteral("\r\n") +
                            in.errorString());
        const QByteArray data = in.readAll();
        if (in.error() != QFileDevice::NoError)
            throw UserError(QStringLiteral("文件不能读取!\r\n") + file + QStringLiteral("\r\n") +
                            in.errorString());
        editor->loadContent(data);
        // markChanged() is called directly as well, so the save button is enabled after a load
        // whatever signals loadContent() emits.
        markChanged();
    });
}

void RichTextCommands::saveDocument()
{
    Ui::guarded(m_host.window, [this] {
        // The host's callback is optional. Without it the dialog proposes no name.
        const QString proposed = m_host.selectedCaption ? m_host.selectedCaption() : QString();
        QString file = Dialogs::instance().saveFileName(m_host.window, QStringLiteral("另存为文档"), proposed,
                                                        documentFilter());
        if (file.isEmpty())
            return;
        // A name with no suffix gets ".rtf": "notes" becomes "notes.rtf". "notes.txt" keeps its
        // suffix but still receives RTF bytes.
        if (QFileInfo(file).suffix().isEmpty())
            file += QStringLiteral(".rtf");
        // The overwrite question is asked only when the file exists, and any answer other than OK
        // cancels the save. Saving is allowed on a read-only editor.
        if (QFileInfo::exists(file) &&
            Dialogs::instance().messageBox(m_host.window, QStringLiteral("文件已存在,确实覆盖?"),
                                           QStringLiteral("警告"), Dialogs::Buttons::OkCancel,
                                           Dialogs::Icon::Warning) != Dialogs::Ok)
            return;
        writeFileBytes(file, editor->contentRtf());
    });
}

// ---- clipboard, undo, select all, font -------------------------------------------

void RichTextCommands::cut()
{
    // These slots are public, so they check read-only status themselves rather than relying on the
    // disabled menu items.
    if (editor->isReadOnly())
        return;
    editor->cut();
}

void RichTextCommands::copy()
{
    editor->copy();
}

void RichTextCommands::paste()
{
    if (editor->isReadOnly())
        return;
    // RTF, a bitmap or text, as the editor takes them (RichTextClipboard).
    Ui::guarded(m_host.window, [this] { editor->paste(); });
}

void RichTextCommands::undo()
{
    if (editor->isReadOnly())
        return;
    editor->undo();
}

void RichTextCommands::selectAll()
{
    editor->selectAll();
}

void RichTextCommands::chooseFont()
{
    if (editor->isReadOnly())
        return;
    const std::optional<Dialogs::TextFont> chosen =
        Dialogs::instance().textFont(m_host.window, {fontDialogFont, fontDialogColor});
    if (!chosen)
        return;
    // The font is always remembered. The colour is remembered and applied only when the dialog
    // returns a valid one; otherwise the previous colour and the text's foreground stay as they
    // were.
    fontDialogFont = chosen->font;
    QTextCharFormat f;
    f.setFont(chosen->font);
    if (chosen->color.isValid()) {
        fontDialogColor = chosen->color;
        f.setForeground(chosen->color);
    }
    // Merges into the selection's formats, or into the format used for the next typed text when
    // nothing is selected.
    editor->mergeCurrentCharFormat(f);
}

// ---- pictures and objects ----------------------------------------------------------

void RichTextCommands::insertAsGif()
{
    if (editor->isReadOnly())
        return;
    Ui::guarded(m_host.window, [this] {
        // The chosen name is trimmed before use. A cancelled dialog returns before the temporary
        // file is involved.
        const QString file =
            Dialogs::instance()
                .openFileName(m_host.window, QStringLiteral("转换为gif格式"), QString(), pictureFilter())
                .trimmed();
        if (file.isEmpty())
            return;
        const QString tmp = tempGifFile();
        // The temporary picture lives only for this command, whatever happens.
        struct RemoveTemp
        {
            QString path;
            ~RemoveTemp()
            {
                if (QFile::exists(path))
                    QFile::remove(path);
            }
        } removeTemp{tmp};
        QString insert = file;
        // A chosen GIF is inserted directly and keeps its frames. Any other picture has only its
        // first frame (index 0) converted, written to the temporary file and inserted from there.
        // insertGifObject() checks the bytes itself either way.
        if (chosenExtension(file) != QLatin1String(".gif")) {
            QImage bitmap;
            loadImageFrame(file, bitmap, 0);
            writeFileBytes(tmp, bitmapToGifPicture(bitmap));
            insert = tmp;
        }
        insertGifObject(editor, insert);
    });
}

void RichTextCommands::insertAsBitmap()
{
    if (editor->isReadOnly())
        return;
    Ui::guarded(m_host.window, [this] {
        const QString file =
            Dialogs::instance()
                .openFileName(m_host.window, QStringLiteral("转换为bmp格式"), QString(), pictureFilter())
                .trimmed();
        if (file.isEmpty())
            return;
        QImage bitmap;
        // Only the first frame is used, and the picture is inserted as a still image.
        // insertBitmapObject() throws when the frame could not be loaded.
        loadImageFrame(file, bitmap, 0);
        insertBitmapObject(editor, bitmap);
    });
}

void RichTextCommands::insertObject()
{
    if (editor->isReadOnly())
        return;
    Ui::guarded(m_host.window, [this] {
        const QString file = Dialogs::instance().openFileName(m_host.window, QStringLiteral("插入对象"),
                                                              QString(), QStringLiteral("*.* (*)"));
        if (file.isEmpty())
            return;
        // The test goes by the file's content, not its name. Readable pictures become pictures,
        // and any other file becomes an icon that carries the file's bytes.
        if (isPictureFile(file))
            insertPictureFile(editor, file);
        else
            insertFileObject(editor, file);
    });
}

void RichTextCommands::editObjectProperties()
{
    if (editor->isReadOnly())
        return;
    const std::optional<QTextImageFormat> object = selectedObject(editor);
    if (!object)
        return;
    // Label priority: an embedded file's name comes first, then "图元文件" for a metafile, otherwise
    // "图片".
    QString kind = QStringLiteral("图片");
    const QString file = object->stringProperty(RichTextObject::FileNameProperty);
    if (!file.isEmpty())
        kind = QStringLiteral("文件 ") + file;
    else if (isMetafileObject(*object))
        kind = QStringLiteral("图元文件");
    const QSize shown = objectDisplaySize(editor->document(), *object);
    ObjectPropertiesDialog dialog(kind, objectNaturalSize(editor->document(), *object), shown, m_host.window);
    if (ModalRunner::run(dialog) != QDialog::Accepted)
        return;
    // The format is rewritten only when the user changed the size, so accepting unchanged values
    // leaves the document untouched.
    if (dialog.chosenSize() != shown)
        resizeSelectedObject(editor, dialog.chosenSize());
}

void RichTextCommands::saveObjectAsPicture()
{
    Ui::guarded(m_host.window, [this] {
        QString file = Dialogs::instance().saveFileName(m_host.window, QStringLiteral("对象另存为图片"),
                                                        QString(), savePictureFilter());
        if (file.isEmpty())
            return;
        // A name with no suffix gets ".bmp" as both its file name and its save format: "pic"
        // becomes "pic.bmp" with extension ".bmp".
        QString extension = chosenExtension(file);
        if (QFileInfo(file).suffix().isEmpty()) {
            file += QStringLiteral(".bmp"); // the dialog's default extension
            extension = QStringLiteral(".bmp");
        }
        const std::optional<QTextImageFormat> object = selectedObject(editor);
        // Without exactly one selected object the command ends silently, after the dialog has
        // already been shown.
        if (!hasObjects(editor->document()) || !object)
            return;
        // objectBitmap() returns a null image for metafiles, so they take the drawn path below.
        // Raster objects are saved from their decoded pixels.
        const QImage bitmap = objectBitmap(editor->document(), *object);
        if (!bitmap.isNull()) {
            saveBitmapFile(bitmap, file, extension);
            Ui::info(QStringLiteral("保存成功!"), m_host.window);
            return;
        }
        if (isMetafileObject(*object)) {
            // The extent is derived from the shown size and then converted back. A picture shown
            // at 96x48 pixels gives an extent of 2540x1270, which extentToPixels() turns back into
            // 96x48.
            const QSize extent = objectExtent(editor->document(), *object);
            renderObjectToFile(file, extentToPixels(extent.width()), extension,
                               extentToPixels(extent.height()));
            Ui::info(QStringLiteral("保存成功!"), m_host.window);
            return;
        }
        // Reached by a non-metafile object whose resource does not decode.
        Ui::warning(QStringLiteral("保存失败!"), m_host.window);
    });
}

void RichTextCommands::renderObjectToFile(const QString& file, int width, const QString& extension,
                                          int height)
{
    // scratchEditor holds a copy of the object only while it is drawn.
    struct ClearAfter
    {
        RichEdit* editor;
        ~ClearAfter() { editor->clearContent(); }
    } clearAfter{scratchEditor};
    scratchEditor->clearContent();
    // The copy travels as a document fragment together with its picture, not
    // through the clipboard: the clipboard would carry the picture's name
    // only, and the user's clipboard stays as it was.
    const QTextCursor selection = editor->textCursor();
    QTextDocument* target = scratchEditor->document();
    if (const std::optional<QTextImageFormat> object = selectedObject(editor)) {
        const QUrl name(object->name());
        // The picture resource is copied under the same name, so the scratch document can resolve
        // the image format's name.
        target->addResource(QTextDocument::ImageResource, name,
                            editor->document()->resource(QTextDocument::ImageResource, name));
    }
    // A zero margin with the text width set to the bitmap's width places the content at the
    // top-left corner and wraps it at the picture's width.
    target->setDocumentMargin(0);
    QTextCursor(target).insertFragment(selection.selection());

    // Each side is at least 1 pixel, so a zero extent still yields a valid white bitmap.
    QImage bitmap(qMax(1, width), qMax(1, height), QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    {
        // The painter is closed by this scope before saving, so all drawing is finished when the
        // bitmap is written.
        QPainter painter(&bitmap);
        target->setTextWidth(bitmap.width());
        target->drawContents(&painter, QRectF(0, 0, bitmap.width(), bitmap.height()));
    }
    saveBitmapFile(bitmap, file, extension);
}
