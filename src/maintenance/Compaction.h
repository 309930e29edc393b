#pragma once

#include <QString>

// Compaction of the database file: a stale "New" + name is removed, a
// compacted copy with the same key is written to "New" + name, verified (it
// opens with the key, passes the integrity check, every table has as many
// rows), and only then renamed over the database, so that the database's name
// always holds one whole file, the old or the new. The database must not be
// open elsewhere while this runs. Raises UserError with the reason.
namespace Compaction {

QString temporaryFileOf(const QString& databaseFile);
void compact(const QString& databaseFile, const QString& key);

} // namespace Compaction
