/*
 * Puts pictures and embedded files into a QTextEdit's document and reads them back. Every object
 * is one image character whose QTextImageFormat name is the URL of a document resource: a decoded
 * QImage for bitmaps and file icons, or the raw file bytes for GIF, PNG and JPEG. Embedded files
 * also carry their path, name and bytes as format properties. Lookups such as selectedObject() and
 * embeddedFileAt() return a copy of the format, and changes go back through a cursor, as
 * resizeSelectedObject() does. Sizes are converted between pixels and hundredths of a millimetre
 * at 96 pixels per inch.
 */
#include "RichTextObjects.h"

#include "GifAnimator.h"
#include "RichEdit.h"
#include "RtfImageFormat.h"
#include "UserError.h"

#include <QAtomicInt>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QPoint>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QUrl>

namespace {

// Shared by all editors. It starts at zero, so the first name ends in 1.
QAtomicInt g_objectCounter;

// A byte array is decoded by its content. Any other type, including the invalid variant returned
// for an unknown name, gives a null image.
QImage decode(const QVariant& resource)
{
    switch (resource.typeId()) {
    case QMetaType::QImage:
        return resource.value<QImage>();
    case QMetaType::QPixmap:
        return resource.value<QPixmap>().toImage();
    case QMetaType::QByteArray:
        return QImage::fromData(resource.toByteArray());
    default:
        return {};
    }
}

QVariant resourceOf(const QTextDocument* document, const QTextImageFormat& object)
{
    return document->resource(QTextDocument::ImageResource, QUrl(object.name()));
}

void insertPicture(QTextEdit* editor, const QString& name, const QSize& size,
                   const QTextCharFormat& base = {})
{
    // Merging the base first keeps its text properties, while the name and size set afterwards
    // always win.
    QTextImageFormat f;
    f.merge(base);
    f.setName(name);
    f.setWidth(size.width());
    f.setHeight(size.height());
    QTextCursor c = editor->textCursor();
    c.insertImage(f);
    // Writing the cursor back moves the editor's caret past the inserted picture.
    editor->setTextCursor(c);
}

} // namespace

QString newObjectName()
{
    // fetchAndAddRelaxed returns the old value, so the calls yield the prefix followed by 1, 2, 3
    // and so on. Names made here never repeat within a run.
    return QStringLiteral("qvnote:%1").arg(g_objectCounter.fetchAndAddRelaxed(1) + 1);
}

void insertBitmapObject(QTextEdit* editor, const QImage& bitmap)
{
    if (bitmap.isNull())
        throw UserError(QStringLiteral("图片为空!"));
    // A copy of the pixels, so that later changes to the caller's picture do
    // not reach the note.
    const QImage copy = bitmap.copy();
    const QString name = newObjectName();
    editor->document()->addResource(QTextDocument::ImageResource, QUrl(name), copy);
    // The shown size is in device-independent pixels, so a 200x100 image with a device pixel ratio
    // of 2 is shown at 100x50.
    insertPicture(editor, name, copy.deviceIndependentSize().toSize());
}

void insertGifObject(RichEdit* editor, const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw UserError(QStringLiteral("图片文件不能读取!\r\n") + file + QStringLiteral("\r\n") +
                        in.errorString());
    const QByteArray bytes = in.readAll();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The reader is forced to the GIF format and reads only the header size. The file is rejected
    // unless its bytes start with "GIF8" and that size is non-empty.
    QImageReader reader(&buffer, QByteArray("gif"));
    const QSize size = reader.size();
    if (!bytes.startsWith("GIF8") || !size.isValid() || size.isEmpty())
        throw UserError(QStringLiteral("不是GIF图片!\r\n") + file);

    QTextCursor c = editor->textCursor();
    c.removeSelectedText();
    editor->setTextCursor(c);
    const QString name = newObjectName();
    // The raw bytes are kept as the resource so every frame survives. The animator receives the
    // same name and bytes.
    editor->document()->addResource(QTextDocument::ImageResource, QUrl(name), bytes);
    insertPicture(editor, name, size);
    editor->animator()->animate(name, bytes);
    editor->ensureCursorVisible();
    editor->viewport()->update();
}

