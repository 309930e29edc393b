#pragma once

#include <QStringList>
#include <QTextStream>

class LocalDb;

namespace Cli {

// "config": prints the system parameters, one "key=value" a line, the
// password never. "config KEY=VALUE ...": sets them (flag, department, group,
// server, port, kind, database, user, days, autosync, tls, password;
// "password=-" reads it from standard input). An unknown key or a bad value
// (also a SQL Server value FreeTDS cannot carry) changes nothing and returns 2.
int runConfig(const QStringList& args, LocalDb& db, QTextStream& in, QTextStream& out, QTextStream& err);

// "sync": one synchronisation run; prints how many days were sent. Not 0
// when the server could not be reached or refused a day.
int runSync(LocalDb& db, QTextStream& out, QTextStream& err);

// "server-setup --kind postgresql|sqlserver": prints the SQL that creates the
// shared table and a login limited to reading, adding and changing its rows.
// Needs no database; a missing or unknown kind returns 2.
int runServerSetup(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace Cli
