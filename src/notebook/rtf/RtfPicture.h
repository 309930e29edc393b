#pragma once

#include <QByteArray>
#include <QSize>
#include <QSizeF>
#include <QVariant>

// The content of one \pict group and turning it into an image the document can show.
class RtfPicture
{
public:
    enum class Kind { Unknown, Png, Jpeg, Emf, Wmf, Dib, Wbitmap, MacPict, Os2Metafile };

    Kind kind = Kind::Unknown;
    int width = 0;      // \picw: pixels for bitmaps, 0.01 mm for metafiles
    int height = 0;     // \pich
    int goalWidth = 0;  // \picwgoal, twips
    int goalHeight = 0; // \pichgoal, twips
    int scaleX = 100;   // \picscalex, percent
    int scaleY = 100;
    int mapMode = 0;      // \wmetafileN
    int bitsPerPixel = 1; // \wbmbitspixel
    int planes = 1;       // \wbmplanes
    int widthBytes = 0;   // \wbmwidthbytes
    QByteArray bytes;
    QByteArray animation; // GIF bytes kept beside the still picture
    QString fileName;     // an embedded file's name and bytes, beside its icon
    QByteArray file;
    bool hasFile = false;

    struct Image
    {
        QVariant resource;    // encoded PNG/JPEG/GIF bytes as read, or a QImage
        QSizeF displaySize;   // pixels at 96 per inch
        int metafileKind = 0; // RtfImageFormat::MetafileKind when the resource is a placeholder
    };

    // Never fails: pictures that cannot be decoded become a placeholder.
    Image toImage() const;

    // An image of at most 256 x 256 pixels telling that a picture stands here.
    static QImage placeholder(QSizeF displaySize);

    bool isMetafile() const;

private:
    QSizeF displaySize(QSize natural) const;
    QImage decodeDib() const;
    QImage decodeWbitmap() const;
};