void insertFileObject(QTextEdit* editor, const QString& file)
{
    const QFileInfo info(file);
    if (!info.exists())
        throw UserError(QStringLiteral("文件不存在!\r\n") + file);
    // The size is checked before anything is read. Shifting right by 20 expresses the byte limit
    // in whole MB, rounded down.
    if (info.size() > RichTextObject::MaxEmbeddedFileBytes)
        throw UserError(QStringLiteral("文件太大, 不能插入 (最大 %1 MB)!\r\n")
                            .arg(RichTextObject::MaxEmbeddedFileBytes >> 20) +
                        file);
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw UserError(QStringLiteral("文件不能读取!\r\n") + file + QStringLiteral("\r\n") +
                        in.errorString());
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        throw UserError(QStringLiteral("文件不能读取!\r\n") + file + QStringLiteral("\r\n") +
                        in.errorString());
    // A 32x32 system icon represents the file. When none is available, a light grey square is used
    // instead.
    QImage icon = QFileIconProvider().icon(info).pixmap(32, 32).toImage();
    if (icon.isNull()) {
        icon = QImage(32, 32, QImage::Format_RGB32);
        icon.fill(Qt::lightGray);
    }
    QTextCursor c = editor->textCursor();
    // Text typed after a picture takes its font, not its being a picture.
    QTextCharFormat before = c.charFormat();
    if (before.isImageFormat()) {
        QTextCharFormat text;
        text.setFont(before.font());
        if (before.hasProperty(QTextFormat::ForegroundBrush))
            text.setForeground(before.foreground());
        before = text;
    }
    // The icon, the caption and the trailing space form one undo step.
    c.beginEditBlock();
    c.removeSelectedText();

    const QString name = newObjectName();
    editor->document()->addResource(QTextDocument::ImageResource, QUrl(name), icon);
    QTextImageFormat picture;
    picture.setName(name);
    picture.setWidth(icon.deviceIndependentSize().width());
    picture.setHeight(icon.deviceIndependentSize().height());
    // The file's absolute path, its name and its full bytes travel with the icon's format.
    // isEmbeddedFile() recognises the icon by the data property.
    picture.setProperty(RichTextObject::FilePathProperty, info.absoluteFilePath());
    picture.setProperty(RichTextObject::FileNameProperty, info.fileName());
    picture.setProperty(RichTextObject::FileDataProperty, bytes);
    picture.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    c.insertImage(picture);

    // The name beside the icon looks like a link; a double-click on it opens the file too.
    QTextCharFormat caption = before;
    // The underline is what embeddedFileAt() uses to recognise the caption.
    caption.setFontUnderline(true);
    caption.setForeground(QColor(Qt::blue));
    c.insertText(QLatin1Char(' ') + info.fileName(), caption);
    c.setCharFormat(before); // what is typed next is plain text again
    c.insertText(QStringLiteral(" "));
    c.endEditBlock();
    editor->setTextCursor(c);
}

namespace {
bool isEmbeddedFile(const QTextCharFormat& f)
{
    return f.isImageFormat() && f.hasProperty(RichTextObject::FileDataProperty);
}
} // namespace

