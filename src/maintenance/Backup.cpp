/*
 * Backs up an open database into a chosen folder. The engine's online backup goes into a ".part"
 * file in the target folder, is verified against the source's row counts, gets a second dated name
 * by hard link or by copy, and is then moved into place, dated name first. Any failure up to that
 * point removes both temporaries and rethrows. After success, the dated copies in the folder that
 * match the database's name pattern are rotated by the retention policy, and each deleted path is
 * listed in the result.
 */
#include "Backup.h"

#include "DatabaseCopy.h"
#include "DatabaseFiles.h"
#include "LocalDb.h"
#include "UserError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <unistd.h>

namespace Backup {

namespace {
constexpr char TemporarySuffix[] = ".part";

QString canonicalFolder(const QString& folder)
{
    const QString c = QFileInfo(folder).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, and then the empty string is
    // returned so that checkFolder skips the resolved comparison.
    return c.isEmpty() ? QString() : withTrailingSlash(c);
}

void removeQuietly(const QString& file)
{
    DatabaseFiles::removeWithCompanions(file);
}

// The dated copies of this database in the folder, by day.
QMap<QDate, QString> datedCopies(const QString& folder, const QString& databaseName)
{
    const QFileInfo name(databaseName);
    // completeSuffix takes everything after the first dot: "Quillmesa.db" gives base "Quillmesa"
    // and suffix ".db", while a name without a dot gives no suffix.
    const QString suffix =
        name.completeSuffix().isEmpty() ? QString() : QLatin1Char('.') + name.completeSuffix();
    // Both parts are escaped so dots match literally, and the anchors stop
    // "Quillmesa-2026-12-13.db.part" from matching.
    const QRegularExpression pattern(QLatin1Char('^') + QRegularExpression::escape(name.baseName()) +
                                     QStringLiteral("-(\\d{4}-\\d{2}-\\d{2})") +
                                     QRegularExpression::escape(suffix) + QLatin1Char('$'));
    QMap<QDate, QString> out;
    const QStringList entries = QDir(folder).entryList(QDir::Files);
    for (const QString& entry : entries) {
        const QRegularExpressionMatch m = pattern.match(entry);
        if (!m.hasMatch())
            continue;
        // The regex accepts "2026-13-01", but the parse rejects it, so such a file is never
        // rotated.
        const QDate day = QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd"));
        if (day.isValid())
            out.insert(day, folder + entry);
    }
    return out;
}
} // namespace

QString withTrailingSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

Refusal checkFolder(const QString& folderIn, const QString& programDir)
{
    const QString folder = folderIn.trimmed();
    if (folder.isEmpty())
        return Refusal::NoFolder;
    const QString asWritten = withTrailingSlash(folder);
    const QString resolved = canonicalFolder(folder);
    // The path as written and the resolved path are both compared, ignoring case. For example,
    // "/opt/app" against a program folder of "/opt/app/" is refused by the first test, and a
    // symbolic link to the program folder by the second.
    if (asWritten.compare(withTrailingSlash(programDir), Qt::CaseInsensitive) == 0 ||
        (!resolved.isEmpty() && resolved.compare(canonicalFolder(programDir), Qt::CaseInsensitive) == 0))
        return Refusal::SameAsProgramFolder;
    // This comes after the sameness test, so the program folder is reported as such even in an
    // unusual state.
    if (!QFileInfo(folder).isDir())
        return Refusal::FolderMissing;
    return Refusal::None;
}

QString refusalMessage(Refusal refusal)
{
    switch (refusal) {
    case Refusal::None:
        return {};
    case Refusal::NoFolder:
        return QStringLiteral("请先设置备份路径!");
    case Refusal::SameAsProgramFolder:
        return QStringLiteral("备份路径不能和当前路径相同!");
    case Refusal::FolderMissing:
        return QStringLiteral("备份路径不存在,备份失败!");
    }
    // Reached only for a value outside the enumerators.
    return {};
}

QString datedFileName(const QString& databaseName, const QDate& day)
{
    const QFileInfo name(databaseName);
    const QString suffix =
        name.completeSuffix().isEmpty() ? QString() : QLatin1Char('.') + name.completeSuffix();
    // For "Quillmesa.db" on 2026-12-13 this gives "Quillmesa-2026-12-13.db", the form datedCopies
    // matches.
    return name.baseName() + QLatin1Char('-') + day.toString(QStringLiteral("yyyy-MM-dd")) + suffix;
}

Result run(LocalDb& source, const QString& key, const QString& folderIn, const QString& databaseName,
           const QDate& today, const BackupRetention& retention)
{
    const QString folder = withTrailingSlash(folderIn);
    Result result;
    result.file = folder + databaseName;
    result.datedFile = folder + datedFileName(databaseName, today);
    // The temporaries sit in the target folder itself, beside the names they will replace.
    const QString temporary = result.file + QLatin1String(TemporarySuffix);
    const QString datedTemporary = result.datedFile + QLatin1String(TemporarySuffix);
    try {
        const DatabaseCheck::TableCounts counts = DatabaseCopy::onlineBackup(source, temporary, key);
        DatabaseCheck::verifyCopy(temporary, key, counts);
        // The dated copy first: when it cannot be made, nothing is replaced. A
        // second name for the verified file costs nothing; where the file
        // system has no hard links, a copy.
        QFile::remove(datedTemporary);
        // link() fails when the new name exists, hence the removal just above. Any link failure,
        // not only a missing hard-link feature, falls back to a byte copy, which is synced before
        // the rename.
        if (::link(QFile::encodeName(temporary).constData(), QFile::encodeName(datedTemporary).constData()) !=
            0) {
            QFile copy(temporary);
            if (!copy.copy(datedTemporary))
                throw UserError(datedTemporary + QStringLiteral(": ") + copy.errorString());
            DatabaseFiles::syncFile(datedTemporary);
        }
        DatabaseFiles::replace(datedTemporary, result.datedFile);
        DatabaseFiles::replace(temporary, result.file);
    } catch (...) {
        // The engine-written temporary is removed with its companion files; the dated one, made by
        // link or copy, is removed on its own.
        removeQuietly(temporary);
        QFile::remove(datedTemporary);
        throw;
    }
    // Rotation runs only after both names are in place. The folder is listed afresh, so today's
    // dated copy is among the candidates.
    const QMap<QDate, QString> copies = datedCopies(folder, databaseName);
    const QList<QDate> kept = retention.keep(copies.keys());
    for (auto it = copies.begin(); it != copies.end(); ++it) {
        // A file that cannot be removed is passed over silently; only successful removals are
        // reported.
        if (!kept.contains(it.key()) && QFile::remove(it.value()))
            result.removed << it.value();
    }
    return result;
}

} // namespace Backup
