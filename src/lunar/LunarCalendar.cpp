#include "LunarCalendar.h"

#include <array>
#include <cstdint>
#include <cstdlib>

namespace LunarCalendar {
namespace {

// One entry per Gregorian year 1901..2050, byte 0 in the high byte:
//   byte 0, bit 7     lunar month of 1 January: 1 = month 12, 0 = month 11
//   byte 0, bits 0-6  lunar day of 1 January within that month
//   bytes 1-2         lengths of the months from the one holding 1 January on
//                     (month i has 30 days when bit 15 - i is set, else 29)
//   byte 3            the month followed by a leap month; 0 = none
// 1989 and 2013 are the almanac's months: the 7th month of 1989 begins on
// 2 August and the 5th month of 2013 on 8 June.
constexpr std::array<std::uint32_t, 150> kYearTable = {
    0x0B52BA00, 0x16A95D00, 0x83A93705, 0x0E749B00, 0x1AB65500,
    0x87B55504, 0x1155AA00, 0x1CA6B500, 0x8AA57502, 0x1452BA00, // 1901
    0x81526E06, 0x0DE93700, 0x18749700, 0x86EA9605, 0x106D5500,
    0x1A35AA00, 0x884B6A02, 0x13A56D00, 0x1ED26E07, 0x0BD25E00, // 1911
    0x17E92E00, 0x84D92D05, 0x0FDA9500, 0x195B5200, 0x8756D404,
    0x114ADA00, 0x1CA55D00, 0x89A4BD02, 0x15D25D00, 0x82B25B06, // 1921
    0x0DB52B00, 0x18BA9500, 0x86B6A505, 0x1056B400, 0x1A4ADA00,
    0x8749BA03, 0x13A4BB00, 0x1EB25B07, 0x0B725700, 0x16752B00, // 1931
    0x846D2A06, 0x0FAD5500, 0x1955AA00, 0x86556C04, 0x12C97600,
    0x1C64B700, 0x8AE4AE02, 0x15EA5600, 0x83DA5507, 0x0D5B2A00, // 1941
    0x18AD5500, 0x85AAD505, 0x10536A00, 0x1BA96D00, 0x88A95D03,
    0x13D4AE00, 0x81D4AB08, 0x0CBA5500, 0x165AAA00, 0x8356AA06, // 1951
    0x0FAAD500, 0x1952DA00, 0x8652BA04, 0x11A95D00, 0x1DD49B00,
    0x8A749B03, 0x15B65500, 0x82AD5507, 0x0D55AA00, 0x18A5B500, // 1961
    0x85A57505, 0x0F52B600, 0x1B693700, 0x89E93704, 0x13749700,
    0x81EA9608, 0x0C6D5200, 0x162DAA00, 0x834B6A06, 0x0EA56D00, // 1971
    0x1AD26E00, 0x87D25E04, 0x12E92E00, 0x1DEC960A, 0x0BDA9500,
    0x155B5200, 0x8256D206, 0x0C2ADA00, 0x18A55D00, 0x85A4BD05, // 1981
    0x10D25D00, 0x1BD92D00, 0x89B52B03, 0x14BA9500, 0x81B59508,
    0x0B56B200, 0x162ADA00, 0x8349B605, 0x0E64BB00, 0x19B25B00, // 1991
    0x876A5704, 0x12752B00, 0x1DB69500, 0x8AAD5502, 0x1555AA00,
    0x82556C07, 0x0DC97600, 0x1764B700, 0x86E4AE05, 0x11EA5600, // 2001
    0x1B6D2A00, 0x885AAA04, 0x14AB5500, 0x81AAD509, 0x0B52EA00,
    0x16A96D00, 0x84A95D06, 0x0FD4AE00, 0x1AEA4D00, 0x87BA5504, // 2011
    0x125AAA00, 0x1DAB5500, 0x8AA6D502, 0x1452DA00, 0x8252BA06,
    0x0DA93B00, 0x18B49B00, 0x85749B05, 0x11B54D00, 0x1CD6A900, // 2021
    0x8835AA03, 0x13A5B500, 0x81A5750B, 0x0B52B600, 0x16693700,
    0x84E92F06, 0x10F49700, 0x1A754B00, 0x876D5205, 0x112D6900, // 2031
    0x1D95B500, 0x8AA56D02, 0x15D26E00, 0x82D25E07, 0x0EE92E00,
    0x19EA9600, 0x86DA9505, 0x105B4A00, 0x1CAB6900, 0x882AD803, // 2041
};

constexpr int kDescribedMonths = 16;

constexpr const char16_t* kMonthNames[13] = {u"",   u"正", u"二", u"三", u"四", u"五", u"六",
                                             u"七", u"八", u"九", u"十", u"冬", u"腊"};

constexpr const char16_t* kDayNames[31] = {
    u"",     u"初一", u"初二", u"初三", u"初四", u"初五", u"初六", u"初七", u"初八", u"初九", u"初十",
    u"十一", u"十二", u"十三", u"十四", u"十五", u"十六", u"十七", u"十八", u"十九", u"二十", u"廿一",
    u"廿二", u"廿三", u"廿四", u"廿五", u"廿六", u"廿七", u"廿八", u"廿九", u"三十"};

constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The months an entry describes: their lengths and numbers (negative for a
// leap month), month 0 being the one that holds 1 January.
struct YearMonths
{
    int firstDay = 0; // lunar day of 1 January
    int length[kDescribedMonths] = {};
    int number[kDescribedMonths] = {};
};

constexpr YearMonths decode(std::uint32_t entry)
{
    YearMonths months;
    const int byte0 = static_cast<int>(entry >> 24);
    const int lengthBits = static_cast<int>((entry >> 8) & 0xFFFF);
    const int leapAfter = static_cast<int>(entry & 0xFF);
    months.firstDay = byte0 & 0x7F;
    for (int i = 0; i < kDescribedMonths; ++i)
        months.length[i] = (lengthBits & (1 << (15 - i))) ? 30 : 29;
    months.number[0] = (byte0 & 0x80) ? 12 : 11;
    for (int i = 1; i < kDescribedMonths; ++i) {
        const int previous = months.number[i - 1];
        if (previous > 0 && previous == leapAfter)
            months.number[i] = -previous;
        else
            months.number[i] = (previous < 0 ? -previous : previous) % 12 + 1;
    }
    return months;
}

// The whole table decoded once, at compile time.
constexpr std::array<YearMonths, kYearTable.size()> decodeAll()
{
    std::array<YearMonths, kYearTable.size()> all{};
    for (std::size_t i = 0; i < kYearTable.size(); ++i)
        all[i] = decode(kYearTable[i]);
    return all;
}

constexpr auto kYears = decodeAll();

int dayOfYear(int year, int month, int day)
{
    int days = day;
    for (int m = 1; m < month; ++m)
        days += kMonthDays[m - 1];
    if (month > 2 && QDate::isLeapYear(year))
        ++days;
    return days;
}

int solarToLunar(int year, int month, int dayOfMonth)
{
    if (year < kFirstYear || year > kLastYear)
        return 0;
    const YearMonths& months = kYears[static_cast<std::size_t>(year - kFirstYear)];
    const int d = dayOfYear(year, month, dayOfMonth) - 1;

    int lunarMonth = 0;
    int day = 0;
    if (d <= months.length[0] - months.firstDay) {
        // Still in the month that holds 1 January; it is a leap month when
        // 31 December before lay in one.
        lunarMonth = months.number[0];
        if (year > kFirstYear && solarToLunar(year - 1, 12, 31) < 0)
            lunarMonth = -months.number[0];
        day = months.firstDay + d;
    } else {
        int elapsed = months.length[0] - months.firstDay;
        int i = 1;
        while (i < kDescribedMonths - 1 && d > elapsed + months.length[i]) {
            elapsed += months.length[i];
            ++i;
        }
        lunarMonth = months.number[i];
        day = d - elapsed;
    }
    return lunarMonth < 0 ? lunarMonth * 100 - day : lunarMonth * 100 + day;
}

void appendYear(QString& text, int year, int month, int packed)
{
    // Before the new year the day belongs to the lunar year of the Gregorian
    // year before: lunar month 11 or 12 in January or February.
    if (std::abs(std::abs(packed) / 100 - month) > 8)
        --year;
    text.append(QString::number(year));
    text.append(QChar(u'年'));
}

void appendMonth(QString& text, int packed)
{
    const QStringView name(kMonthNames[std::abs(packed) / 100]);
    if (packed < 0) {
        text.append(QChar(u'闰'));
        text.append(name);
    } else {
        text.append(name);
        text.append(QChar(u'月'));
    }
}

void appendDay(QString& text, int packed)
{
    text.append(QStringView(kDayNames[std::abs(packed) % 100]));
}

} // namespace

int dayOfYear(const QDate& date)
{
    if (!date.isValid())
        return 0;
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    return dayOfYear(year, month, day);
}

int solarToLunar(const QDate& date)
{
    if (!date.isValid())
        return 0;
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    return solarToLunar(year, month, day);
}

QString lunarMonthText(const QDate& date)
{
    QString text;
    if (const int packed = solarToLunar(date))
        appendMonth(text, packed);
    return text;
}

QString lunarYearText(const QDate& date)
{
    QString text;
    if (const int packed = solarToLunar(date))
        appendYear(text, date.year(), date.month(), packed);
    return text;
}

QString lunarDayText(const QDate& date)
{
    QString text;
    if (const int packed = solarToLunar(date))
        appendDay(text, packed);
    return text;
}

QString lunarDateText(const QDate& date)
{
    QString text;
    if (!date.isValid())
        return text;
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    if (const int packed = solarToLunar(year, month, day)) {
        text.reserve(12);
        appendYear(text, year, month, packed);
        appendMonth(text, packed);
        appendDay(text, packed);
    }
    return text;
}

} // namespace LunarCalendar
