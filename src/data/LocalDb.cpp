/*
 * Wraps one SQLCipher SQLite connection. LocalDb opens it, keys it and runs SQL; Statement
 * prepares, binds, steps and reads one query on it; Transaction scopes a begin and commit or a
 * nested savepoint. Every engine failure becomes a UserError carrying the engine's text. Statement
 * and Transaction keep a reference to their LocalDb, so the connection must outlive them.
 */
#include "LocalDb.h"

#include "UserError.h"

#include <QAtomicInt>
#include <QFileInfo>

// Must come before the include so that the header declares sqlite3_key.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

namespace {
// Functions of the organiser's SQL dialect that SQLite lacks under these names.
void lenFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // A NULL argument gives NULL, as SQL's length does.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // Characters, not bytes: count UTF-8 lead bytes.
    const auto* text = sqlite3_value_text(argv[0]);
    const int bytes = sqlite3_value_bytes(argv[0]);
    sqlite3_int64 n = 0;
    // Continuation bytes have the top bits 10. For "aé" (0x61 0xC3 0xA9), 0xA9 is skipped and the
    // result is 2.
    for (int i = 0; i < bytes; ++i)
        if ((text[i] & 0xC0) != 0x80)
            ++n;
    sqlite3_result_int64(ctx, n);
}

// With a handle, the message is the connection's detailed one; without one, it is the generic text
// for the code.
QString engineMessage(sqlite3* db, int rc)
{
    if (db)
        return QString::fromUtf8(sqlite3_errmsg(db));
    return QString::fromUtf8(sqlite3_errstr(rc));
}
} // namespace

LocalDb::~LocalDb()
{
    close();
}

void LocalDb::raise(int rc) const
{
    throw UserError(engineMessage(m_db, rc));
}

void LocalDb::open(const QString& path, const QString& key, OpenMode mode)
{
    // Opening always replaces any earlier connection.
    close();
    int flags = SQLITE_OPEN_FULLMUTEX;
    switch (mode) {
    case OpenMode::ExistingReadWrite:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case OpenMode::CreateIfMissing:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    case OpenMode::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    }
    // A folder, or a path the engine would treat as a URI or temporary
    // database, is not a database file.
    if (path.isEmpty() || QFileInfo(path).isDir())
        throw UserError(QString::fromUtf8(sqlite3_errstr(SQLITE_CANTOPEN)));

    sqlite3* db = nullptr;
    const QByteArray name = path.toUtf8();
    // The engine may hand back a handle even when opening fails, so the message is read from it
    // before it is closed.
    int rc = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = engineMessage(db, rc);
        sqlite3_close(db);
        throw UserError(msg);
    }
    m_db = db;
    m_path = path;
    // Another program writing the file holds it for a moment: wait for it,
    // from the first read on (the key check below reads).
    sqlite3_busy_timeout(m_db, 2000);
    try {
        if (!key.isEmpty()) {
            const QByteArray k = key.toUtf8();
            // The key must be set before the first read of the file.
            rc = sqlite3_key(m_db, k.constData(), int(k.size()));
            if (rc != SQLITE_OK)
                raise(rc);
        }
        // The key is only checked when the first page is read.
        exec(QStringLiteral("select count(*) from sqlite_master"));
        // A file that could only be opened read-only, for example because of its permissions, is
        // refused here rather than failing at the first write.
        if (mode == OpenMode::ExistingReadWrite && sqlite3_db_readonly(m_db, "main") == 1)
            throw UserError(QString::fromUtf8(sqlite3_errstr(SQLITE_READONLY)));
        // A page cache that holds the larger books whole, so searches over them
        // do not read the file again each time.
        exec(QStringLiteral("pragma cache_size = -32000"));
        // Registered on each connection as it opens; deterministic lets the engine treat equal
        // inputs as giving equal results.
        sqlite3_create_function(m_db, "len", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, lenFunction,
                                nullptr, nullptr);
        exec(QStringLiteral("pragma foreign_keys = off"));
    } catch (...) {
        // Any failure after m_db is set closes it again, so a half-opened connection never
        // remains.
        close();
        throw;
    }
}

void LocalDb::close()
{
    if (m_db) {
        // close_v2 puts off the real close until statements that are still alive are finalised.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_path.clear();
}

// Steps through every row and discards them, for statements run only for their effect.
void LocalDb::exec(const QString& sql, const QVariantList& params)
{
    Statement st(*this, sql);
    st.bindAll(params);
    while (st.step()) {
    }
}

// Runs text that may hold several statements separated by semicolons, with no parameters.
void LocalDb::execScript(const QString& sql)
{
    if (!m_db)
        throw UserError(QString::fromUtf8(sqlite3_errstr(SQLITE_MISUSE)));
    char* err = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString msg = err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(err);
        throw UserError(msg);
    }
}

