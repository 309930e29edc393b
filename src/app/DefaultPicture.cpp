/*
 * Draws the clock's built-in face as a square image. It is filled ivory, then covered by a radial
 * gradient whose focal point sits 12% of the size up and left of centre, so the light falls from
 * the upper left. A 2-pixel rim is inset so the stroke stays inside the image.
 */
#include "DefaultPicture.h"

#include <QPainter>
#include <QRadialGradient>

QImage defaultPicture(int size)
{
    QImage img(size, size, QImage::Format_RGB32);
    img.fill(QColor(0xF4, 0xF1, 0xE8));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(size / 2.0, size / 2.0);
    QRadialGradient g(c, size / 2.0, c - QPointF(size * 0.12, size * 0.12));
    g.setColorAt(0.0, QColor(0xFF, 0xFE, 0xF8));
    g.setColorAt(0.75, QColor(0xF2, 0xEE, 0xE0));
    g.setColorAt(1.0, QColor(0xB8, 0xC6, 0xD4));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRect(img.rect());
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x7F, 0x93, 0xA8), 2.0));
    p.drawEllipse(c, size / 2.0 - 2, size / 2.0 - 2);
    return img;
}
