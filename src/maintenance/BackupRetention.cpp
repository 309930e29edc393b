/*
 * Reads the three retention counts from the program settings and decides which backup days
 * survive. The days are sorted newest first and deduplicated, and the newest day is kept outright.
 * Then passes per day, per ISO week and per month each keep the newest day of up to their count of
 * distinct periods.
 */
#include "BackupRetention.h"

#include "DataModule.h"
#include "IniFile.h"

#include <QSet>
#include <algorithm>

namespace {
// Program settings file, section "database".
const QString KeepDailyKey = QStringLiteral("backupKeepDaily");
const QString KeepWeeklyKey = QStringLiteral("backupKeepWeekly");
const QString KeepMonthlyKey = QStringLiteral("backupKeepMonthly");
} // namespace

BackupRetention BackupRetention::fromSettings()
{
    BackupRetention r;
    IniFile ini(DataModule::settingsFileName());
    const QString section = DataModule::settingsSection();
    // The current default is passed as the fallback. qBound then clamps, so -5 becomes 0 and 5000
    // becomes 1000.
    r.daily = qBound(0, ini.readInteger(section, KeepDailyKey, r.daily), 1000);
    r.weekly = qBound(0, ini.readInteger(section, KeepWeeklyKey, r.weekly), 1000);
    r.monthly = qBound(0, ini.readInteger(section, KeepMonthlyKey, r.monthly), 1000);
    return r;
}

QList<QDate> BackupRetention::keep(QList<QDate> days) const
{
    std::sort(days.begin(), days.end(), std::greater<>());
    // std::unique only drops adjacent repeats, which is why the sort comes first.
    days.erase(std::unique(days.begin(), days.end()), days.end());
    QSet<QDate> kept;
    if (!days.isEmpty())
        kept.insert(days.first());
    // Walks from the newest day; the first day met in a period is its newest.
    auto keepPerPeriod = [&](int count, auto periodOf) {
        QSet<qint64> periods;
        for (const QDate& d : days) {
            // A count of 0 keeps nothing in that pass; the newest day is still kept by the insert
            // above.
            if (periods.size() >= count)
                break;
            // Example: with days 12-13, 12-10 and 11-30, daily 2 keeps 12-13 and 12-10, while
            // monthly 2 keeps 12-13 and 11-30.
            const qint64 p = periodOf(d);
            if (!periods.contains(p)) {
                periods.insert(p);
                kept.insert(d);
            }
        }
    };
    keepPerPeriod(daily, [](const QDate& d) { return d.toJulianDay(); });
    keepPerPeriod(weekly, [](const QDate& d) {
        int year = 0;
        const int week = d.weekNumber(&year);
        // The ISO week-year is used, so 2027-01-01 gets key 202653 and shares a week with the end
        // of December 2026.
        return qint64(year) * 100 + week;
    });
    keepPerPeriod(monthly, [](const QDate& d) { return qint64(d.year()) * 100 + d.month(); });
    QList<QDate> out;
    // The result stays newest first, with each kept day once.
    for (const QDate& d : days)
        if (kept.contains(d))
            out << d;
    return out;
}
