#pragma once

#include <QPoint>
#include <array>

// Every number of the clock face, free of any painting, so the face can be
// checked without a screen.
//
// Angles are in degrees, counter-clockwise from the 3 o'clock direction; a
// point at distance L and angle a lies at (c + L cos a, c - L sin a) because
// screen y grows downwards. Every coordinate handed to the painter is rounded
// to the nearest integer, ties to even.

// Nearest integer, an exact half going to the even neighbour (2.5 -> 2, 3.5 -> 4).
int roundHalfEven(double value);

class ClockGeometry
{
public:
    // width: the side of the (square) clock in pixels.
    explicit ClockGeometry(int width);

    int width() const { return m_width; }
    double centre() const { return m_width / 2.0; }
    double radius() const { return (m_width - 8) / 2.0; }

    // The centre as the point the hands start from.
    QPoint centrePoint() const;
    QPoint pointAt(double length, double angleDegrees) const;

    // Hour marks, 1..12: a bar from R - 12 to R along the radius, 2 px to each side.
    static double markAngle(int hour) { return 90.0 - 30.0 * hour; }
    std::array<QPoint, 4> markCorners(int hour) const;

    // The numerals 3, 6, 9, 12 sit centred on radius R - 24; textWidth and
    // textHeight are the measured size of the text.
    QPoint numeralTopLeft(int hour, double textWidth, double textHeight) const;

    // Hand angles for an hour of 0..12 (the caller folds 13..23), minute and second.
    static double hourHandAngle(int hour, int minute, int second);
    static double minuteHandAngle(int minute, int second);
    static double secondHandAngle(int second);

    // Hand lengths; never negative (a clock of 104 px or less has no room for
    // the hour hand, and a negative length would point it backwards).
    double hourHandLength() const;
    double minuteHandLength() const;
    double secondHandLength() const;

    QPoint hourHandEnd(int hour, int minute, int second) const;
    QPoint minuteHandEnd(int minute, int second) const;
    QPoint secondHandEnd(int second) const;

private:
    int m_width;
};
