#include "DateTexts.h"

#include <QLocale>

QString weekdayText(const QDate& date)
{
    static const char16_t* const names[] = {u"一", u"二", u"三", u"四", u"五", u"六", u"日"};
    const int day = date.dayOfWeek(); // 1 = Monday; 0 for an invalid date
    if (day < 1 || day > 7)
        return {};
    return QStringLiteral("星期") + QString::fromUtf16(names[day - 1]);
}

void initProcessFormats()
{
    // The program formats every date and time itself with the fixed patterns
    // below, so nothing depends on the user's regional settings.
}

QString dateText(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QDate parseDateText(const QString& text)
{
    if (text.size() != 10)
        return {};
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}
