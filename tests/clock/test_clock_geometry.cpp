/*
 * Checks ClockGeometry, which places the parts of an analog clock face of a given pixel width:
 * ties-to-even rounding, the centre, radius and hand lengths, hand angles in degrees
 * counterclockwise from three o'clock, hand end points, the corners of each hour mark and the
 * top-left of the numerals. Most cases are worked for the 137 px clock, where the centre of 68.5
 * makes the rounding rule visible. One test checks every mark on four widths against a rotation
 * computed here. Results are integer QPoints, so each expected point is an exact value rounded
 * half to even.
 */
#include "ClockGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

struct RoundCase
{
    double value;
    int expected;
};

class RoundHalfEvenTest : public ::testing::TestWithParam<RoundCase>
{};

TEST_P(RoundHalfEvenTest, RoundsToNearestWithTiesToEven)
{
    EXPECT_EQ(roundHalfEven(GetParam().value), GetParam().expected) << GetParam().value;
}

// Ties go to the even neighbour for both signs (-2.5 -> -2); 64.5 and 68.5 are the radius and
// centre of the 137 px clock.
INSTANTIATE_TEST_SUITE_P(Values, RoundHalfEvenTest,
                         ::testing::Values(RoundCase{0.5, 0}, RoundCase{1.5, 2}, RoundCase{2.5, 2},
                                           RoundCase{3.5, 4}, RoundCase{64.5, 64}, RoundCase{68.5, 68},
                                           RoundCase{2.4999, 2}, RoundCase{2.5001, 3}, RoundCase{7.0, 7},
                                           RoundCase{-0.5, 0}, RoundCase{-1.5, -2}, RoundCase{-2.5, -2},
                                           RoundCase{-2.6, -3}));

TEST(ClockGeometry, NumbersOfTheMainWindowClock)
{
    // Centre 137 / 2 = 68.5 and radius (137 - 8) / 2 = 64.5; the hands are 48, 36 and 24 px
    // shorter than the radius, and 68.5 rounds to 68.
    const ClockGeometry g(137);
    EXPECT_DOUBLE_EQ(g.centre(), 68.5);
    EXPECT_DOUBLE_EQ(g.radius(), 64.5);
    EXPECT_DOUBLE_EQ(g.hourHandLength(), 16.5);
    EXPECT_DOUBLE_EQ(g.minuteHandLength(), 28.5);
    EXPECT_DOUBLE_EQ(g.secondHandLength(), 40.5);
    EXPECT_EQ(g.centrePoint(), QPoint(68, 68));
}

struct HandCase
{
    int hour, minute, second;
    double hourAngle, minuteAngle, secondAngle;
    QPoint hourEnd, minuteEnd, secondEnd; // on the 137 px clock
};

class HandTest : public ::testing::TestWithParam<HandCase>
{};

TEST_P(HandTest, AnglesAndEndPoints)
{
    const HandCase& c = GetParam();
    // The hour angle is 90 minus seconds of the day / 120, the minute angle 90 minus (60 m + s) /
    // 10, and the second angle 90 minus 6 s, all in degrees.
    EXPECT_DOUBLE_EQ(ClockGeometry::hourHandAngle(c.hour, c.minute, c.second), c.hourAngle);
    EXPECT_DOUBLE_EQ(ClockGeometry::minuteHandAngle(c.minute, c.second), c.minuteAngle);
    EXPECT_DOUBLE_EQ(ClockGeometry::secondHandAngle(c.second), c.secondAngle);
    const ClockGeometry g(137);
    EXPECT_EQ(g.hourHandEnd(c.hour, c.minute, c.second), c.hourEnd);
    EXPECT_EQ(g.minuteHandEnd(c.minute, c.second), c.minuteEnd);
    EXPECT_EQ(g.secondHandEnd(c.second), c.secondEnd);
}

// Up from (68.5, 68.5): the x of 68.5 is a tie and goes to 68.
INSTANTIATE_TEST_SUITE_P(Times, HandTest,
                         ::testing::Values(
                             // 3:00:00 hour hand right, the others up
                             HandCase{3, 0, 0, 0, 90, 90, {85, 68}, {68, 40}, {68, 28}},
                             // 6:30:00 hour hand halfway between 6 and 7, minute down, second up
                             HandCase{6, 30, 0, -105, -90, 90, {64, 84}, {68, 97}, {68, 28}},
                             // 12:00:00 and 0:00:00 all up
                             HandCase{12, 0, 0, -270, 90, 90, {68, 52}, {68, 40}, {68, 28}},
                             HandCase{0, 0, 0, 90, 90, 90, {68, 52}, {68, 40}, {68, 28}},
                             // 9:45:30: 35130 s / 120, 2730 x 0.1, 30 x 6
                             HandCase{9, 45, 30, -202.75, -183, -90, {53, 62}, {40, 67}, {68, 109}}));

