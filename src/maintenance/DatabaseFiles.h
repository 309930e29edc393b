#pragma once

#include <QString>

// File steps that keep a database whole across a crash: data forced to disk
// before a rename, the rename itself atomic, the folder entry forced after it.
// Failures raise UserError with the system's text.
namespace DatabaseFiles {

void syncFile(const QString& path);
void syncFolderOf(const QString& path);
// rename(2) over an existing file (atomic on one file system), then the folder synced.
void replace(const QString& from, const QString& to);
// The engine's rollback journal of a database file.
QString journalOf(const QString& path);
// The file and the engine's companions beside it (rollback journal, WAL files).
void removeWithCompanions(const QString& path);
// The system's text for the last failure (errno).
QString systemError();

} // namespace DatabaseFiles
