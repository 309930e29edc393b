#pragma once

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPen>
#include <QWidget>

class QPainter;
class QTimer;

// The analog clock of the main window: twelve hour marks, the numerals 3, 6,
// 9 and 12, an optional background picture and three hands moving once a
// second.
//
// Everything is drawn off-screen. The face (background, marks, numerals) is
// built into the face bitmap only while the clock is stopped, or when its size
// changed; each tick copies the face into the work bitmap, draws the hands there
// and shows that picture, so the screen never sees a half-drawn clock.
//
// Without a picture the face is transparent, so whatever the parent paints
// beneath the clock shows through; on a translucent top-level window that is
// the desktop behind it.
//
// Colours of the pen (mark outline), brush (mark fill) and numeral font are
// taken into the face when it is built: change them between stopTicking() and
// startTicking(). Hand colours show at the next tick.
class AnalogClock : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool isTicking READ isTicking)
    Q_PROPERTY(QColor fontColor READ fontColor WRITE setFontColor)
    Q_PROPERTY(QColor hourColor READ hourColor WRITE setHourColor)
    Q_PROPERTY(QColor minuteColor READ minuteColor WRITE setMinuteColor)
    Q_PROPERTY(QColor secondColor READ secondColor WRITE setSecondColor)
    Q_PROPERTY(QImage picture READ picture WRITE setPicture)
    Q_PROPERTY(bool antialiased READ antialiased WRITE setAntialiased)
    Q_PROPERTY(QPen pen READ pen WRITE setPen)
    Q_PROPERTY(QBrush brush READ brush WRITE setBrush)

public:
    explicit AnalogClock(QWidget* parent = nullptr);
    ~AnalogClock() override;

    // Whether the hand timer ("HandTimer") is running.
    bool isTicking() const;

    // The numerals use the widget's font(); their colour is fontColor() (red).
    QColor fontColor() const { return m_fontColor; }
    void setFontColor(const QColor& color) { m_fontColor = color; }
    QColor hourColor() const { return m_hourColor; }
    void setHourColor(const QColor& color) { m_hourColor = color; }
    QColor minuteColor() const { return m_minuteColor; }
    void setMinuteColor(const QColor& color) { m_minuteColor = color; }
    QColor secondColor() const { return m_secondColor; }
    void setSecondColor(const QColor& color) { m_secondColor = color; }

    // The background picture. Assigning copies it, sets pictureAssigned() and
    // scales it to the clock's size at once.
    const QImage& picture() const { return m_picture; }
    void setPicture(const QImage& picture);
    bool pictureAssigned() const { return m_pictureAssigned; }

    // Anti-aliased drawing and smooth picture scaling; off: plain drawing.
    bool antialiased() const { return m_antialiased; }
    void setAntialiased(bool on) { m_antialiased = on; }

    // Outline of the hour marks (green, 1 px) and their fill (solid yellow;
    // Qt::NoBrush leaves the marks as outlines only).
    const QPen& pen() const { return m_pen; }
    void setPen(const QPen& pen) { m_pen = pen; }
    const QBrush& brush() const { return m_brush; }
    void setBrush(const QBrush& brush) { m_brush = brush; }

    QTimer* handTimer() const { return m_handTimer; }
    const QImage& faceBitmap() const { return m_faceBitmap; }
    const QImage& workBitmap() const { return m_workBitmap; }
    const QImage& backgroundBitmap() const { return m_backgroundBitmap; }
    // The picture the next paint copies to the screen.
    const QImage& shownBitmap() const { return m_showWork ? m_workBitmap : m_faceBitmap; }

    // Rebuilds the face and shows it, then starts the one-second tick; does
    // nothing while the clock already runs.
    void startTicking();
    // Stops the tick, rebuilds the face and shows it (without hands).
    void stopTicking();

    // One tick: the face copied into the work bitmap, the three hands drawn at
    // TimeSource::now(), the result shown.
    void drawHands();
    // The paint operation without the copy to the screen: keeps the clock
    // square (the smaller side grows to the larger), sizes the pictures and
    // rebuilds the face while stopped. paintEvent runs it, then copies.
    void paint();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildFace();
    // Draws hour mark h (1..12) and, for 3, 6, 9 and 12, its numeral on the face.
    void drawTick(int hour);
    // Scales the picture to the clock's size into the background bitmap; nothing without a picture.
    void prepareBackground();
    void setupPainter(QPainter& painter) const;

    QColor m_fontColor;
    QColor m_hourColor;
    QColor m_minuteColor;
    QColor m_secondColor;
    QImage m_picture;
    bool m_pictureAssigned = false;
    bool m_antialiased = false;
    QPen m_pen;
    QBrush m_brush;

    QTimer* m_handTimer = nullptr;
    QImage m_faceBitmap;
    QImage m_workBitmap;
    QImage m_backgroundBitmap;
    QRect m_lastHandsArea; // where the hands of the last tick lie
    bool m_showWork = false;
};
