/*
 * Turns the parameters and bytes of one \pict group into something a QTextDocument can show.
 * toImage picks a path by kind. PNG, JPEG or GIF bytes are handed over untouched with their header
 * size. DIB and device-dependent bitmaps are decoded into a QImage. Anything else, or anything
 * that fails to decode, becomes a grey placeholder tagged with its metafile kind. displaySize then
 * derives the shown size in 96-dpi pixels from the goal size, the decoded size or \picw/\pich, and
 * applies the scale. Every decode first checks the claimed size against fixed limits.
 */
#include "RtfPicture.h"

#include "RtfImageFormat.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QtEndian>

namespace {

// 1440 twips per inch over 96 pixels per inch.
constexpr qreal kTwipsPerPixel = 15.0;
constexpr qreal kMaxDisplay = 16384.0;
constexpr int kMaxDecodedSide = 16384;

bool startsWith(const QByteArray& data, QByteArrayView magic)
{
    return data.size() >= magic.size() && QByteArrayView(data).first(magic.size()) == magic;
}

// Encoded formats Qt draws straight from their bytes.
bool isEncodedImage(const QByteArray& data)
{
    return startsWith(data, "\x89PNG") || startsWith(data, "\xFF\xD8\xFF") || startsWith(data, "GIF8");
}

QSize encodedImageSize(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.size();
}

// Each side must be 1..16384, and the area at most 16384 × 4096 = 67,108,864 pixels. For example,
// 8192 × 8192 passes exactly, while 16384 × 8192 fails on area. Taking qint64 keeps the product
// from overflowing.
bool isSensibleSize(qint64 width, qint64 height)
{
    return width > 0 && height > 0 && width <= kMaxDecodedSide && height <= kMaxDecodedSide &&
           width * height <= qint64(kMaxDecodedSide) * 4096;
}

// Decodes only pictures of a sensible size: a header may claim any size.
QImage decodeBounded(const QByteArray& data, const char* format = nullptr)
{
    // QImageReader::size reads only the header, so an oversized claim is refused before pixel
    // memory is allocated. A size the reader cannot tell is invalid and fails the positive check.
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const QSize size = reader.size();
    if (!isSensibleSize(size.width(), size.height()))
        return {};
    return reader.read();
}

} // namespace

bool RtfPicture::isMetafile() const
{
    return kind == Kind::Wmf || kind == Kind::Emf || kind == Kind::MacPict || kind == Kind::Os2Metafile;
}

QSizeF RtfPicture::displaySize(QSize natural) const
{
    const qreal sx = scaleX > 0 ? scaleX / 100.0 : 1.0;
    const qreal sy = scaleY > 0 ? scaleY / 100.0 : 1.0;
    qreal w = 0;
    qreal h = 0;
    // The size comes from the first available source: goal twips, then the natural size, then
    // \picw/\pich, then 64 × 64. For example, \picwgoal1500\pichgoal750 with \picscalex50 gives
    // 100 × 50, which becomes 50 × 50 after scaling. A scale of zero or less counts as 100
    // percent.
    if (goalWidth > 0 && goalHeight > 0) {
        w = goalWidth / kTwipsPerPixel;
        h = goalHeight / kTwipsPerPixel;
    } else if (natural.isValid() && !natural.isEmpty()) {
        w = natural.width();
        h = natural.height();
    } else if (width > 0 && height > 0) {
        // Metafile extents are in 0.01 mm unless the map mode is MM_TEXT (pixels).
        const bool pixels = !isMetafile() || (kind == Kind::Wmf && mapMode == 1);
        // 96 pixels per 2540 hundredths of a millimetre, so a metafile with \picw2540 becomes 96
        // pixels wide.
        w = pixels ? width : width * 96.0 / 2540.0;
        h = pixels ? height : height * 96.0 / 2540.0;
    } else {
        w = h = 64;
    }
    // Whole twips, the unit the size is written back in.
    auto snap = [](qreal pixels) {
        // For example, 33.34 pixels is 500.1 twips, which rounds to 500 and gives 33.333 pixels.
        // Results stay between 1 and 16384.
        return qBound(1.0, qRound(pixels * kTwipsPerPixel) / kTwipsPerPixel, kMaxDisplay);
    };
    return QSizeF(snap(w * sx), snap(h * sy));
}

RtfPicture::Image RtfPicture::toImage() const
{
    Image image;
    // The Unknown kind reaches this branch only when its bytes carry one of the recognised
    // signatures.
    if ((kind == Kind::Png || kind == Kind::Jpeg || kind == Kind::Unknown) && isEncodedImage(bytes)) {
        image.resource = bytes;
        image.displaySize = displaySize(encodedImageSize(bytes));
        return image;
    }
    QImage decoded;
    if (kind == Kind::Dib)
        decoded = decodeDib();
    else if (kind == Kind::Wbitmap)
        decoded = decodeWbitmap();
    else if (kind == Kind::Png || kind == Kind::Jpeg)
        decoded = decodeBounded(bytes); // a blip of another format than it claims
    if (!decoded.isNull()) {
        image.resource = decoded;
        image.displaySize = displaySize(decoded.size());
        return image;
    }
    // With no natural size, the placeholder takes the goal or \picw/\pich size. Only the four
    // metafile kinds set metafileKind; other kinds keep 0.
    image.displaySize = displaySize(QSize());
    image.resource = placeholder(image.displaySize);
    switch (kind) {
    case Kind::Wmf:
        image.metafileKind = RtfImageFormat::Wmf;
        break;
    case Kind::Emf:
        image.metafileKind = RtfImageFormat::Emf;
        break;
    case Kind::MacPict:
        image.metafileKind = RtfImageFormat::MacPict;
        break;
    case Kind::Os2Metafile:
        image.metafileKind = RtfImageFormat::Os2Metafile;
        break;
    default:
        break;
    }
    return image;
}

