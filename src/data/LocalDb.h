#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;

// The local database: one SQLite file, encrypted with SQLCipher when a
// password is given. A thin layer over the engine's C interface; every value
// reaches SQL as a bound parameter. Engine failures are raised as UserError
// carrying the engine's own message.
class LocalDb
{
public:
    enum class OpenMode {
        ExistingReadWrite, // the file must exist; never creates an empty database
        CreateIfMissing,   // first-run set-up only
        ReadOnly,
    };

    LocalDb() = default;
    ~LocalDb();
    LocalDb(const LocalDb&) = delete;
    LocalDb& operator=(const LocalDb&) = delete;

    // Opens and checks the file (a wrong key or a file that is not a database
    // fails here, not at the first query). A read-only file is refused in
    // ExistingReadWrite mode.
    void open(const QString& path, const QString& key, OpenMode mode = OpenMode::ExistingReadWrite);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    const QString& path() const { return m_path; }
    sqlite3* handle() const { return m_db; }

    // Runs one statement with its parameters bound in order (1-based "?").
    void exec(const QString& sql, const QVariantList& params = {});
    // Runs several statements without parameters (schema scripts).
    void execScript(const QString& sql);
    // First column of the first row, or a null QVariant when there is none.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    int changes() const;
    qint64 lastInsertRowId() const;

    bool inTransaction() const;
    QString lastError() const;

private:
    friend class Statement;
    [[noreturn]] void raise(int rc) const;

    sqlite3* m_db = nullptr;
    QString m_path;
};

// A prepared statement. Binds are 1-based, columns 0-based (the engine's own
// convention); values travel as QVariant: null, integers and booleans as
// INTEGER, floating point as REAL, QString as TEXT, QByteArray as BLOB.
class Statement
{
public:
    Statement(LocalDb& db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int index, const QVariant& value);
    void bindAll(const QVariantList& values);
    // True while a row is available; false when done.
    bool step();
    void reset();

    int columnCount() const;
    QString columnName(int i) const;
    QVariant value(int i) const;

private:
    LocalDb& m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// All or nothing: begins on construction, rolls back on destruction unless
// commit() was called. Nests through savepoints.
class Transaction
{
public:
    explicit Transaction(LocalDb& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    LocalDb& m_db;
    QString m_savepoint;
    bool m_done = false;
};