// Returns the first column of the first row, or an invalid QVariant when there is no row.
QVariant LocalDb::scalar(const QString& sql, const QVariantList& params)
{
    Statement st(*this, sql);
    st.bindAll(params);
    if (!st.step())
        return {};
    return st.value(0);
}

int LocalDb::changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}

qint64 LocalDb::lastInsertRowId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

bool LocalDb::inTransaction() const
{
    // Autocommit off means a transaction or savepoint is open.
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

QString LocalDb::lastError() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
}

// ---- Statement --------------------------------------------------------------

Statement::Statement(LocalDb& db, const QString& sql) : m_db(db)
{
    if (!db.m_db)
        throw UserError(QStringLiteral("数据库未连接"));
    const QByteArray text = sql.toUtf8();
    // Only the first statement in sql is prepared; any text after it is not run.
    const int rc = sqlite3_prepare_v2(db.m_db, text.constData(), int(text.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        db.raise(rc);
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::bind(int index, const QVariant& v)
{
    int rc = SQLITE_OK;
    // Invalid and null variants both bind SQL NULL.
    if (v.isNull() || !v.isValid()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (v.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(m_stmt, index, v.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            rc = sqlite3_bind_int64(m_stmt, index, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc =
                sqlite3_bind_blob64(m_stmt, index, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            // Strings and every other type are bound as the UTF-8 text of toString.
            const QByteArray s = v.toString().toUtf8();
            rc = sqlite3_bind_text64(m_stmt, index, s.constData(), sqlite3_uint64(s.size()), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        m_db.raise(rc);
}

void Statement::bindAll(const QVariantList& values)
{
    // The count must match exactly: "a=? and b=?" needs two values.
    if (values.size() != sqlite3_bind_parameter_count(m_stmt))
        throw UserError(QStringLiteral("bind parameter count mismatch: %1 given, %2 expected")
                            .arg(values.size())
                            .arg(sqlite3_bind_parameter_count(m_stmt)));
    // Engine parameter indexes start at 1.
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values[i]);
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const QString msg = engineMessage(m_db.m_db, rc);
    // The message is read before the reset, so the statement can be run again after the error.
    sqlite3_reset(m_stmt);
    throw UserError(msg);
}

void Statement::reset()
{
    // Clearing the bindings means the next run starts with every parameter NULL.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int i) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, i));
}

QVariant Statement::value(int i) const
{
    // Follows the storage class of this row's value, not the declared column type.
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, i));
    case SQLITE_TEXT: {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
        return QVariant(QString::fromUtf8(t, sqlite3_column_bytes(m_stmt, i)));
    }
    case SQLITE_BLOB: {
        const auto* b = static_cast<const char*>(sqlite3_column_blob(m_stmt, i));
        return QVariant(QByteArray(b, sqlite3_column_bytes(m_stmt, i)));
    }
    default:
        return QVariant();
    }
}

// ---- Transaction ---------------------------------------------------------------

namespace {
// Gives each savepoint a distinct name across all connections and threads.
QAtomicInt g_savepointCounter;
}

Transaction::Transaction(LocalDb& db) : m_db(db)
{
    if (db.inTransaction()) {
        m_savepoint = QStringLiteral("sp%1").arg(g_savepointCounter.fetchAndAddRelaxed(1));
        db.execScript(QStringLiteral("savepoint ") + m_savepoint);
    } else {
        // Immediate takes the write lock at the start, so waiting for another writer happens here
        // and not at the first write.
        db.execScript(QStringLiteral("begin immediate"));
    }
}

Transaction::~Transaction()
{
    // Nothing is undone after a commit, or once the connection has closed.
    if (m_done || !m_db.isOpen())
        return;
    try {
        // rollback to undoes the nested work, and release then drops the savepoint so the outer
        // transaction can go on.
        if (m_savepoint.isEmpty())
            m_db.execScript(QStringLiteral("rollback"));
        else
            m_db.execScript(QStringLiteral("rollback to ") + m_savepoint + QStringLiteral("; release ") +
                            m_savepoint);
    } catch (...) {
        // The engine rolls back by itself after some failures; nothing more to undo.
    }
}

void Transaction::commit()
{
    if (m_savepoint.isEmpty())
        m_db.execScript(QStringLiteral("commit"));
    else
        m_db.execScript(QStringLiteral("release ") + m_savepoint);
    // Set only after the commit succeeds; if the commit throws, the destructor still rolls back.
    m_done = true;
}
