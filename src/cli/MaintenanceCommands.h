#pragma once

#include <QStringList>
#include <QTextStream>

// The companion's database maintenance commands, for scripts and cron. Each
// returns the exit code: 0 done, 1 refused or failed (the reason on the error
// stream), 2 wrong use.
namespace Cli {

// backup [DIR]: the configured backup folder when DIR is left out.
int backup(const QStringList& args, QTextStream& out, QTextStream& err);
int compact(QTextStream& out, QTextStream& err);
// Integrity and shape of the database; 1 when damaged.
int check(QTextStream& out, QTextStream& err);
int restore(const QStringList& args, QTextStream& out, QTextStream& err);
// Asks twice on a terminal; otherwise reads one line from `in`.
int setDatabasePassword(QTextStream& in, QTextStream& out, QTextStream& err);

} // namespace Cli
