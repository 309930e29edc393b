#pragma once

#include <QString>
#include <memory>

class QLockFile;

// "This database is in use": a lock file beside the database, held by the
// program for its whole run and by the commands that replace the file
// (compaction, restore, re-keying from the command line), so that none of
// them swaps the file under a program that has it open. The lock of a
// process that died is taken over.
class DatabaseLock
{
public:
    explicit DatabaseLock(const QString& databaseFile);
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

    bool acquired() const { return m_acquired; }
    static QString lockFileOf(const QString& databaseFile);

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_acquired = false;
};
