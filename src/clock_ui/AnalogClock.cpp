#include "AnalogClock.h"

#include "ClockGeometry.h"
#include "TimeSource.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>
#include <QTime>
#include <QTimer>
#include <algorithm>
#include <cstring>

namespace {

constexpr auto kFaceFormat = QImage::Format_ARGB32_Premultiplied;

QColor opaque(QColor color)
{
    color.setAlpha(255);
    return color;
}

} // namespace

AnalogClock::AnalogClock(QWidget* parent)
    : QWidget(parent), m_fontColor(Qt::red), m_hourColor(Qt::red), m_minuteColor(QColor(0, 128, 0)),
      m_secondColor(Qt::black), m_pen(QColor(0, 128, 0), 1), m_brush(Qt::yellow, Qt::SolidPattern),
      m_handTimer(new QTimer(this))
{
    m_handTimer->setObjectName(QStringLiteral("HandTimer"));
    m_handTimer->setInterval(1000);
    // A coarse timer may fire up to 5% early or late, which shows as a second
    // hand that stutters.
    m_handTimer->setTimerType(Qt::PreciseTimer);
    connect(m_handTimer, &QTimer::timeout, this, &AnalogClock::drawHands);
}

AnalogClock::~AnalogClock() = default;

bool AnalogClock::isTicking() const
{
    return m_handTimer->isActive();
}

void AnalogClock::setPicture(const QImage& picture)
{
    m_picture = picture;
    m_pictureAssigned = true;
    // An opaque picture covers the whole face: a repaint then needs nothing
    // of what lies beneath the clock.
    setAttribute(Qt::WA_OpaquePaintEvent, !picture.isNull() && !picture.hasAlphaChannel());
    prepareBackground();
}

void AnalogClock::startTicking()
{
    if (isTicking())
        return;
    // Build the face off-screen now, so the first tick finds it even when the
    // clock has not been painted yet.
    paint();
    m_handTimer->start();
    // Show the hands at once rather than a bare face until the first tick.
    drawHands();
}

void AnalogClock::stopTicking()
{
    m_handTimer->stop();
    paint();
    update();
}

void AnalogClock::setupPainter(QPainter& painter) const
{
    painter.setRenderHint(QPainter::Antialiasing, m_antialiased);
    painter.setRenderHint(QPainter::TextAntialiasing, m_antialiased);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, m_antialiased);
}

void AnalogClock::prepareBackground()
{
    if (m_picture.isNull())
        return;
    const QSize size(width(), height());
    if (size.isEmpty()) {
        m_backgroundBitmap = QImage();
        return;
    }
    const Qt::TransformationMode mode = m_antialiased ? Qt::SmoothTransformation : Qt::FastTransformation;
    m_backgroundBitmap =
        m_picture.scaled(size, Qt::IgnoreAspectRatio, mode).convertToFormat(QImage::Format_RGB32);
}

void AnalogClock::paint()
{
    if (!m_pictureAssigned)
        prepareBackground();

    if (width() != height()) {
        const int side = std::max(width(), height());
        resize(side, side);
    }
    const QSize size(width(), height());
    if (size.isEmpty()) {
        m_faceBitmap = QImage();
        m_workBitmap = QImage();
        return;
    }

    bool resized = false;
    if (m_faceBitmap.size() != size) {
        m_faceBitmap = QImage(size, kFaceFormat);
        resized = true;
    }
    if (m_workBitmap.size() != size) {
        m_workBitmap = QImage(size, kFaceFormat);
        m_workBitmap.fill(Qt::transparent);
        m_showWork = false;
    }
    // A running clock keeps its face; only a new size forces a new one, since
    // the old face no longer fits.
    if (!isTicking() || resized)
        buildFace();
}

void AnalogClock::buildFace()
{
    m_faceBitmap.fill(Qt::transparent);
    if (!m_picture.isNull()) {
        // The picture was scaled when it was assigned; scale again only when
        // the clock has changed size since.
        if (m_backgroundBitmap.size() != m_faceBitmap.size())
            prepareBackground();
        QPainter painter(&m_faceBitmap);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, m_backgroundBitmap);
    }
    for (int hour = 1; hour <= 12; ++hour)
        drawTick(hour);
    m_showWork = false;
}

