#pragma once

#include "BackupRetention.h"

#include <QDate>
#include <QString>
#include <QStringList>

class LocalDb;

// The database backup: into the chosen folder under the database's own name,
// and beside it a dated copy per day ("Quillmesa-2026-12-13.db"), rotated by a
// BackupRetention. The copy is the engine's online backup into a temporary
// file in the backup folder, verified like a compacted copy, and only then
// renamed to its names; a failed or unverifiable copy never replaces or
// deletes an older one.
namespace Backup {

enum class Refusal { None, NoFolder, SameAsProgramFolder, FolderMissing };

// The checks before a backup, in this order: no folder chosen; the program
// folder itself (after resolving symbolic links, in any letter case); a
// folder that does not exist (or is not a folder).
Refusal checkFolder(const QString& folder, const QString& programDir);
QString refusalMessage(Refusal refusal);

// folder + "/" when it does not end in one.
QString withTrailingSlash(const QString& folder);
QString datedFileName(const QString& databaseName, const QDate& day);

struct Result
{
    QString file;        // folder + database name
    QString datedFile;   // the dated copy
    QStringList removed; // dated copies rotated out
};

// Raises UserError with the reason when the copy cannot be made or verified.
Result run(LocalDb& source, const QString& key, const QString& folder, const QString& databaseName,
           const QDate& today, const BackupRetention& retention);

} // namespace Backup
