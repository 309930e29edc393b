#pragma once

#include <QDate>
#include <QList>
#include <QString>

// Which dated backup copies to keep: the newest copy of each of the last
// `daily` days that have one, of the last `weekly` weeks and of the last
// `monthly` months; the newest copy is always kept.
struct BackupRetention
{
    int daily = 7;
    int weekly = 4;
    int monthly = 12;

    // From the program settings file, each count 0..1000; missing or bad values give the defaults.
    static BackupRetention fromSettings();

    // The days (one copy per day) to keep out of `days`.
    QList<QDate> keep(QList<QDate> days) const;
};