std::optional<QTextImageFormat> embeddedFileAt(const QTextEdit* editor, const QPoint& viewportPos)
{
    const QTextDocument* doc = editor->document();
    // cursorForPosition() gives the nearest position between characters, so both the character
    // after it (hit) and the one before it (hit - 1) are tried.
    const int hit = editor->cursorForPosition(viewportPos).position();
    // The character under the point is on either side of the nearest cursor position.
    for (int at : {hit, hit - 1}) {
        // characterCount() includes the final paragraph separator, which is never an object and is
        // skipped.
        if (at < 0 || at >= doc->characterCount() - 1)
            continue;
        QTextCursor c(const_cast<QTextDocument*>(doc));
        c.setPosition(at + 1);
        const QTextCharFormat f = c.charFormat(); // the format of the character at `at`
        if (isEmbeddedFile(f))
            return f.toImageFormat();
        // On the name: walk back over it to the icon in front of it.
        if (f.isImageFormat() || !f.fontUnderline())
            continue;
        const QTextBlock block = doc->findBlock(at);
        // The walk covers characters that share the caption's format and stops at the first one
        // that differs. Example: icon at 10, caption " a.txt" at 11–16, a hit at 14 walks back
        // 14..11 and finds the icon at 10. Underlined text not preceded by an icon yields nothing.
        for (int p = at; p >= block.position(); --p) {
            QTextCursor back(const_cast<QTextDocument*>(doc));
            back.setPosition(p + 1);
            const QTextCharFormat g = back.charFormat();
            if (isEmbeddedFile(g))
                return g.toImageFormat();
            if (g != f)
                break;
        }
    }
    return std::nullopt;
}

QString writeTemporaryCopy(const QTextImageFormat& object)
{
    // One folder per run, removed at its end; one sub-folder per copy, so two
    // files of one name do not meet.
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/quillmesa-objects-XXXXXX"));
    static QAtomicInt copies;
    if (!folder.isValid())
        throw UserError(QStringLiteral("不能建立临时文件夹!\r\n") + folder.errorString());
    // Only the last path part of the stored name is kept, so the copy always lands in its own
    // sub-folder. Empty, "." and ".." fall back to "object".
    QString name = QFileInfo(object.stringProperty(RichTextObject::FileNameProperty)).fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("object");
    const QString dir = folder.filePath(QString::number(copies.fetchAndAddRelaxed(1) + 1));
    QFile out(dir + QLatin1Char('/') + name);
    // A failure to create the folder, open the file, write or flush throws with the file's name.
    // The file is closed when `out` is destroyed after return.
    if (!QDir().mkpath(dir) || !out.open(QIODevice::WriteOnly) ||
        out.write(object.property(RichTextObject::FileDataProperty).toByteArray()) < 0 || !out.flush())
        throw UserError(QStringLiteral("不能写入临时文件!\r\n") + out.fileName() + QStringLiteral("\r\n") +
                        out.errorString());
    return out.fileName();
}

std::optional<QTextImageFormat> selectedObject(const QTextEdit* editor)
{
    const QTextCursor c = editor->textCursor();
    // Exactly one character must be selected. Either selection direction works, because
    // selectionStart() and selectionEnd() are ordered.
    if (!c.hasSelection() || c.selectionEnd() - c.selectionStart() != 1)
        return std::nullopt;
    QTextCursor one(editor->document());
    one.setPosition(c.selectionEnd());
    const QTextCharFormat f = one.charFormat(); // the character before selectionEnd
    // Both checks are needed: the format must be an image, and the character must be the object
    // replacement character.
    if (!f.isImageFormat() ||
        editor->document()->characterAt(c.selectionStart()) != QChar::ObjectReplacementCharacter)
        return std::nullopt;
    return f.toImageFormat();
}

bool hasObjects(const QTextDocument* document)
{
    // Any image character counts, embedded file icons included.
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                return true;
    return false;
}

bool isMetafileObject(const QTextImageFormat& object)
{
    return object.intProperty(RtfImageFormat::MetafileType) != 0;
}

QSize objectNaturalSize(const QTextDocument* document, const QTextImageFormat& object)
{
    if (isMetafileObject(object)) {
        // A metafile's natural size comes from its stored extent. A missing or empty extent gives
        // an invalid size.
        const QSize extent = object.property(RtfImageFormat::MetafileExtent).toSize();
        if (extent.isValid() && !extent.isEmpty())
            return QSize(extentToPixels(extent.width()), extentToPixels(extent.height()));
        return {};
    }
    const QVariant resource = resourceOf(document, object);
    // Raw bytes are measured from the picture header without decoding the pixels.
    if (resource.typeId() == QMetaType::QByteArray) {
        QByteArray bytes = resource.toByteArray();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        return QImageReader(&buffer).size();
    }
    const QImage image = decode(resource);
    return image.isNull() ? QSize() : image.size();
}

