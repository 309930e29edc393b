#pragma once

#include <QDate>
#include <QString>

// The weekly compaction and backup when the program closes, and the date of
// the last backup ("backupdate" in the program settings file) it is measured from.
namespace WeeklyMaintenance {

// Due when the stored date is seven or more days away from today, in either
// direction. A stored value that is not a date "yyyy-MM-dd" is due too (and is
// then rewritten), so that it never stops the program from closing.
bool isDue(const QString& storedDate, const QDate& today);

// "backupdate", with today's date as the default.
QString readLastBackupDate(const QDate& today);
// Raises UserError when the settings file cannot be written.
void writeLastBackupDate(const QDate& day);

} // namespace WeeklyMaintenance
