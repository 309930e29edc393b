#pragma once

#include <QStringList>
#include <QTextStream>

class LocalDb;

namespace Cli {

// "config": prints the system parameters, one "key=value" a line, the
// password never. "config KEY=VALUE ...": sets them (flag, department, group,
// server, port, kind, database, user, days, autosync, tls, password;
// "password=-" reads it from standard input). An unknown key or a bad value (a
// flag, department or group too long for the team server's columns, a SQL
// Server value FreeTDS cannot carry) changes nothing and returns 2.
int runConfig(const QStringList& args, LocalDb& db, QTextStream& in, QTextStream& out, QTextStream& err);

// "sync": one synchronisation run; prints how many days were sent. Not 0,
// with one line naming the cause (the driver's text indented below it), when
// the flag is not the user's own yet, the server could not be reached,
// refused a day, or stopped answering (abandoned after
// WorkLogSync::stallLimitSeconds without progress).
int runSync(LocalDb& db, QTextStream& out, QTextStream& err);

// "server-setup --kind postgresql|sqlserver": prints the SQL that creates the
// shared table and a login limited to reading, adding and changing its rows.
// Needs no database; a missing or unknown kind returns 2.
int runServerSetup(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace Cli