QSize objectDisplaySize(const QTextDocument* document, const QTextImageFormat& object)
{
    const QSize natural = objectNaturalSize(document, object);
    // An unset width or height reads as 0. A missing side is derived from the natural aspect
    // ratio: natural 200x100 with width 0 and height 50 gives 50 * 200 / 100 = 100. When the
    // natural size is invalid, unset sides stay 0.
    double w = object.width();
    double h = object.height();
    if (w <= 0 && h <= 0 && natural.isValid()) {
        w = natural.width();
        h = natural.height();
    } else if (w <= 0 && natural.isValid() && natural.height() > 0) {
        w = h * natural.width() / natural.height();
    } else if (h <= 0 && natural.isValid() && natural.width() > 0) {
        h = w * natural.height() / natural.width();
    }
    return QSize(qRound(w), qRound(h));
}

QSize objectExtent(const QTextDocument* document, const QTextImageFormat& object)
{
    const QSizeF shown = objectDisplaySize(document, object);
    // 96 pixels make one inch, which is 2540 hundredths of a millimetre, so 96 pixels give 2540.
    return QSize(qRound(shown.width() * 2540.0 / 96.0), qRound(shown.height() * 2540.0 / 96.0));
}

int extentToPixels(int hundredthsOfMm)
{
    // 192/5080 equals 96/2540, the inverse of objectExtent(): 2540 gives 96.
    return qRound(hundredthsOfMm * 192.0 / 5080.0);
}

QImage objectBitmap(const QTextDocument* document, const QTextImageFormat& object)
{
    if (isMetafileObject(object))
        return {};
    return decode(resourceOf(document, object));
}

void resizeSelectedObject(QTextEdit* editor, const QSize& size)
{
    const std::optional<QTextImageFormat> object = selectedObject(editor);
    // An empty size is ignored. The cursor still holds the one-character selection, so
    // setCharFormat() replaces only that character's format, keeping its name and file properties
    // because they were copied.
    if (!object || size.isEmpty())
        return;
    QTextImageFormat f = *object;
    f.setWidth(size.width());
    f.setHeight(size.height());
    QTextCursor c = editor->textCursor();
    c.setCharFormat(f);
}

bool isPictureFile(const QString& file)
{
    QImageReader reader(file);
    // The format is chosen by content, so a PNG named ".txt" still counts as a picture.
    reader.setDecideFormatFromContent(true);
    return reader.canRead();
}

void insertPictureFile(RichEdit* editor, const QString& file)
{
    QImageReader reader(file);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (!reader.canRead())
        throw UserError(QStringLiteral("图片文件不能读取!\r\n") + file + QStringLiteral("\r\n") +
                        reader.errorString());
    // A GIF keeps its animation. PNG and JPEG keep their original bytes, with the size read from
    // the header. Any other format is decoded and stored as an image through insertBitmapObject().
    if (format == "gif") {
        insertGifObject(editor, file);
        return;
    }
    if (format == "png" || format == "jpeg") {
        const QSize size = reader.size();
        QFile in(file);
        if (!size.isValid() || size.isEmpty() || !in.open(QIODevice::ReadOnly))
            throw UserError(QStringLiteral("图片文件不能读取!\r\n") + file);
        const QByteArray bytes = in.readAll();
        const QString name = newObjectName();
        editor->document()->addResource(QTextDocument::ImageResource, QUrl(name), bytes);
        insertPicture(editor, name, size);
        return;
    }
    const QImage image = reader.read();
    if (image.isNull())
        throw UserError(QStringLiteral("图片文件不能读取!\r\n") + file + QStringLiteral("\r\n") +
                        reader.errorString());
    insertBitmapObject(editor, image);
}
