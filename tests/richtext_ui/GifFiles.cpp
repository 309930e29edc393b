/*
 * Writes a small looping animated GIF for tests, using giflib. Each of the first four colours
 * becomes one 16 x 16 frame filled with that colour's palette index. A NETSCAPE2.0 application
 * block is written once, before any frame, and each frame is preceded by a graphics control block
 * that carries the delay. A failure at any step clears one flag, and the file is still closed.
 */
#include "GifFiles.h"

#include <gif_lib.h>
#include <vector>

bool writeAnimatedGif(const QString& path, const QList<QColor>& frames, int delay)
{
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.toLocal8Bit().constData(), false, &error);
    if (!gif)
        return false;
    // Four palette entries, with unused ones left black; colours after the fourth are ignored here
    // and in the frame loop.
    std::vector<GifColorType> colours(4, GifColorType{0, 0, 0});
    for (int i = 0; i < frames.size() && i < 4; ++i)
        colours[size_t(i)] = {GifByteType(frames[i].red()), GifByteType(frames[i].green()),
                              GifByteType(frames[i].blue())};
    ColorMapObject* map = GifMakeMapObject(4, colours.data());
    EGifSetGifVersion(gif, true);
    // Arguments are width, height, colour resolution 2 and background index 0, with the
    // four-colour map as the global table.
    bool ok = EGifPutScreenDesc(gif, 16, 16, 2, 0, map) != GIF_ERROR;
    static const GifByteType netscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    // Sub-block id 1 followed by a little-endian loop count of 0, which GIF readers take as
    // looping for ever.
    static const GifByteType loop[] = {1, 0, 0};
    ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) != GIF_ERROR &&
         EGifPutExtensionBlock(gif, sizeof netscape, netscape) != GIF_ERROR &&
         EGifPutExtensionBlock(gif, sizeof loop, loop) != GIF_ERROR &&
         EGifPutExtensionTrailer(gif) != GIF_ERROR;
    for (int f = 0; ok && f < frames.size() && f < 4; ++f) {
        GraphicsControlBlock gcb{};
        gcb.DelayTime = delay;
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) != GIF_ERROR &&
             EGifPutImageDesc(gif, 0, 0, 16, 16, false, nullptr) != GIF_ERROR;
        // Every pixel of frame f is palette index f, so frame f shows colours[f].
        std::vector<GifPixelType> line(16, GifPixelType(f));
        for (int y = 0; ok && y < 16; ++y)
            ok = EGifPutLine(gif, line.data(), 16) != GIF_ERROR;
    }
    GifFreeMapObject(map);
    // Closes even after a failed step, so the handle is always released; success needs both the
    // close and every earlier step.
    return EGifCloseFile(gif, &error) != GIF_ERROR && ok;
}
