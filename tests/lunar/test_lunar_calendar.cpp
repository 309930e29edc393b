#include "LunarCalendar.h"

#include <gtest/gtest.h>
#include <unicode/ucal.h>

#include <QString>
#include <memory>

using namespace LunarCalendar;

namespace {

const QDate kFirst(1901, 1, 1);
const QDate kLast(2050, 12, 31);

struct Lunar
{
    int month = 0;
    bool leap = false;
    int day = 0;
};

Lunar unpack(int packed)
{
    return {std::abs(packed) / 100, packed < 0, std::abs(packed) % 100};
}

QString iso(const QDate& d)
{
    return d.toString(Qt::ISODate);
}

// ---- DayOfYear -----------------------------------------------------------------

TEST(dayOfYear, CountsFromOneWithFebruaryOfLeapYears)
{
    EXPECT_EQ(dayOfYear(QDate(2023, 1, 1)), 1);
    EXPECT_EQ(dayOfYear(QDate(2023, 3, 1)), 60);
    EXPECT_EQ(dayOfYear(QDate(2024, 3, 1)), 61);
    EXPECT_EQ(dayOfYear(QDate(2024, 12, 31)), 366);
    EXPECT_EQ(dayOfYear(QDate(1900, 3, 1)), 60); // 1900 is no leap year
    EXPECT_EQ(dayOfYear(QDate(2000, 3, 1)), 61); // 2000 is one
    EXPECT_EQ(dayOfYear(QDate()), 0);
    for (QDate d(1900, 1, 1); d <= QDate(2051, 12, 31); d = d.addDays(1))
        ASSERT_EQ(dayOfYear(d), d.dayOfYear()) << qPrintable(iso(d));
}

// ---- single days -------------------------------------------------------------------

struct DayCase
{
    QDate date;
    int packed;
    const char* text;
};

std::ostream& operator<<(std::ostream& os, const DayCase& c)
{
    return os << qPrintable(iso(c.date));
}

class KnownDays : public ::testing::TestWithParam<DayCase>
{};

TEST_P(KnownDays, PackedDateAndText)
{
    const DayCase& c = GetParam();
    EXPECT_EQ(solarToLunar(c.date), c.packed);
    EXPECT_EQ(lunarDateText(c.date), QString::fromUtf8(c.text));
}

// The boundary cases of the table: the first and last day, leap months, a
// leap month that holds 1 January, the day before and after a new year.
INSTANTIATE_TEST_SUITE_P(TableEdges, KnownDays,
                         ::testing::Values(DayCase{QDate(1901, 1, 1), 1111, "1900年冬月十一"},
                                           DayCase{QDate(2023, 1, 22), 101, "2023年正月初一"},
                                           DayCase{QDate(2023, 3, 22), -201, "2023年闰二初一"},
                                           DayCase{QDate(2023, 4, 20), 301, "2023年三月初一"},
                                           DayCase{QDate(2024, 2, 9), 1230, "2023年腊月三十"},
                                           DayCase{QDate(2024, 2, 10), 101, "2024年正月初一"},
                                           DayCase{QDate(2020, 5, 23), -401, "2020年闰四初一"},
                                           DayCase{QDate(2033, 12, 22), -1101, "2033年闰冬初一"},
                                           DayCase{QDate(2033, 12, 31), -1110, "2033年闰冬初十"},
                                           DayCase{QDate(2034, 1, 1), -1111, "2033年闰冬十一"},
                                           DayCase{QDate(2034, 1, 20), 1201, "2033年腊月初一"},
                                           DayCase{QDate(2050, 12, 31), 1118, "2050年冬月十八"}));

// Almanac dates known independently of the table: new years, festivals, and
// the two months of 1989 and 2013 where older tables were a day off.
INSTANTIATE_TEST_SUITE_P(
    Almanac, KnownDays,
    ::testing::Values(
        DayCase{QDate(1901, 2, 19), 101, "1901年正月初一"},
        DayCase{QDate(1912, 2, 18), 101, "1912年正月初一"},
        DayCase{QDate(1949, 1, 29), 101, "1949年正月初一"},
        DayCase{QDate(1950, 2, 17), 101, "1950年正月初一"}, DayCase{QDate(1954, 2, 3), 101, "1954年正月初一"},
        DayCase{QDate(1976, 1, 31), 101, "1976年正月初一"},
        DayCase{QDate(1990, 1, 27), 101, "1990年正月初一"}, DayCase{QDate(2000, 2, 5), 101, "2000年正月初一"},
        DayCase{QDate(2001, 1, 24), 101, "2001年正月初一"}, DayCase{QDate(2008, 2, 7), 101, "2008年正月初一"},
        DayCase{QDate(2013, 2, 10), 101, "2013年正月初一"},
        DayCase{QDate(2020, 1, 25), 101, "2020年正月初一"},
        DayCase{QDate(2025, 1, 29), 101, "2025年正月初一"},
        DayCase{QDate(2026, 2, 17), 101, "2026年正月初一"}, DayCase{QDate(2027, 2, 6), 101, "2027年正月初一"},
        DayCase{QDate(2030, 2, 3), 101, "2030年正月初一"}, DayCase{QDate(2033, 1, 31), 101, "2033年正月初一"},
        DayCase{QDate(2050, 1, 23), 101, "2050年正月初一"},
        // 1989: the 6th month has 30 days, the 7th begins on 2 August.
        DayCase{QDate(1989, 8, 1), 630, "1989年六月三十"}, DayCase{QDate(1989, 8, 2), 701, "1989年七月初一"},
        // 2013: the 5th month begins on 8 June; 端午 on 12 June.
        DayCase{QDate(2013, 6, 7), 429, "2013年四月廿九"}, DayCase{QDate(2013, 6, 8), 501, "2013年五月初一"},
        DayCase{QDate(2013, 6, 12), 505, "2013年五月初五"},
        // 中秋, 七夕, 寒衣节, 腊月
        DayCase{QDate(2008, 9, 14), 815, "2008年八月十五"},
        DayCase{QDate(2023, 9, 29), 815, "2023年八月十五"},
        DayCase{QDate(2012, 8, 17), 701, "2012年七月初一"},
        DayCase{QDate(2012, 8, 23), 707, "2012年七月初七"},
        DayCase{QDate(2018, 11, 8), 1001, "2018年十月初一"},
        DayCase{QDate(1999, 1, 17), 1201, "1998年腊月初一"},
        DayCase{QDate(1955, 2, 22), 201, "1955年二月初一"},
        // leap months
        DayCase{QDate(1917, 3, 23), -201, "1917年闰二初一"},
        DayCase{QDate(1917, 4, 21), 301, "1917年三月初一"},
        DayCase{QDate(1922, 6, 25), -501, "1922年闰五初一"},
        DayCase{QDate(1987, 7, 26), -601, "1987年闰六初一"},
        DayCase{QDate(1987, 8, 24), 701, "1987年七月初一"}));

TEST(LunarCalendar, NoLunarDateOutsideTheTable)
{
    for (const QDate& d :
         {QDate(1900, 12, 31), QDate(2051, 1, 1), QDate(1, 1, 1), QDate(9999, 12, 31), QDate()}) {
        EXPECT_EQ(solarToLunar(d), 0) << qPrintable(iso(d));
        EXPECT_TRUE(lunarDateText(d).isEmpty());
        EXPECT_TRUE(lunarYearText(d).isEmpty());
        EXPECT_TRUE(lunarMonthText(d).isEmpty());
        EXPECT_TRUE(lunarDayText(d).isEmpty());
    }
}

TEST(LunarCalendar, TextParts)
{
    const QDate leap(2023, 3, 22);
    EXPECT_EQ(lunarYearText(leap), QStringLiteral("2023年"));
    EXPECT_EQ(lunarMonthText(leap), QStringLiteral("闰二"));
    EXPECT_EQ(lunarDayText(leap), QStringLiteral("初一"));
    const QDate winter(2024, 1, 11); // the last day of 冬月 2023
    EXPECT_EQ(lunarYearText(winter), QStringLiteral("2023年"));
    EXPECT_EQ(lunarMonthText(winter), QStringLiteral("腊月"));
    EXPECT_EQ(lunarDayText(winter), QStringLiteral("初一"));
    EXPECT_EQ(lunarMonthText(QDate(2023, 11, 13)), QStringLiteral("十月"));
    EXPECT_EQ(lunarMonthText(QDate(2023, 12, 13)), QStringLiteral("冬月"));
    EXPECT_EQ(lunarDayText(QDate(2023, 2, 11)), QStringLiteral("廿一"));
    EXPECT_EQ(lunarDayText(QDate(2023, 2, 8)), QStringLiteral("十八"));
}

// ---- every day of the table ------------------------------------------------------------

const char16_t* const kMonthNames[] = {u"正", u"二", u"三", u"四", u"五", u"六",
                                       u"七", u"八", u"九", u"十", u"冬", u"腊"};
const char16_t* const kTens[] = {u"初", u"十", u"廿", u"三"};
const char16_t* const kUnits[] = {u"一", u"二", u"三", u"四", u"五", u"六", u"七", u"八", u"九", u"十"};

// 初一..初十, 十一..十九, 二十, 廿一..廿九, 三十
QString expectedDayName(int day)
{
    if (day == 20)
        return QStringLiteral("二十");
    if (day == 30)
        return QStringLiteral("三十");
    const int tens = (day - 1) / 10;
    const int units = (day - 1) % 10;
    return QString::fromUtf16(kTens[tens]) + QString::fromUtf16(kUnits[units]);
}

// Walks every day from 1901-01-01 to 2050-12-31 and checks the rules of the
// lunar calendar, not the table: each day follows the day before, each month
// starts with 初一 right after a month of 29 or 30 days, months follow in
// order with a leap month repeating its month's number, a lunar year holds
// 12 months (353-355 days) or 13 with one leap month (383-385 days), and the
// year of the text turns at 正月初一. Entries meet at every 1 January, so the
// walk also proves neighbouring entries agree.
TEST(QvCnCalendarWholeRange, FollowsTheRulesOfTheCalendarEveryDay)
{
    Lunar previous = unpack(solarToLunar(kFirst));
    QDate newYear;        // the last 正月初一 met
    int monthsInYear = 0; // months begun since then
    int leapsInYear = 0;
    int newYears = 0;
    for (QDate d = kFirst; d <= kLast; d = d.addDays(1)) {
        const int packed = solarToLunar(d);
        ASSERT_NE(packed, 0) << qPrintable(iso(d));
        const Lunar day = unpack(packed);
        ASSERT_TRUE(day.month >= 1 && day.month <= 12 && day.day >= 1 && day.day <= 30) << qPrintable(iso(d));

        if (d != kFirst) {
            if (day.day == previous.day + 1) {
                ASSERT_TRUE(day.month == previous.month && day.leap == previous.leap) << qPrintable(iso(d));
            } else {
                ASSERT_EQ(day.day, 1) << qPrintable(iso(d));
                ASSERT_TRUE(previous.day == 29 || previous.day == 30) << qPrintable(iso(d));
                if (day.leap)
                    ASSERT_TRUE(!previous.leap && day.month == previous.month) << qPrintable(iso(d));
                else
                    ASSERT_EQ(day.month, previous.month % 12 + 1) << qPrintable(iso(d));
                if (day.month == 1 && !day.leap) {
                    if (newYear.isValid()) {
                        const qint64 length = newYear.daysTo(d);
                        const bool common =
                            monthsInYear == 12 && leapsInYear == 0 && length >= 353 && length <= 355;
                        const bool leapYear =
                            monthsInYear == 13 && leapsInYear == 1 && length >= 383 && length <= 385;
                        ASSERT_TRUE(common || leapYear)
                            << qPrintable(iso(newYear)) << " months " << monthsInYear << " leap "
                            << leapsInYear << " days " << length;
                    }
                    newYear = d;
                    monthsInYear = 0;
                    leapsInYear = 0;
                    ++newYears;
                }
                ++monthsInYear;
                leapsInYear += day.leap ? 1 : 0;
            }
        }

        const int lunarYear = newYear.isValid() ? newYear.year() : 1900;
        const QString monthName = QString::fromUtf16(kMonthNames[day.month - 1]);
        const QString yearText = QString::number(lunarYear) + QStringLiteral("年");
        const QString monthText =
            day.leap ? QStringLiteral("闰") + monthName : monthName + QStringLiteral("月");
        const QString dayText = expectedDayName(day.day);
        ASSERT_EQ(lunarYearText(d), yearText) << qPrintable(iso(d));
        ASSERT_EQ(lunarMonthText(d), monthText) << qPrintable(iso(d));
        ASSERT_EQ(lunarDayText(d), dayText) << qPrintable(iso(d));
        ASSERT_EQ(lunarDateText(d), yearText + monthText + dayText) << qPrintable(iso(d));
        previous = day;
    }
    EXPECT_EQ(newYears, 150);
}

// ---- against an astronomical calendar ----------------------------------------------------

// ICU computes the Chinese calendar from its own new moons and solar terms.
// Its astronomy is a few minutes off now and then; in these months that moves
// a new moon across Beijing midnight or the leap month to the next month, and
// the almanac (the Almanac cases above) sides with the table. They are left
// out of the comparison.
struct Span
{
    QDate from, to;
};
const Span kIcuDiffers[] = {
    {QDate(1917, 3, 23), QDate(1917, 5, 20)}, {QDate(1922, 6, 25), QDate(1922, 8, 22)},
    {QDate(1954, 2, 3), QDate(1954, 3, 4)},   {QDate(1955, 2, 22), QDate(1955, 3, 23)},
    {QDate(1987, 7, 26), QDate(1987, 9, 22)}, {QDate(1999, 1, 17), QDate(1999, 2, 15)},
    {QDate(2012, 8, 17), QDate(2012, 9, 15)}, {QDate(2018, 11, 7), QDate(2018, 12, 6)},
    {QDate(2027, 2, 6), QDate(2027, 3, 7)},   {QDate(2030, 2, 2), QDate(2030, 3, 3)},
};

bool icuDiffers(const QDate& d)
{
    for (const Span& s : kIcuDiffers)
        if (d >= s.from && d <= s.to)
            return true;
    return false;
}

TEST(QvCnCalendarWholeRange, AgreesWithAnAstronomicalCalendar)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCalendar, decltype(&ucal_close)> cal(
        ucal_open(u"GMT", -1, "zh_CN@calendar=chinese", UCAL_DEFAULT, &status), &ucal_close);
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    int compared = 0;
    for (QDate d = kFirst; d <= kLast; d = d.addDays(1)) {
        if (icuDiffers(d))
            continue;
        const UDate noon = (static_cast<double>(d.toJulianDay() - 2440588) * 24 + 12) * 3600 * 1000;
        ucal_setMillis(cal.get(), noon, &status);
        const int month = ucal_get(cal.get(), UCAL_MONTH, &status) + 1;
        const bool leap = ucal_get(cal.get(), UCAL_IS_LEAP_MONTH, &status) != 0;
        const int day = ucal_get(cal.get(), UCAL_DATE, &status);
        ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
        ASSERT_EQ(solarToLunar(d), (leap ? -1 : 1) * (month * 100 + day)) << qPrintable(iso(d));
        ++compared;
    }
    EXPECT_GT(compared, 54000);
}

} // namespace
