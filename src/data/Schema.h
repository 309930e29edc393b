#pragma once

#include <QString>
#include <QStringList>

class LocalDb;

// The layout of the local database. The file carries its version in the
// engine's user_version; opening an older file migrates it forward in one
// transaction, keeping every row.
namespace Schema {

constexpr int CurrentVersion = 3;

int version(LocalDb& db);
// Creates every table and index in an empty database, with the four work-log
// categories that carry meaning (工作, 生活; 正常上班 and 请假 under 工作).
void create(LocalDb& db);
// Brings a database of an older version up to CurrentVersion; all or nothing.
// A file newer than this program is refused.
void migrate(LocalDb& db);
// Names of the tables, in a fixed order.
const char* const* tableNames();
int tableCount();
// The column names of a table as the file has them, lower-cased, in order;
// empty when there is no such table.
QStringList columnsOf(LocalDb& db, const QString& table);

} // namespace Schema
