#pragma once

#include "SystemConfig.h"

#include <optional>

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
    // Writes every parameter into the row (created when missing); the
    // password is stored scrambled, an empty one too. The "加密连接" choice
    // lives in the program settings file beside the database's own settings.
    void save(const SystemConfig& c);

    static QString kindName(RemoteConnection::ServerKind kind);
    // "sqlserver" or "postgresql"; anything else is nullopt.
    static std::optional<RemoteConnection::ServerKind> kindFromName(const QString& name);

private:
    LocalDb& m_db;
};
