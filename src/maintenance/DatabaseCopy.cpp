#include "DatabaseCopy.h"

#include "DatabaseFiles.h"
#include "LocalDb.h"
#include "UserError.h"

#include <QFile>
#include <QThread>

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

namespace DatabaseCopy {

namespace {
// Pages per step: each step holds the source connection for a few
// milliseconds only, so the window's own reads wait no longer than that.
constexpr int PagesPerStep = 1024;

// Holds the connection's own lock (recursive) so that no other thread writes
// between the last page copied and the row counts.
class ConnectionLock
{
public:
    explicit ConnectionLock(sqlite3* db) : m_mutex(sqlite3_db_mutex(db)) { sqlite3_mutex_enter(m_mutex); }
    ~ConnectionLock() { sqlite3_mutex_leave(m_mutex); }
    ConnectionLock(const ConnectionLock&) = delete;
    ConnectionLock& operator=(const ConnectionLock&) = delete;

private:
    sqlite3_mutex* m_mutex;
};
} // namespace

DatabaseCheck::TableCounts onlineBackup(LocalDb& source, const QString& target, const QString& key)
{
    if (!source.isOpen())
        throw UserError(QStringLiteral("数据库未连接!"));
    DatabaseFiles::removeWithCompanions(target);
    DatabaseCheck::TableCounts counts;
    {
        LocalDb copy;
        copy.open(target, key, LocalDb::OpenMode::CreateIfMissing);
        sqlite3_backup* backup = sqlite3_backup_init(copy.handle(), "main", source.handle(), "main");
        if (!backup)
            throw UserError(copy.lastError());
        int rc = SQLITE_OK;
        for (;;) {
            ConnectionLock lock(source.handle());
            rc = sqlite3_backup_step(backup, PagesPerStep);
            if (rc == SQLITE_DONE) {
                try {
                    counts = DatabaseCheck::tableCounts(source);
                } catch (...) {
                    sqlite3_backup_finish(backup);
                    throw;
                }
                break;
            }
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
                // Another program holds the file for a moment: try again shortly.
                QThread::msleep(20);
                continue;
            }
            if (rc != SQLITE_OK)
                break;
        }
        const int finished = sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE)
            throw UserError(QString::fromUtf8(sqlite3_errstr(rc)));
        if (finished != SQLITE_OK)
            throw UserError(QString::fromUtf8(sqlite3_errstr(finished)));
    }
    DatabaseFiles::syncFile(target);
    return counts;
}

void compactedCopy(LocalDb& source, const QString& target, const QString& key)
{
    DatabaseFiles::removeWithCompanions(target);
    // The source may be opened without the right to create files, which an
    // attached database inherits: an empty file is an empty database.
    {
        QFile empty(target);
        if (!empty.open(QIODevice::WriteOnly))
            throw UserError(target + QStringLiteral(": ") + empty.errorString());
    }
    source.exec(QStringLiteral("attach database ? as compacted key ?"), {target, key});
    try {
        source.exec(QStringLiteral("select sqlcipher_export('compacted')"));
    } catch (...) {
        try {
            source.execScript(QStringLiteral("detach database compacted"));
        } catch (const UserError&) {
        }
        DatabaseFiles::removeWithCompanions(target);
        throw;
    }
    source.execScript(QStringLiteral("detach database compacted"));
    DatabaseFiles::syncFile(target);
}

} // namespace DatabaseCopy
