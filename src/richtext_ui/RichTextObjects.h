#pragma once

#include "RtfImageFormat.h"
#include <QImage>
#include <QSize>
#include <QString>
#include <QTextFormat>
#include <QTextImageFormat>
#include <optional>

class QPoint;
class QTextDocument;
class QTextEdit;
class RichEdit;

// Embedded objects of the rich-text editor. An object is an image of the
// document (one object replacement character with an image format); its
// picture is an image resource of the document under the format's name.

namespace RichTextObject {
// On the image of an embedded file: the path it was inserted from (not stored
// with the note), its name and its bytes (stored with the note).
constexpr int FilePathProperty = QTextFormat::UserProperty + 0x5300;
constexpr int FileNameProperty = RtfImageFormat::EmbeddedFileName;
constexpr int FileDataProperty = RtfImageFormat::EmbeddedFileData;
// Files larger than this are not embedded.
constexpr qint64 MaxEmbeddedFileBytes = qint64(64) << 20;
} // namespace RichTextObject

// A name for a new picture resource, unique in the running program.
QString newObjectName();

// Embeds a copy of the bitmap at the editor's selection (which it replaces)
// as a still picture of the bitmap's size.
void insertBitmapObject(QTextEdit* editor, const QImage& bitmap);

// Embeds the GIF file at the selection, which is replaced by nothing first;
// a GIF of several frames keeps animating. The picture is stored with the
// file's own bytes. Raises UserError when the file cannot be read or is not a
// GIF picture; nothing is inserted then.
void insertGifObject(RichEdit* editor, const QString& file);

// Embeds a copy of any file, shown as its icon and name; the note keeps the
// file's bytes, so the object stays when the file goes. Raises UserError when
// the file does not exist, cannot be read or is larger than
// MaxEmbeddedFileBytes; nothing is inserted then.
void insertFileObject(QTextEdit* editor, const QString& file);

// The embedded file whose icon or name is at the point of the editor's
// viewport; nullopt when there is none.
std::optional<QTextImageFormat> embeddedFileAt(const QTextEdit* editor, const QPoint& viewportPos);

// Writes the embedded file to a new temporary folder of this run (removed
// when the program ends) and returns the copy's path. Raises UserError when it
// cannot be written.
QString writeTemporaryCopy(const QTextImageFormat& object);

// The embedded object the selection consists of: exactly one object, no
// text with it, not several objects.
std::optional<QTextImageFormat> selectedObject(const QTextEdit* editor);
bool hasObjects(const QTextDocument* document);

// A picture Qt cannot draw (a metafile) that is shown by a placeholder.
bool isMetafileObject(const QTextImageFormat& object);

// The picture's own size in pixels; invalid when it has none.
QSize objectNaturalSize(const QTextDocument* document, const QTextImageFormat& object);
// The size the object is shown at, in pixels (96 per inch).
QSize objectDisplaySize(const QTextDocument* document, const QTextImageFormat& object);
// The object's extent in hundredths of a millimetre: its shown size.
QSize objectExtent(const QTextDocument* document, const QTextImageFormat& object);
// Hundredths of a millimetre as pixels at 96 per inch, rounded: v * 192 / 5080.
int extentToPixels(int hundredthsOfMm);

// The object's content as a bitmap (the first frame of an animation); null
// when it has none: a metafile shown by a placeholder or a missing picture.
QImage objectBitmap(const QTextDocument* document, const QTextImageFormat& object);

// Gives the object at the selection a new shown size.
void resizeSelectedObject(QTextEdit* editor, const QSize& size);

// True when the file holds a picture the picture loader reads (decided from
// its content, not its name).
bool isPictureFile(const QString& file);
// Embeds a picture file as a picture: a GIF as with InsertGifObject, a PNG or
// JPEG with its own bytes, other kinds as a bitmap. Raises UserError when the
// file is not a readable picture.
void insertPictureFile(RichEdit* editor, const QString& file);
