// Picture frames and resolutions of the general utilities.

#include "ImageFiles.h"

#include "UserError.h"

#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double InchesPerMetre = 39.370079;
}

int loadImageFrame(const QString& fileName, QImage& bitmap, int frameIndex)
{
    QImageReader reader(fileName);
    if (!reader.canRead())
        throw UserError(QStringLiteral("图片文件不能读取!\r\n") + fileName + QStringLiteral("\r\n") +
                        reader.errorString());
    // Formats without animation report one picture.
    const int count = std::max(reader.imageCount(), 1);
    if (frameIndex < 0)
        throw UserError(QStringLiteral("文件中图片序号不能小于0\r\n") + fileName);
    if (frameIndex >= count)
        throw UserError(QStringLiteral("文件中图片序号不能大于或等于") + QString::number(count) +
                        QStringLiteral("\r\n") + fileName);

    QImage frame;
    if (frameIndex > 0 && reader.jumpToImage(frameIndex)) {
        frame = reader.read();
    } else {
        // Readers that cannot jump (GIF) give the frames one after another,
        // each already composed over the ones before it.
        for (int i = 0; i <= frameIndex; ++i) {
            frame = reader.read();
            if (frame.isNull())
                break;
        }
    }
    if (frame.isNull())
        throw UserError(QStringLiteral("图片文件不能读取!\r\n") + fileName + QStringLiteral("\r\n") +
                        reader.errorString());

    const double horizontal = frame.dotsPerMeterX() / InchesPerMetre;
    const double vertical = frame.dotsPerMeterY() / InchesPerMetre;
    const int dpi = int(std::lround(horizontal > 0 ? horizontal : vertical));

    // Transparent parts end up white, as on a freshly made bitmap.
    QImage canvas(frame.size(), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), canvas.size()), frame);
    }
    bitmap = canvas.convertToFormat(QImage::Format_RGB888);
    bitmap.setDotsPerMeterX(frame.dotsPerMeterX());
    bitmap.setDotsPerMeterY(frame.dotsPerMeterY());
    return dpi;
}

void setBitmapDpi(QImage& bitmap, int dpi)
{
    // nearbyint rounds halves to even under the default rounding mode. The
    // whole 32-bit field is used, so resolutions above 1664 dpi stay exact.
    const double value = std::nearbyint(double(dpi) * InchesPerMetre);
    if (value <= 0)
        return;
    const int perMetre = int(std::min(value, double(std::numeric_limits<int>::max())));
    bitmap.setDotsPerMeterX(perMetre);
    bitmap.setDotsPerMeterY(perMetre);
}