QImage RtfPicture::placeholder(QSizeF displaySize)
{
    // The larger side is scaled down to 256 at most, never up, and each side is at least 16. For
    // example, 1024 × 512 becomes 256 × 128, and 10 × 10 becomes 16 × 16.
    const qreal scale = qMin(1.0, 256.0 / qMax(displaySize.width(), displaySize.height()));
    const int w = qMax(16, qRound(displaySize.width() * scale));
    const int h = qMax(16, qRound(displaySize.height() * scale));
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(0xF2, 0xF2, 0xF2));
    QPainter painter(&image);
    painter.setPen(QColor(0x99, 0x99, 0x99));
    painter.drawRect(0, 0, w - 1, h - 1);
    painter.drawLine(0, 0, w - 1, h - 1);
    painter.drawLine(0, h - 1, w - 1, 0);
    return image;
}

QImage RtfPicture::decodeDib() const
{
    // A packed DIB: BITMAPINFOHEADER, colour table, bits. Give it the file
    // header a BMP file has and let the BMP reader do the rest.
    if (bytes.size() < 16)
        return {};
    const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
    const quint32 headerSize = qFromLittleEndian<quint32>(d);
    if (headerSize < 12 || headerSize > quint32(bytes.size()))
        return {};
    // Headers of 40 bytes or more hold signed 32-bit sizes, where a negative height means
    // top-down, so the magnitude is used. Smaller headers hold 16-bit sizes.
    const qint64 width =
        headerSize >= 40 ? qAbs(qint64(qFromLittleEndian<qint32>(d + 4))) : qFromLittleEndian<quint16>(d + 4);
    const qint64 height =
        headerSize >= 40 ? qAbs(qint64(qFromLittleEndian<qint32>(d + 8))) : qFromLittleEndian<quint16>(d + 6);
    if (!isSensibleSize(width, height))
        return {};
    // The colour table's length fixes where the pixels start. For example, an 8-bit bitmap with a
    // 40-byte header and zero colours used gets 256 × 4 = 1024 bytes.
    quint32 paletteBytes = 0;
    if (headerSize >= 40) {
        const quint16 bitCount = qFromLittleEndian<quint16>(d + 14);
        const quint32 compression = qFromLittleEndian<quint32>(d + 16);
        const quint32 used = qFromLittleEndian<quint32>(d + 32);
        quint32 colours = used;
        if (colours == 0 && bitCount <= 8)
            colours = 1u << bitCount;
        paletteBytes = qMin<quint32>(colours, 256) * 4;
        if (headerSize == 40 && (compression == 3 || compression == 6))
            paletteBytes += compression == 3 ? 12 : 16;
    } else {
        const quint16 bitCount = qFromLittleEndian<quint16>(d + 10);
        if (bitCount <= 8)
            paletteBytes = (1u << bitCount) * 3;
    }
    // The signature, the total size at offset 2 and the pixel offset at offset 10. The 8-bit
    // example gives 14 + 40 + 1024 = 1078.
    QByteArray file(14, '\0');
    file[0] = 'B';
    file[1] = 'M';
    qToLittleEndian<quint32>(quint32(14 + bytes.size()), file.data() + 2);
    qToLittleEndian<quint32>(quint32(14 + headerSize + paletteBytes), file.data() + 10);
    file += bytes;
    return decodeBounded(file, "BMP");
}

QImage RtfPicture::decodeWbitmap() const
{
    // A device-dependent bitmap: rows of widthBytes bytes, top row first.
    if (!isSensibleSize(width, height) || planes != 1)
        return {};
    // Without \wbmwidthbytes, rows round up to 16-bit words. For example, 10 pixels at 1 bit give
    // (10 + 15) / 16 × 2 = 2 bytes.
    const int stride = widthBytes > 0 ? widthBytes : ((width * bitsPerPixel + 15) / 16) * 2;
    if (qint64(stride) * height > bytes.size())
        return {};
    const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
    if (bitsPerPixel == 1) {
        if (stride * 8 < width)
            return {};
        QImage image(width, height, QImage::Format_Mono);
        image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        const int rowBytes = (width + 7) / 8;
        for (int y = 0; y < height; ++y)
            memcpy(image.scanLine(y), d + qint64(y) * stride, size_t(rowBytes));
        return image;
    }
    if (bitsPerPixel == 24 || bitsPerPixel == 32) {
        const int bpp = bitsPerPixel / 8;
        if (stride < width * bpp)
            return {};
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y) {
            const uchar* row = d + qint64(y) * stride;
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                out[x] = qRgb(row[x * bpp + 2], row[x * bpp + 1], row[x * bpp]);
        }
        return image;
    }
    // Other depths give a null image, and toImage then shows a placeholder.
    return {};
}