void AnalogClock::drawTick(int hour)
{
    if (m_faceBitmap.isNull())
        return;
    const ClockGeometry geometry(m_faceBitmap.width());
    QPainter painter(&m_faceBitmap);
    setupPainter(painter);

    const auto corners = geometry.markCorners(hour);
    const QPolygon mark(QList<QPoint>(corners.begin(), corners.end()));
    if (m_antialiased) {
        // Pixel centres lie on whole coordinates, so a 1 px outline on a
        // whole coordinate covers one row of pixels instead of two halves.
        painter.translate(0.5, 0.5);
        QPen outline(opaque(m_pen.color()), std::max<qreal>(1, m_pen.widthF()));
        outline.setJoinStyle(Qt::MiterJoin);
        painter.setPen(outline);
        painter.setBrush(Qt::NoBrush);
        painter.drawPolygon(mark);
        // The fill goes over the outline, as the marks have always looked.
        if (m_brush.style() != Qt::NoBrush) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(opaque(m_brush.color()));
            painter.drawPolygon(mark, Qt::OddEvenFill);
        }
        painter.resetTransform();
    } else {
        painter.setPen(m_pen);
        painter.setBrush(m_brush);
        painter.drawPolygon(mark);
    }

    if (hour % 3 != 0)
        return;
    const QString text = QString::number(hour);
    QFont numeralFont = font();
    if (m_antialiased) {
        // The family and size of the widget's font, in regular style.
        QFont regular(numeralFont.family());
        if (numeralFont.pixelSize() > 0)
            regular.setPixelSize(numeralFont.pixelSize());
        else
            regular.setPointSizeF(numeralFont.pointSizeF());
        numeralFont = regular;
    } else {
        numeralFont.setStyleStrategy(QFont::NoAntialias);
    }
    const QFontMetricsF metrics(numeralFont, &m_faceBitmap);
    const QPoint topLeft = geometry.numeralTopLeft(hour, metrics.horizontalAdvance(text), metrics.height());
    painter.setFont(numeralFont);
    painter.setPen(opaque(m_fontColor));
    painter.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), text);
}

void AnalogClock::drawHands()
{
    if (m_faceBitmap.size() != QSize(width(), height()))
        paint();
    if (m_faceBitmap.isNull())
        return;

    // One reading for all three hands, so they agree at a minute's turn.
    const QTime now = TimeSource::now().time();
    int hour = now.hour();
    if (hour > 12)
        hour -= 12;
    const int minute = now.minute();
    const int second = now.second();

    const ClockGeometry geometry(m_faceBitmap.width());
    const QPoint centre = geometry.centrePoint();
    const QPoint hourEnd = geometry.hourHandEnd(hour, minute, second);
    const QPoint minuteEnd = geometry.minuteHandEnd(minute, second);
    const QPoint secondEnd = geometry.secondHandEnd(second);
    // Where the hands lie, with room for the widest pen, its caps and the
    // anti-aliased edge.
    QRect handsArea;
    for (const QPoint& end : {hourEnd, minuteEnd, secondEnd})
        handsArea |= QRect(centre, end).normalized().adjusted(-4, -4, 4, 4);
    handsArea &= m_faceBitmap.rect();

    // Each second only the old and the new hands' area is restored from the
    // face and shown again; the whole picture only after the face changed.
    QRect changed = m_faceBitmap.rect();
    if (m_showWork && m_workBitmap.size() == m_faceBitmap.size() &&
        m_workBitmap.format() == m_faceBitmap.format()) {
        changed = handsArea | m_lastHandsArea;
        const int bytesPerPixel = m_faceBitmap.depth() / 8;
        for (int y = changed.top(); y <= changed.bottom(); ++y)
            std::memcpy(m_workBitmap.scanLine(y) + changed.left() * bytesPerPixel,
                        m_faceBitmap.constScanLine(y) + changed.left() * bytesPerPixel,
                        size_t(changed.width()) * size_t(bytesPerPixel));
    } else if (m_workBitmap.size() == m_faceBitmap.size() && m_workBitmap.format() == m_faceBitmap.format()) {
        std::memcpy(m_workBitmap.bits(), m_faceBitmap.constBits(), m_faceBitmap.sizeInBytes());
    } else {
        m_workBitmap = m_faceBitmap.copy();
    }
    m_lastHandsArea = handsArea;

    QPainter painter(&m_workBitmap);
    setupPainter(painter);
    if (m_antialiased)
        painter.translate(0.5, 0.5); // pixel centres on whole coordinates, as the marks
    const auto drawHand = [&](const QColor& color, qreal penWidth, double length, const QPoint& end) {
        if (length <= 0)
            return;
        const QPen pen(opaque(color), penWidth, Qt::SolidLine, m_antialiased ? Qt::FlatCap : Qt::RoundCap,
                       Qt::MiterJoin);
        painter.setPen(pen);
        painter.drawLine(centre, end);
    };
    drawHand(m_hourColor, 4, geometry.hourHandLength(), hourEnd);
    drawHand(m_minuteColor, 2, geometry.minuteHandLength(), minuteEnd);
    drawHand(m_secondColor, 1, geometry.secondHandLength(), secondEnd);
    painter.end();

    m_showWork = true;
    update(changed);
}

void AnalogClock::paintEvent(QPaintEvent* event)
{
    paint();
    // While running, a repaint shows the last tick's picture rather than the
    // bare face, so an uncovered clock does not lose its hands for a second.
    QPainter painter(this);
    const QRect area = event->rect();
    painter.drawImage(area, shownBitmap(), area);
}
