#pragma once

#include <QStringList>
#include <QTextStream>

// The commands of the command-line companion `quillmesa`. run() takes the
// arguments after the program name and returns the exit code.
namespace Cli {

int run(const QStringList& args, QTextStream& in, QTextStream& out, QTextStream& err);

// "quillmesa info": program home, settings and database file, schema version
// and the row count of every table. Opens the database read-only.
int info(QTextStream& out, QTextStream& err);

} // namespace Cli
