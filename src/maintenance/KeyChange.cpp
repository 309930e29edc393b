#include "KeyChange.h"

#include "DataModule.h"
#include "DatabaseCheck.h"
#include "DatabaseCopy.h"
#include "DatabaseFiles.h"
#include "IniFile.h"
#include "LocalDb.h"
#include "Scramble.h"
#include "UserError.h"

#include <QFile>

namespace KeyChange {

void change(const QString& newPasswordIn)
{
    // The settings file keeps the password trimmed, so that is the key.
    const QString newKey = newPasswordIn.trimmed();
    const QString stored = newKey.isEmpty() ? QString() : scrambleIniPassword(newKey);
    if (!newKey.isEmpty() && unscrambleIniPassword(stored) != newKey)
        throw UserError(QStringLiteral("该密码无法保存在设置文件中"));

    DataModule settings;
    settings.readSettings();
    const QString database = settings.databaseFile();
    if (database.isEmpty())
        throw UserError(QStringLiteral("设置文件中没有数据库名"));
    const QString pending = DataModule::pendingKeyChangeFile(database);
    DatabaseFiles::removeWithCompanions(pending);
    try {
        DatabaseCheck::TableCounts counts;
        {
            LocalDb source;
            source.open(database, settings.databasePassword, LocalDb::OpenMode::ExistingReadWrite);
            counts = DatabaseCheck::tableCounts(source);
            DatabaseCopy::compactedCopy(source, pending, newKey);
        }
        DatabaseCheck::verifyCopy(pending, newKey, counts);
        QFile::setPermissions(pending, QFile::permissions(database));
        // From here on the settings file points at the pending copy.
        IniFile ini(DataModule::settingsFileName());
        ini.writeString(DataModule::settingsSection(), DataModule::passwordKey(), stored);
        if (!ini.save())
            throw UserError(QStringLiteral("设置文件写入失败:") + ini.path());
    } catch (...) {
        DatabaseFiles::removeWithCompanions(pending);
        throw;
    }
    // A journal beside the old file must not be applied to the new one.
    QFile::remove(DatabaseFiles::journalOf(database));
    DatabaseFiles::replace(pending, database);
}

} // namespace KeyChange
