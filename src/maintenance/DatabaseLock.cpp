#include "DatabaseLock.h"

#include <QLockFile>

DatabaseLock::DatabaseLock(const QString& databaseFile)
    : m_lock(std::make_unique<QLockFile>(lockFileOf(databaseFile)))
{
    // Only a dead holder makes a lock stale, however long the program has run.
    m_lock->setStaleLockTime(0);
    m_acquired = m_lock->tryLock(0);
}

DatabaseLock::~DatabaseLock() = default;

QString DatabaseLock::lockFileOf(const QString& databaseFile)
{
    return databaseFile + QStringLiteral(".lock");
}
