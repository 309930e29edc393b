/*
 * Tests the picture exporters: GIF encoding of a bitmap, saving a bitmap as JPEG or BMP depending
 * on the extension, and picking the extension from a path. Results are checked with independent
 * decoders rather than the writers under test. giflib decodes the GIF from memory through a read
 * callback. libjpeg reads only the JPEG header, with its error exit redirected through longjmp, so
 * a bad stream gives a JpegInfo with ok false instead of ending the process. photo() supplies a
 * many-coloured input, so a palette and dithering have real work to do.
 */
#include "PictureFormats.h"
#include "UserError.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtMath>

#include <csetjmp>
#include <cstdio>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <jpeglib.h>

namespace {

// A photo-like picture: smooth gradients with some texture, many colours.
QImage photo(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Red ramps from 0 at the left edge to 255 at the right: with w = 120, x = 119 gives
            // 119 * 255 / 119 = 255. The qMax keeps a one-pixel-wide image from dividing by zero.
            const int r = (x * 255) / qMax(1, w - 1);
            const int g = (y * 255) / qMax(1, h - 1);
            // sin * cos stays within [-1, 1], so blue stays within 7..247 and never needs
            // clamping.
            const int b = int(127 + 120 * qSin(x * 0.05) * qCos(y * 0.07));
            line[x] = qRgb(r, g, b);
        }
    }
    return img;
}

// Read cursor over an in-memory GIF, handed to giflib as UserData and advanced by readGif.
struct GifRead
{
    QByteArray bytes;
    qsizetype pos = 0;
};

// giflib input callback: it copies at most the bytes that are left and returns how many it copied,
// so a truncated stream yields short reads (0 at the end) instead of reading past the buffer.
int readGif(GifFileType* gif, GifByteType* out, int length)
{
    auto* in = static_cast<GifRead*>(gif->UserData);
    const int n = int(qMin<qsizetype>(length, in->bytes.size() - in->pos));
    memcpy(out, in->bytes.constData() + in->pos, size_t(n));
    in->pos += n;
    return n;
}

// Decodes the GIF with giflib; the picture as RGB, null when it fails.
QImage decodeGif(const QByteArray& bytes)
{
    GifRead in{bytes, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&in, readGif, &error);
    if (!gif)
        return {};
    QImage out;
    // Only a stream with exactly one frame is accepted; anything else leaves out null, and the
    // caller's size assertion then fails.
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount == 1) {
        const SavedImage& frame = gif->SavedImages[0];
        // A frame's local colour table takes precedence over the global one.
        const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
        out = QImage(frame.ImageDesc.Width, frame.ImageDesc.Height, QImage::Format_RGB32);
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x) {
                // RasterBits holds one palette index per pixel, row by row, with rows as wide as
                // the frame.
                const GifColorType c = map->Colors[frame.RasterBits[y * out.width() + x]];
                out.setPixel(x, y, qRgb(c.Red, c.Green, c.Blue));
            }
    }
    DGifCloseFile(gif, &error);
    return out;
}

// Mean absolute difference per colour channel, on the 0..255 scale; b must be at least as large as
// a.
double meanError(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
        }
    // Divides by three channels times the pixel count, so 0 means identical and 255 means every
    // channel is as far off as it can be.
    return sum / (3.0 * a.width() * a.height());
}

struct JpegInfo
{
    int width = 0;
    int height = 0;
    int firstLuminanceStep = 0;
    bool ok = false;
};

// pub comes first, so the jpeg_error_mgr pointer that libjpeg keeps in c->err can be cast back to
// the whole JpegErr.
struct JpegErr
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// Replaces libjpeg's default error exit, which ends the process. It jumps back to the setjmp in
// readJpegHeader and never returns.
void jpegFail(j_common_ptr c)
{
    std::longjmp(reinterpret_cast<JpegErr*>(c->err)->jump, 1);
}

