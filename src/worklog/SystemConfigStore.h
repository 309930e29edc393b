#pragma once

#include "SystemConfig.h"

class LocalDb;

// The one row of system parameters in the local database.
class SystemConfigStore
{
public:
    explicit SystemConfigStore(LocalDb& db) : m_db(db) {}

    // Creates the row (user flag "kqt", days 1) when the table is empty, then
    // reads it. A stored remote password that cannot be unscrambled is reported
    // in *warning and read as empty, so the rest of the start-up still runs.
    SystemConfig ensure(QString* warning = nullptr);

private:
    LocalDb& m_db;
};
