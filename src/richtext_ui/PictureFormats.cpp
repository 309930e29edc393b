/*
 * Encodes QImages for the rich-text commands. bitmapToGifPicture reduces a picture to at most 256
 * colours with libimagequant and writes a one-frame GIF through giflib into a QByteArray.
 * encodeJpeg drives libjpeg, whose errors come back through setjmp and longjmp. saveBitmapFile
 * chooses JPEG or BMP by the extension and writes the bytes through writeFileBytes, which commits
 * a QSaveFile. Every failure is raised as a UserError with a message for the user. unique_ptr
 * deleters free the libimagequant objects and the colour map when such an error unwinds the stack.
 */
#include "PictureFormats.h"

#include "Texts.h"
#include "UserError.h"

#include <QBuffer>
#include <QSaveFile>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <gif_lib.h>
#include <jpeglib.h>
#include <libimagequant.h>
#include <memory>

namespace {

// ---- GIF ---------------------------------------------------------------------

struct LiqAttrDeleter
{
    // These deleters let std::unique_ptr hand libimagequant and giflib objects back to the
    // libraries' own free functions.
    void operator()(liq_attr* p) const { liq_attr_destroy(p); }
};
struct LiqImageDeleter
{
    void operator()(liq_image* p) const { liq_image_destroy(p); }
};
struct LiqResultDeleter
{
    void operator()(liq_result* p) const { liq_result_destroy(p); }
};
struct GifMapDeleter
{
    void operator()(ColorMapObject* p) const { GifFreeMapObject(p); }
};

int appendToBuffer(GifFileType* gif, const GifByteType* data, int length)
{
    // UserData is the QByteArray given to EGifOpen; returning the full length tells giflib that
    // every byte was written.
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

[[noreturn]] void gifFailed(int code)
{
    // GifErrorString turns giflib's error code into the text shown after the first line.
    throw UserError(QStringLiteral("GIF图片转换失败!\r\n") + QString::fromUtf8(GifErrorString(code)));
}

// Palette and one index per pixel, rows packed without padding.
struct Quantized
{
    // palette has at most 256 entries; indices has width times height entries, one byte each.
    std::vector<GifColorType> palette;
    std::vector<GifByteType> indices;
};

struct LiqHistogramDeleter
{
    void operator()(liq_histogram* p) const { liq_histogram_destroy(p); }
};

// About this many pixels choose the palette; a larger picture is sampled
// on a regular grid. Every pixel is still mapped and dithered.
constexpr qint64 kPalettePixels = 32768;

// Returns the quantisation result, which the caller owns, or nullptr when any libimagequant step
// fails.
liq_result* choosePalette(liq_attr* attr, liq_image* whole, const QImage& rgba)
{
    liq_result* result = nullptr;
    const qint64 pixels = qint64(rgba.width()) * rgba.height();
    if (pixels <= kPalettePixels) {
        if (liq_image_quantize(whole, attr, &result) != LIQ_OK)
            return nullptr;
        return result;
    }
    // A 1920 x 1080 picture has 2073600 pixels; 2073600 / 32768 is about 63.3, its square root
    // about 7.95, so step is 8, giving a 240 x 135 grid of 32400 samples.
    const int step = int(std::ceil(std::sqrt(double(pixels) / kPalettePixels)));
    const int w = (rgba.width() + step - 1) / step;
    const int h = (rgba.height() + step - 1) / step;
    std::vector<quint32> sample(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        // h and w are the sizes divided by step and rounded up, so the last sampled row (h - 1) *
        // step and column (w - 1) * step stay inside the picture. Each RGBX8888 pixel is read as
        // one quint32.
        const auto* line = reinterpret_cast<const quint32*>(rgba.constScanLine(y * step));
        for (int x = 0; x < w; ++x)
            sample[size_t(y) * size_t(w) + size_t(x)] = line[x * step];
    }
    // sample is declared before small, so it is destroyed after the liq_image that was built on
    // its pixels.
    std::unique_ptr<liq_image, LiqImageDeleter> small(liq_image_create_rgba(attr, sample.data(), w, h, 0));
    std::unique_ptr<liq_histogram, LiqHistogramDeleter> histogram(liq_histogram_create(attr));
    // The palette is chosen from the histogram of the sampled picture only; the whole picture is
    // mapped to it later.
    if (!small || !histogram || liq_histogram_add_image(histogram.get(), attr, small.get()) != LIQ_OK ||
        liq_histogram_quantize(histogram.get(), attr, &result) != LIQ_OK)
        return nullptr;
    return result;
}

Quantized quantize(const QImage& bitmap)
{
    // Opaque RGBA bytes: the picture has no transparency.
    const QImage rgba =
        bitmap.hasAlphaChannel()
            ? bitmap.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_RGBX8888)
            : bitmap.convertToFormat(QImage::Format_RGBX8888);
    const int w = rgba.width();
    const int h = rgba.height();
    // rows points into rgba's scan lines; rgba lives to the end of the function, beyond image.
    std::vector<void*> rows(size_t(h), nullptr);
    for (int y = 0; y < h; ++y)
        rows[size_t(y)] = const_cast<uchar*>(rgba.constScanLine(y));

    std::unique_ptr<liq_attr, LiqAttrDeleter> attr(liq_attr_create());
    if (!attr)
        throw UserError(QStringLiteral("GIF图片转换失败!"));
    // 256 colours is the most an 8-bit GIF index can address.
    liq_set_max_colors(attr.get(), 256);
    // Speed 8 of 10 keeps a photo of a screen's size within a fraction of a
    // second; the slower settings cost seconds for little gain.
    liq_set_speed(attr.get(), 8);
    liq_set_min_posterization(attr.get(), 0); // no rounding of the colours to fewer bits
    std::unique_ptr<liq_image, LiqImageDeleter> image(
        liq_image_create_rgba_rows(attr.get(), rows.data(), w, h, 0));
    if (!image)
        throw UserError(QStringLiteral("GIF图片转换失败!"));
    std::unique_ptr<liq_result, LiqResultDeleter> result(choosePalette(attr.get(), image.get(), rgba));
    if (!result)
        throw UserError(QStringLiteral("GIF图片转换失败!"));
    // Dithering is set on the result before remapping, since it applies to
    // liq_write_remapped_image.
    liq_set_dithering_level(result.get(), 1.0f); // Floyd-Steinberg

    Quantized q;
    q.indices.resize(size_t(w) * size_t(h));
    // Every pixel of the whole picture is remapped, even when the palette came from a sample, into
    // a buffer of w * h bytes with no row padding.
    if (liq_write_remapped_image(result.get(), image.get(), q.indices.data(), q.indices.size()) != LIQ_OK)
        throw UserError(QStringLiteral("GIF图片转换失败!"));
    const liq_palette* palette = liq_get_palette(result.get());
    // The palette may hold fewer than 256 colours, for example for a picture with few colours.
    for (unsigned i = 0; i < palette->count; ++i)
        q.palette.push_back({palette->entries[i].r, palette->entries[i].g, palette->entries[i].b});
    return q;
}

// ---- JPEG --------------------------------------------------------------------

struct JpegJob
{
    // All the state of one compression lives in this struct, outside runJpeg's stack frame, so the
    // longjmp out of libjpeg leaves none of it half-built on the stack.
    jpeg_compress_struct c{};
    struct Error
    {
        jpeg_error_mgr pub{};
        std::jmp_buf jump{};
        char message[JMSG_LENGTH_MAX] = {};
    } err;
    // jpeg_mem_dest makes libjpeg allocate this buffer and report its length in size; encodeJpeg
    // frees it with std::free.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const QImage* image = nullptr;
    int quality = 75;
};

void onJpegError(j_common_ptr c)
{
    // The cast works because pub is the first member of Error, and c->err points at pub.
    auto* e = reinterpret_cast<JpegJob::Error*>(c->err);
    (*c->err->format_message)(c, e->message);
    // Jumps back to the setjmp in runJpeg, which then returns false.
    std::longjmp(e->jump, 1);
}

// Kept apart so that no local of the caller lives across the jump.
bool runJpeg(JpegJob* job)
{
    // setjmp returns 0 when first called and nonzero only when onJpegError jumps back here.
    if (setjmp(job->err.jump))
        return false;
    jpeg_create_compress(&job->c);
    jpeg_mem_dest(&job->c, &job->out, &job->size);
    job->c.image_width = JDIMENSION(job->image->width());
    job->c.image_height = JDIMENSION(job->image->height());
    // Three RGB components match the three bytes per pixel of Format_RGB888, which encodeJpeg
    // converts to.
    job->c.input_components = 3;
    job->c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&job->c);
    jpeg_set_quality(&job->c, job->quality, TRUE);
    jpeg_start_compress(&job->c, TRUE);
    while (job->c.next_scanline < job->c.image_height) {
        // Each jpeg_write_scanlines call consumes one row and advances next_scanline, which ends
        // the loop.
        JSAMPROW row = const_cast<JSAMPROW>(job->image->constScanLine(int(job->c.next_scanline)));
        jpeg_write_scanlines(&job->c, &row, 1);
    }
    jpeg_finish_compress(&job->c);
    return true;
}

} // namespace

