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
QString dateText(const QDate& d);          // "yyyy-MM-dd"
QString timeText(const QTime& t);          // "hh:mm:ss"
QString dateTimeText(const QDateTime& dt); // "yyyy-MM-dd hh:mm:ss"
QDate parseDateText(const QString& text);  // invalid QDate unless exactly yyyy-MM-dd
