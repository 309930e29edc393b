#pragma once

#include <QTextStream>
#include <memory>

class DataModule;

// How the companion's commands reach the program's database: through the
// settings file of the program home, as the program does.
namespace Cli {

// Reads the settings file into d. False, with the reason written to err, when
// the program has not been started in this home (no settings file) or the
// file names no database.
bool readProgramSettings(DataModule& d, QTextStream& err);

enum class DatabaseAccess {
    ReadOnly,
    // Connected as the program connects: a key change left half done is
    // finished and the schema brought up to date.
    AsTheProgram,
};

// The settings read and the database opened as `local` of the returned data
// module; nullptr, with the reason written to err, when either fails.
std::unique_ptr<DataModule> openProgramDatabase(DatabaseAccess access, QTextStream& err);

} // namespace Cli