QByteArray bitmapToGifPicture(const QImage& bitmap)
{
    // A null or zero-sized picture is rejected before any encoder work.
    if (bitmap.isNull() || bitmap.width() <= 0 || bitmap.height() <= 0)
        throw UserError(QStringLiteral("GIF图片转换失败!\r\n图片为空"));
    // The GIF screen and image descriptors store the width and height in 16 bits, so 65535 is the
    // limit.
    if (bitmap.width() > 0xFFFF || bitmap.height() > 0xFFFF)
        throw UserError(QStringLiteral("GIF图片转换失败!\r\n图片太大"));
    const Quantized q = quantize(bitmap);

    // The colour table holds 2^n entries; the unused ones stay black.
    int bits = 1;
    // bits is the smallest count with 2^bits >= the palette size, at least 1: 200 colours give 8
    // (256 entries), 3 colours give 2 (4 entries), and 1 colour gives 1 (2 entries).
    while ((1 << bits) < int(q.palette.size()))
        ++bits;
    std::vector<GifColorType> table(size_t(1) << bits, GifColorType{0, 0, 0});
    std::copy(q.palette.begin(), q.palette.end(), table.begin());
    std::unique_ptr<ColorMapObject, GifMapDeleter> map(GifMakeMapObject(1 << bits, table.data()));
    if (!map)
        throw UserError(QStringLiteral("GIF图片转换失败!"));

    QByteArray out;
    int error = 0;
    // out is handed to giflib as UserData, and appendToBuffer adds each chunk of the file to it.
    GifFileType* gif = EGifOpen(&out, appendToBuffer, &error);
    if (!gif)
        gifFailed(error);
    // fail closes the giflib handle before throwing, so the handle is freed on every error path
    // after EGifOpen; map is still freed by its unique_ptr.
    auto fail = [&gif](int code) {
        int ignored = 0;
        EGifCloseFile(gif, &ignored);
        gifFailed(code);
    };
    const int w = bitmap.width();
    const int h = bitmap.height();
    // Passing true selects GIF89a, the version that carries the extension blocks written below.
    EGifSetGifVersion(gif, true);
    // The whole picture uses the global colour table; the background colour index is 0.
    if (EGifPutScreenDesc(gif, w, h, bits, 0, map.get()) == GIF_ERROR)
        fail(gif->Error);

    // The first frame carries the looping block: loop count 0, for ever.
    static const GifByteType netscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType loop[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif, sizeof netscape, netscape) == GIF_ERROR ||
        EGifPutExtensionBlock(gif, sizeof loop, loop) == GIF_ERROR ||
        EGifPutExtensionTrailer(gif) == GIF_ERROR)
        fail(gif->Error);

    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    gcb.UserInputFlag = false;
    gcb.DelayTime = 0;
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType control[4] = {};
    // EGifGCBToExtension packs the control block into the four bytes of a graphic control
    // extension.
    EGifGCBToExtension(&gcb, control);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, sizeof control, control) == GIF_ERROR)
        fail(gif->Error);

    // No local colour map and no interlacing, so the image uses the global table written above.
    if (EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_ERROR)
        fail(gif->Error);
    auto* pixels = const_cast<GifByteType*>(q.indices.data());
    for (int y = 0; y < h; ++y) {
        // Each row passes w indices from the packed buffer.
        if (EGifPutLine(gif, pixels + size_t(y) * size_t(w), w) == GIF_ERROR)
            fail(gif->Error);
    }
    // Once closing succeeds, out holds the whole file.
    if (EGifCloseFile(gif, &error) == GIF_ERROR)
        gifFailed(error);
    return out;
}

