#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QTextFormat>
#include <QTextImageFormat>
#include <optional>

class QTextDocument;
class QTextEdit;
class RichEdit;

// Embedded objects of the rich-text editor. An object is an image of the
// document (one object replacement character with an image format); its
// picture is an image resource of the document under the format's name.

namespace RichTextObject {
// On the image of an embedded file: the file's path.
constexpr int FilePathProperty = QTextFormat::UserProperty + 0x5300;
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

// Embeds any file as its icon and name; a double-click on either opens the
// file. Raises UserError when the file does not exist.
void insertFileObject(QTextEdit* editor, const QString& file);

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
