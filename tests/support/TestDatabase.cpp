/*
 * Connects the database, installs it as dm, and undoes both on destruction.
 */
#include "TestDatabase.h"

TestDatabase::TestDatabase()
{
    DataModule::ensureFirstRun();
    data.connect();
    dm = &data;
}

TestDatabase::~TestDatabase()
{
    if (dm == &data)
        dm = nullptr;
    data.disconnect();
}
