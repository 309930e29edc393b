/*
 * Computes pixel positions for an analogue clock face of a given width. Angles are in degrees,
 * counter-clockwise from three o'clock, so 90 is twelve o'clock. Points are measured from centre()
 * with y growing downwards, then snapped and rounded half to even. The hand functions turn a time
 * into an angle, and the length functions give each hand's distance from the centre.
 */
#include "ClockGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// Rounds ties to the even neighbour: 2.5 gives 2 and 3.5 gives 4. For -0.5, the floor is -1 and
// fmod gives -1, which is not 0, so the result is 0.
int roundHalfEven(double value)
{
    const double lower = std::floor(value);
    const double fraction = value - lower;
    double result = lower;
    if (fraction > 0.5)
        result = lower + 1;
    else if (fraction == 0.5)
        result = std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
    return static_cast<int>(result);
}

namespace {

double toRadians(double degrees)
{
    return degrees / 180.0 * std::numbers::pi;
}

// cos 90 degrees comes out as 6e-17, not 0: drop such noise so that a point
// that lies exactly on a half pixel rounds as the exact value would.
double snap(double value)
{
    // Rounds to nine decimal places.
    return std::round(value * 1e9) / 1e9;
}

} // namespace

ClockGeometry::ClockGeometry(int width) : m_width(width) {}

QPoint ClockGeometry::centrePoint() const
{
    return QPoint(roundHalfEven(centre()), roundHalfEven(centre()));
}

QPoint ClockGeometry::pointAt(double length, double angleDegrees) const
{
    const double a = toRadians(angleDegrees);
    // The sine is subtracted because screen y grows downwards.
    return QPoint(roundHalfEven(snap(centre() + length * std::cos(a))),
                  roundHalfEven(snap(centre() - length * std::sin(a))));
}

std::array<QPoint, 4> ClockGeometry::markCorners(int hour) const
{
    const double r = radius();
    // (distance along the radius, offset across it)
    const double corners[4][2] = {{r - 12, -2}, {r - 12, 2}, {r, 2}, {r, -2}};
    const double a = markAngle(hour);
    std::array<QPoint, 4> points;
    for (int i = 0; i < 4; ++i) {
        const double x = corners[i][0];
        const double y = corners[i][1];
        // Each corner becomes a distance and an angular offset added to the mark angle. With r =
        // 100, corner (88, -2) has distance about 88.02 and a turn of about -1.30 degrees.
        const double distance = std::sqrt(x * x + y * y);
        const double turn = std::asin(y / distance) / std::numbers::pi * 180.0;
        points[i] = pointAt(distance, a + turn);
    }
    return points;
}

QPoint ClockGeometry::numeralTopLeft(int hour, double textWidth, double textHeight) const
{
    const double a = toRadians(markAngle(hour));
    // The numeral is centred 24 pixels inside the radius, then moved up and left by half the text
    // size to get its top-left corner.
    const double l = radius() - 24;
    return QPoint(roundHalfEven(snap(centre() + l * std::cos(a) - textWidth / 2)),
                  roundHalfEven(snap(centre() - l * std::sin(a) - textHeight / 2)));
}

double ClockGeometry::hourHandAngle(int hour, int minute, int second)
{
    const int total = (hour * 60 + minute) * 60 + second;
    // Twelve hours are 43200 seconds, which is 360 degrees. 3:00:00 gives 90 - 90 = 0, three
    // o'clock; 15:00:00 gives -360, the same direction.
    return 90.0 - total / 120.0; // one degree per 120 seconds
}

double ClockGeometry::minuteHandAngle(int minute, int second)
{
    // One hour is 3600 seconds at 0.1 degree each, making 360 degrees. Minute 15 gives 0.
    return 90.0 - (minute * 60 + second) * 0.1;
}

double ClockGeometry::secondHandAngle(int second)
{
    // Six degrees per second: second 15 gives 0 and second 30 gives -90.
    return 90.0 - second * 6.0;
}

double ClockGeometry::hourHandLength() const
{
    // The hand lengths are clamped at 0, so a face smaller than the offset draws no hand length.
    return std::max(0.0, radius() - 48);
}

double ClockGeometry::minuteHandLength() const
{
    return std::max(0.0, radius() - 36);
}

double ClockGeometry::secondHandLength() const
{
    return std::max(0.0, radius() - 24);
}

QPoint ClockGeometry::hourHandEnd(int hour, int minute, int second) const
{
    return pointAt(hourHandLength(), hourHandAngle(hour, minute, second));
}

QPoint ClockGeometry::minuteHandEnd(int minute, int second) const
{
    return pointAt(minuteHandLength(), minuteHandAngle(minute, second));
}

QPoint ClockGeometry::secondHandEnd(int second) const
{
    return pointAt(secondHandLength(), secondHandAngle(second));
}
