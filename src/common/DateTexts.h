#pragma once

// The program's date and time texts: dates "yyyy-MM-dd", times "hh:mm:ss",
// weekdays "星期一" .. "星期日".

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// "星期一" .. "星期日"
QString weekdayText(const QDate& date);

// Fixes the formats once at start-up: dates "yyyy-MM-dd", times "hh:mm:ss".
void initProcessFormats();
QString dateText(const QDate& d);         // "yyyy-MM-dd"
QDate parseDateText(const QString& text); // invalid QDate unless exactly yyyy-MM-dd
