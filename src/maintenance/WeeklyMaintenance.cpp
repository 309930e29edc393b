/*
 * Keeps the last backup date in the settings file and decides from it whether the weekly run is
 * due; the stored text is parsed as "yyyy-MM-dd".
 */
#include "WeeklyMaintenance.h"

#include "DataModule.h"
#include "DateTexts.h"
#include "IniFile.h"
#include "UserError.h"

namespace WeeklyMaintenance {

namespace {
const QString LastBackupDateKey = QStringLiteral("backupdate");
constexpr int IntervalDays = 7;
} // namespace

bool isDue(const QString& storedDate, const QDate& today)
{
    const QDate last = QDate::fromString(storedDate.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!last.isValid())
        return true;
    return qAbs(last.daysTo(today)) >= IntervalDays;
}

QString readLastBackupDate(const QDate& today)
{
    IniFile ini(DataModule::settingsFileName());
    // With no stored date, today is returned, so a fresh settings file is not due until a week has
    // passed.
    return ini.readString(DataModule::settingsSection(), LastBackupDateKey, dateText(today));
}

void writeLastBackupDate(const QDate& day)
{
    IniFile ini(DataModule::settingsFileName());
    ini.writeString(DataModule::settingsSection(), LastBackupDateKey, dateText(day));
    if (!ini.save())
        throw UserError(QStringLiteral("设置文件写入失败:") + ini.path());
}

} // namespace WeeklyMaintenance