// Holds the setjmp in a frame of its own, so readJpeg's locals are not in the frame that setjmp
// returns to a second time.
bool readJpegHeader(jpeg_decompress_struct* d, JpegErr* e, const QByteArray* bytes, JpegInfo* info)
{
    // Returns 0 when first called and 1 when jpegFail jumps back after a libjpeg error, which is
    // reported as false.
    if (setjmp(e->jump))
        return false;
    jpeg_create_decompress(d);
    jpeg_mem_src(d, reinterpret_cast<const unsigned char*>(bytes->constData()), (unsigned long)bytes->size());
    jpeg_read_header(d, TRUE);
    info->width = int(d->image_width);
    info->height = int(d->image_height);
    // Table 0 is the luminance table in a standard JPEG; quantval[0] is its first (DC) step. A
    // missing table reads as 0.
    info->firstLuminanceStep = d->quant_tbl_ptrs[0] ? d->quant_tbl_ptrs[0]->quantval[0] : 0;
    return true;
}

// Reads the JPEG's header with libjpeg: size and the first step of the
// luminance quantisation table (20 at quality 40: 16 * 125 / 100).
JpegInfo readJpeg(const QByteArray& bytes)
{
    JpegInfo info;
    jpeg_decompress_struct d{};
    JpegErr e{};
    d.err = jpeg_std_error(&e.pub);
    e.pub.error_exit = jpegFail;
    info.ok = readJpegHeader(&d, &e, &bytes, &info);
    // Runs after both the normal path and the error path, so the decompressor is torn down either
    // way.
    jpeg_destroy_decompress(&d);
    return info;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The encoded picture must be a GIF89a at the source size, with a global palette, an endless
// NETSCAPE loop block and one graphics control block directly before the single frame.
TEST(bitmapToGifPicture, WritesALoopingGif89aWithAControlBlock)
{
    const QByteArray gif = bitmapToGifPicture(photo(120, 80));
    ASSERT_GT(gif.size(), 13);
    EXPECT_EQ(gif.left(6), QByteArray("GIF89a"));
    // The logical screen width and height sit at bytes 6–9, little-endian: 120 here, then 80.
    EXPECT_EQ(quint8(gif[6]) | quint8(gif[7]) << 8, 120);
    EXPECT_EQ(quint8(gif[8]) | quint8(gif[9]) << 8, 80);
    const quint8 packed = quint8(gif[10]);
    EXPECT_TRUE(packed & 0x80) << "global colour table";
    // The low three bits n of the packed field give a table of 2 << n entries, so at most 256
    // colours.
    EXPECT_LE(2 << (packed & 7), 256);

    // Extension introducer, application label, block length 11, the identifier, then a 3-byte
    // sub-block (1, then loop count 0), then the block terminator: 19 bytes in all.
    const QByteArray loop = QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    const qsizetype loopAt = gif.indexOf(loop);
    ASSERT_GE(loopAt, 0) << "NETSCAPE2.0 block looping for ever";
    const qsizetype gceAt = gif.indexOf(QByteArray("\x21\xF9\x04", 3));
    ASSERT_GE(gceAt, 0) << "graphic control extension";
    const quint8 flags = quint8(gif[gceAt + 3]);
    EXPECT_EQ(flags & 1, 0) << "no transparency";
    // The delay is little-endian in the two bytes after the flags; both must be 0.
    EXPECT_EQ(gif[gceAt + 4], 0);
    EXPECT_EQ(gif[gceAt + 5], 0) << "delay 0";
    // The control extension takes 8 bytes (introducer, label, size, flags, two delay bytes,
    // transparent index, terminator), so the image separator must come right after it.
    const qsizetype imageAt = gif.indexOf('\x2C', gceAt + 8);
    EXPECT_LT(loopAt, gceAt);
    EXPECT_EQ(imageAt, gceAt + 8) << "the control block belongs to the one frame";
    // A GIF ends with the trailer byte 0x3B.
    EXPECT_EQ(gif.back(), '\x3B');
}

TEST(bitmapToGifPicture, KeepsThePictureThroughThePalette)
{
    const QImage source = photo(200, 150);
    const QImage decoded = decodeGif(bitmapToGifPicture(source));
    ASSERT_EQ(decoded.size(), source.size());
    // Dithering trades each pixel's error for the right colour on average:
    // compare 8 x 8 block averages.
    auto blocks = [](const QImage& img) {
        // Smooth scaling to one eighth of the size averages each 8 x 8 block: 200 x 150 becomes 25
        // x 18.
        return img.scaled(img.width() / 8, img.height() / 8, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    EXPECT_LT(meanError(blocks(source), blocks(decoded)), 2.0);
    // Pixels taken one by one may differ more because of dithering, so the bound here is looser.
    EXPECT_LT(meanError(source, decoded), 10.0);

    // A picture of few colours comes back with its colours, each channel
    // within one step.
    QImage flags(64, 32, QImage::Format_RGB32);
    // Two flat colours, red on the left half and blue from column 32 on, so the palette can hold
    // them exactly.
    flags.fill(qRgb(200, 0, 0));
    for (int y = 0; y < 32; ++y)
        for (int x = 32; x < 64; ++x)
            flags.setPixel(x, y, qRgb(0, 0, 255));
    const QImage back = decodeGif(bitmapToGifPicture(flags));
    ASSERT_EQ(back.size(), flags.size());
    // Corners of both halves, where dithering would show against a neighbouring colour.
    for (const QPoint p : {QPoint(0, 0), QPoint(31, 31), QPoint(32, 0), QPoint(63, 31)}) {
        const QRgb a = flags.pixel(p);
        const QRgb b = back.pixel(p);
        EXPECT_LE(qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b)), 1);
    }
    EXPECT_LT(meanError(flags, back), 0.5);
}

TEST(bitmapToGifPicture, RefusesAnEmptyPicture)
{
    EXPECT_THROW(bitmapToGifPicture(QImage()), UserError);
}

TEST(saveBitmapFile, JpegAtQuality40OnlyForDotJpg)
{
    QTemporaryDir dir;
    const QImage picture = photo(97, 61);
    struct Case
    {
        const char* name;
        const char* extension;
        bool jpeg;
    };
    const Case cases[] = {
        {"a.jpg", ".jpg", true},  {"a.jpeg", ".jpeg", false}, // BMP data under a JPEG-like name
        {"a.bmp", ".bmp", false}, {"a.png", ".png", false},   {"noext", "", false},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QLatin1String(c.name));
        // The format follows the extension argument, not the path: "noext" comes with an empty
        // extension and must give a BMP.
        saveBitmapFile(picture, path, QLatin1String(c.extension));
        const QByteArray bytes = fileBytes(path);
        if (c.jpeg) {
            const JpegInfo info = readJpeg(bytes);
            ASSERT_TRUE(info.ok) << c.name;
            EXPECT_EQ(info.width, 97);
            EXPECT_EQ(info.height, 61);
            EXPECT_EQ(info.firstLuminanceStep, 20) << "quality 40";
        } else {
            ASSERT_TRUE(bytes.startsWith("BM")) << c.name;
            // In a BMP with the usual 40-byte info header, the bits-per-pixel field starts at byte
            // 28.
            EXPECT_EQ(quint8(bytes[28]), 24) << "24 bits per pixel";
            const QImage back = QImage::fromData(bytes, "BMP");
            EXPECT_EQ(back.size(), picture.size());
            // BMP is lossless, so a sampled pixel must come back exactly.
            EXPECT_EQ(back.pixel(10, 10), picture.pixel(10, 10));
        }
    }
}

