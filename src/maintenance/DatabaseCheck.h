#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class LocalDb;

// What "the copy is good" means: it opens with the key, the engine's integrity
// check passes and every table holds as many rows as in the source.
namespace DatabaseCheck {

// Rows of every table of the file (the engine's own sequence table included).
using TableCounts = QMap<QString, qint64>;
TableCounts tableCounts(LocalDb& db);

// The engine's integrity check; empty when it passes.
QStringList integrityProblems(LocalDb& db);
// A file shaped like another program's database, or by a newer version of this
// one: a schema version above this program's, missing tables or columns.
QStringList shapeProblems(LocalDb& db);

// Opens `path` read-only with `key` and raises UserError (in Chinese, with the
// engine's text) when it fails the integrity check or a table's row count
// differs from `expected`.
void verifyCopy(const QString& path, const QString& key, const TableCounts& expected);

} // namespace DatabaseCheck
