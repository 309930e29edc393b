/*
 * Checks a candidate backup, keeps a safety copy of the current database, then brings the
 * candidate in through a verified copy that is renamed over the database. Nothing touches the
 * database until every check on the candidate has passed and the safety copy exists. The candidate
 * connection stays open from its checks through its online backup.
 */
#include "Restore.h"

#include "DataModule.h"
#include "DatabaseCheck.h"
#include "DatabaseCopy.h"
#include "DatabaseFiles.h"
#include "LocalDb.h"
#include "TimeSource.h"
#include "UserError.h"

#include <QFile>
#include <QFileInfo>

namespace Restore {

namespace {
QString safetyCopyName(const QString& database)
{
    const QFileInfo info(database);
    // baseName stops at the first dot and completeSuffix is everything after it, so "a.b.db"
    // becomes "a-before-restore-<stamp>.b.db", keeping the full suffix last.
    const QString suffix =
        info.completeSuffix().isEmpty() ? QString() : QLatin1Char('.') + info.completeSuffix();
    return info.absolutePath() + QLatin1Char('/') + info.baseName() + QStringLiteral("-before-restore-") +
           TimeSource::now().toString(QStringLiteral("yyyyMMdd-hhmmss")) + suffix;
}

// A verified copy of the current database, or a plain copy of the file when
// it no longer opens (that may be why it is being restored).
QString keepSafetyCopy(const QString& database, const QString& key)
{
    if (!QFileInfo::exists(database))
        return {};
    const QString safety = safetyCopyName(database);
    try {
        LocalDb current;
        current.open(database, key, LocalDb::OpenMode::ExistingReadWrite);
        const DatabaseCheck::TableCounts counts = DatabaseCopy::onlineBackup(current, safety, key);
        DatabaseCheck::verifyCopy(safety, key, counts);
        return safety;
    } catch (const UserError&) {
        DatabaseFiles::removeWithCompanions(safety);
    }
    QFile current(database);
    if (!current.copy(safety))
        throw UserError(QStringLiteral("当前数据库的安全副本无法保存:") + current.errorString());
    DatabaseFiles::syncFile(safety);
    return safety;
}
} // namespace

QString restore(const QString& file)
{
    DataModule settings;
    settings.readSettings();
    const QString database = settings.databaseFile();
    const QString key = settings.databasePassword;
    if (database.isEmpty())
        throw UserError(QStringLiteral("设置文件中没有数据库名"));
    if (!QFileInfo(file).isFile())
        throw UserError(QStringLiteral("文件不存在:") + file);
    // Canonical paths catch the same file reached through another name or a symlink.
    if (QFileInfo(file).canonicalFilePath() == QFileInfo(database).canonicalFilePath())
        throw UserError(QStringLiteral("不能用数据库自身恢复"));

    LocalDb candidate;
    try {
        // Opening with the current key means the restored database will open with the settings
        // file as it stands.
        candidate.open(file, key, LocalDb::OpenMode::ReadOnly);
    } catch (const UserError& e) {
        throw UserError(QStringLiteral("该文件无法用当前数据库密码打开:") + e.message());
    }
    QStringList problems = DatabaseCheck::integrityProblems(candidate);
    if (!problems.isEmpty())
        throw UserError(QStringLiteral("该文件完整性检查未通过:") + problems.first());
    problems = DatabaseCheck::shapeProblems(candidate);
    if (!problems.isEmpty())
        throw UserError(QStringLiteral("该文件不是本程序的数据库:") + problems.join(QStringLiteral("; ")));

    const QString safety = keepSafetyCopy(database, key);
    const QString incoming = database + QStringLiteral(".restore");
    try {
        const DatabaseCheck::TableCounts counts = DatabaseCopy::onlineBackup(candidate, incoming, key);
        candidate.close();
        DatabaseCheck::verifyCopy(incoming, key, counts);
        if (QFileInfo::exists(database))
            QFile::setPermissions(incoming, QFile::permissions(database));
        // Removed so that a rollback journal left beside the old file is not applied to the
        // restored one.
        QFile::remove(DatabaseFiles::journalOf(database));
        DatabaseFiles::replace(incoming, database);
    } catch (...) {
        DatabaseFiles::removeWithCompanions(incoming);
        throw;
    }
    return safety;
}

} // namespace Restore