QByteArray encodeJpeg(const QImage& bitmap, int quality)
{
    if (bitmap.isNull())
        throw UserError(QStringLiteral("JPEG图片转换失败!\r\n图片为空"));
    // The conversion gives three bytes per pixel, which is what runJpeg's three RGB input
    // components expect.
    const QImage rgb = bitmap.convertToFormat(QImage::Format_RGB888);
    JpegJob job;
    job.c.err = jpeg_std_error(&job.err.pub);
    job.err.pub.error_exit = onJpegError;
    job.image = &rgb;
    job.quality = quality;
    // runJpeg holds the setjmp, so no local of this function lives across the jump.
    const bool ok = runJpeg(&job);
    // The compressor is destroyed whether or not compression succeeded.
    jpeg_destroy_compress(&job.c);
    QByteArray out;
    if (ok)
        out = QByteArray(reinterpret_cast<const char*>(job.out), qsizetype(job.size));
    // Freeing is done on both paths; std::free does nothing when no buffer was ever allocated.
    std::free(job.out);
    if (!ok)
        throw UserError(QStringLiteral("JPEG图片转换失败!\r\n") + QString::fromLocal8Bit(job.err.message));
    return out;
}

void writeFileBytes(const QString& file, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and renames it into place on commit, so any failure of
    // open, write or commit throws with QSaveFile's error text, and the target keeps its old
    // content.
    QSaveFile out(file);
    // Writing straight into place keeps a file that can be changed but not
    // replaced (or a name without a writable folder) from being half-written.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw UserError(QStringLiteral("文件写入失败!\r\n") + file + QStringLiteral("\r\n") +
                        out.errorString());
}

void saveBitmapFile(const QImage& bitmap, const QString& file, const QString& extension)
{
    // The comparison is exact and case-sensitive, so ".jpeg" or ".JPG" produce a BMP;
    // chosenExtension gives lower-cased names.
    if (extension == QLatin1String(".jpg")) {
        writeFileBytes(file, encodeJpeg(bitmap, 40));
        return;
    }
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    // Converting to RGB888 before saving gives a 24-bit BMP; a null picture throws here as well.
    if (bitmap.isNull() || !bitmap.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP"))
        throw UserError(QStringLiteral("BMP图片转换失败!"));
    writeFileBytes(file, bmp);
}

QString chosenExtension(const QString& fileName)
{
    const QString name = fileName.trimmed().toLower();
    const int dot = lastPosText(QStringLiteral("."), name);
    // The code treats the result as a 1-based position, with 0 meaning no dot, so mid(dot - 1)
    // starts at the dot itself: "a.b.JPG " becomes "a.b.jpg", the last dot is at 4, and mid(3)
    // gives ".jpg".
    return dot > 0 ? name.mid(dot - 1) : QString();
}