TEST(ClockGeometry, MarkCornersAtTheQuarters)
{
    // At three o'clock the bar runs along x from 68.5 + 52.5 = 121 to 68.5 + 64.5 = 133; the
    // corners list the inner edge before the outer edge, and the first one, at across -2, lies
    // below the centre line.
    const ClockGeometry g(137);
    using Corners = std::array<QPoint, 4>;
    // Ties: 68.5 +- 2 lands on 66 and 70.
    EXPECT_EQ(g.markCorners(3),
              (Corners{QPoint(121, 70), QPoint(121, 66), QPoint(133, 66), QPoint(133, 70)}));
    EXPECT_EQ(g.markCorners(12), (Corners{QPoint(70, 16), QPoint(66, 16), QPoint(66, 4), QPoint(70, 4)}));
    EXPECT_EQ(g.markCorners(6),
              (Corners{QPoint(66, 121), QPoint(70, 121), QPoint(70, 133), QPoint(66, 133)}));
    EXPECT_EQ(g.markCorners(9), (Corners{QPoint(16, 66), QPoint(16, 70), QPoint(4, 70), QPoint(4, 66)}));
}

// Every corner of every mark is the rounded image of (along, across) turned
// by the mark's angle, however the corner was constructed.
TEST(ClockGeometry, MarksAreBarsFromRMinus12ToRFourPixelsWide)
{
    // Odd and even widths are both checked; the bound of 0.5 + 1e-9 allows the half pixel by which
    // rounding can move a coordinate.
    for (int width : {120, 137, 150, 201}) {
        const ClockGeometry g(width);
        const double c = width / 2.0;
        const double r = (width - 8) / 2.0;
        const double corners[4][2] = {{r - 12, -2}, {r - 12, 2}, {r, 2}, {r, -2}};
        for (int hour = 1; hour <= 12; ++hour) {
            // Mark angle in radians: hour 3 gives 0 and hour 12 gives 90 degrees, the same zero
            // and direction as the hand angles.
            const double a = (90.0 - 30.0 * hour) / 180.0 * std::numbers::pi;
            const auto points = g.markCorners(hour);
            for (int i = 0; i < 4; ++i) {
                const double along = corners[i][0], across = corners[i][1];
                const double x = c + along * std::cos(a) - across * std::sin(a);
                const double y = c - (along * std::sin(a) + across * std::cos(a));
                EXPECT_LE(std::abs(points[i].x() - x), 0.5 + 1e-9) << width << " h" << hour << " c" << i;
                EXPECT_LE(std::abs(points[i].y() - y), 0.5 + 1e-9) << width << " h" << hour << " c" << i;
            }
        }
    }
}

TEST(ClockGeometry, NumeralsCentredOnRadiusRMinus24)
{
    const ClockGeometry g(137);
    // Text 8 x 14: centre points (109, 68.5), (68.5, 109), (28, 68.5), (68.5, 28).
    EXPECT_EQ(g.numeralTopLeft(3, 8, 14), QPoint(105, 62)); // y 61.5 -> 62
    EXPECT_EQ(g.numeralTopLeft(6, 8, 14), QPoint(64, 102)); // x 64.5 -> 64
    EXPECT_EQ(g.numeralTopLeft(9, 8, 14), QPoint(24, 62));
    // Radius 64.5 - 24 = 40.5 puts 12 at (68.5, 28); subtracting half of 15 x 14 gives (61, 21)
    // with no tie.
    EXPECT_EQ(g.numeralTopLeft(12, 15, 14), QPoint(61, 21)); // x 61
}

TEST(ClockGeometry, SmallClocksHaveNoBackwardHands)
{
    // Radius 48 at 104 px and 36 at 80 px leave the hour or minute length at or below zero, which
    // comes out as 0; at 106 px a radius of 49 gives an hour length of 1.
    EXPECT_DOUBLE_EQ(ClockGeometry(104).hourHandLength(), 0);
    EXPECT_DOUBLE_EQ(ClockGeometry(80).hourHandLength(), 0);
    EXPECT_DOUBLE_EQ(ClockGeometry(80).minuteHandLength(), 0);
    EXPECT_DOUBLE_EQ(ClockGeometry(80).secondHandLength(), 12);
    EXPECT_DOUBLE_EQ(ClockGeometry(106).hourHandLength(), 1);
    // A zero-length hand ends where it starts.
    EXPECT_EQ(ClockGeometry(80).hourHandEnd(3, 0, 0), ClockGeometry(80).centrePoint());
}

} // namespace