TEST(saveBitmapFile, ReportsAFileThatCannotBeWritten)
{
    QTemporaryDir dir;
    const QString blocker = dir.filePath(QStringLiteral("plain.txt"));
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // A folder that is a regular file: even root cannot write there.
    for (const char* ext : {".jpg", ".bmp"}) {
        try {
            // The path names a file inside a regular file, so opening it fails for each format.
            saveBitmapFile(photo(8, 8), blocker + QStringLiteral("/out") + QLatin1String(ext),
                           QLatin1String(ext));
            ADD_FAILURE() << "no error for " << ext;
        } catch (const UserError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("文件写入失败!"))) << e.message().toStdString();
        }
    }
    // The failed writes left the blocking file's content as it was.
    EXPECT_EQ(fileBytes(blocker), QByteArray("x"));
}

TEST(chosenExtension, LowerCasedFromTheLastDot)
{
    // Surrounding spaces are trimmed and the extension is lower-cased.
    EXPECT_EQ(chosenExtension(QStringLiteral(" /p/Photo.GIF ")), QStringLiteral(".gif"));
    // Only the last dot counts: the dot in the folder "a.b" and the ".tar" part are ignored.
    EXPECT_EQ(chosenExtension(QStringLiteral("/p/a.b/c.tar.JPG")), QStringLiteral(".jpg"));
    // A path with no dot gives a null string, not ".".
    EXPECT_EQ(chosenExtension(QStringLiteral("/p/readme")), QString());
}
