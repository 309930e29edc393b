#pragma once

#include "DatabaseCheck.h"

#include <QString>

class LocalDb;

// Two ways of copying an open database into a new file.
namespace DatabaseCopy {

// The engine's online backup: page by page, consistent even while the same
// connection writes (the copy follows the writes). The target is created with
// the source's key and forced to disk. Returns the source's row counts taken
// at the moment the copy completed, for the verification.
DatabaseCheck::TableCounts onlineBackup(LocalDb& source, const QString& target, const QString& key);

// A compacted copy (rows rewritten into fresh pages), encrypted with `key`
// (empty: a plain file); forced to disk.
void compactedCopy(LocalDb& source, const QString& target, const QString& key);

} // namespace DatabaseCopy
