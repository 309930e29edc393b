#pragma once

#include <QDate>
#include <QString>

// The traditional Chinese lunar date of a Gregorian day between 1901-01-01
// and 2050-12-31, read from a fixed table with one entry per Gregorian year
// (nothing is computed astronomically).
//
// A packed lunar date is month x 100 + day (101: the 1st of the first month,
// 1230: the 30th of month 12), negative for a day of a leap month (-201: the
// 1st of the leap second month), 0 for a day outside the table.
namespace LunarCalendar {

constexpr int kFirstYear = 1901;
constexpr int kLastYear = 2050;

// 1 for 1 January; 0 for an invalid date.
int dayOfYear(const QDate& date);

// The packed lunar date; 0 outside 1901-01-01 .. 2050-12-31 and for an invalid date.
int solarToLunar(const QDate& date);

// "正月" .. "腊月"; a leap month is "闰" + the name without "月" ("闰二").
QString lunarMonthText(const QDate& date);
// The year of the lunar year the day belongs to, with "年" ("2023年").
QString lunarYearText(const QDate& date);
// "初一" .. "三十".
QString lunarDayText(const QDate& date);
// Year, month and day text together: "2023年闰二初一". The texts are empty
// for a day the table does not cover.
QString lunarDateText(const QDate& date);

} // namespace LunarCalendar

using LunarCalendar::lunarDateText;
