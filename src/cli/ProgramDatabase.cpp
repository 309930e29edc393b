/*
 * Gives the commands their database. readProgramSettings checks that the settings file exists and
 * names a database. openProgramDatabase builds on it, opening read-only through LocalDb or via
 * connect() as the program does. On any failure the reason is written and null returned, and the
 * caller owns the module.
 */
#include "ProgramDatabase.h"

#include "DataModule.h"
#include "LocalDb.h"
#include "UserError.h"

#include <QFileInfo>

namespace Cli {

bool readProgramSettings(DataModule& d, QTextStream& err)
{
    if (!QFileInfo::exists(DataModule::settingsFileName())) {
        err << "quillmesa: the program has not been started here yet (no settings file)\n";
        return false;
    }
    d.readSettings();
    // Settings that exist but name no database count as failure.
    if (d.databaseFile().isEmpty()) {
        err << "quillmesa: 设置文件中没有数据库名\n";
        return false;
    }
    return true;
}

std::unique_ptr<DataModule> openProgramDatabase(DatabaseAccess access, QTextStream& err)
{
    auto d = std::make_unique<DataModule>();
    if (!readProgramSettings(*d, err))
        return nullptr;
    try {
        switch (access) {
        case DatabaseAccess::ReadOnly:
            d->local.open(d->databaseFile(), d->databasePassword, LocalDb::OpenMode::ReadOnly);
            break;
        case DatabaseAccess::AsTheProgram:
            d->connect();
            break;
        }
    } catch (const UserError& e) {
        err << "quillmesa: cannot open the database: " << e.message() << '\n';
        return nullptr;
    }
    return d;
}

} // namespace Cli
