#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Pictures of the rich-text commands: the GIF conversion, the export of an
// embedded picture as BMP or JPEG, and loading a picture file.

// The picture encoded as a one-frame GIF89a: a palette of at most 256
// colours chosen for the picture (libimagequant) with Floyd-Steinberg
// dithering, a NETSCAPE2.0 block that loops forever and a graphic control
// extension with delay 0 and no transparency. Raises UserError for an empty
// picture or an encoder failure.
QByteArray bitmapToGifPicture(const QImage& bitmap);

// JPEG at quality 40 when extension is exactly ".jpg", otherwise a 24-bit BMP
// whatever the name says. Raises UserError when the file cannot be written.
void saveBitmapFile(const QImage& bitmap, const QString& file, const QString& extension);

// The picture as JPEG bytes (libjpeg, baseline, 4:2:0).
QByteArray encodeJpeg(const QImage& bitmap, int quality);

// Writes bytes to a file as a whole (a temporary file renamed into place), or
// raises UserError("文件写入失败!\r\n" + file + "\r\n" + the system's reason).
void writeFileBytes(const QString& file, const QByteArray& bytes);

// The extension of a name chosen in a picture dialog: trimmed, lower-cased,
// from the last "." to the end with the dot; empty when there is no ".".
QString chosenExtension(const QString& fileName);
