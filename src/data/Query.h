#pragma once

#include "LocalDb.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// A field of the current row, read by kind the way the program reads its
// tables: texts as text, ids and counts as integers, flags as booleans, rich
// text as bytes. A null reads as the empty text, 0, false or no bytes.
class Field
{
public:
    explicit Field(QVariant v = {}) : m_value(std::move(v)) {}
    bool isNull() const { return m_value.isNull() || !m_value.isValid(); }
    QString asString() const;
    qint64 asInt() const;
    bool asBool() const;
    double asDouble() const;
    QByteArray asBytes() const;
    const QVariant& value() const { return m_value; }

private:
    QVariant m_value;
};

// A query object over the local connection: open a statement with bound
// parameters, walk its rows, read fields by name. A query opened on one table
// with openTable() can also append or edit a row and post it. Rows are read
// when the query opens, so the cursor can move both ways.
class Query
{
public:
    explicit Query(LocalDb& db) : m_db(db) {}

    void open(const QString& sql, const QVariantList& params = {});
    // Editable: "select rowid, * from table [where ...] [order by ...]".
    // table must be one of the program's own table names, never user input.
    void openTable(const QString& table, const QString& where = QString(), const QVariantList& params = {},
                   const QString& orderBy = QString());
    void close();
    // Runs a statement that returns no rows.
    void exec(const QString& sql, const QVariantList& params = {});

    bool isOpen() const { return m_open; }
    bool isEmpty() const { return m_rows.empty(); }
    int recordCount() const { return int(m_rows.size()); }
    bool eof() const { return m_pos >= recordCount(); }
    void first() { m_pos = 0; }
    void last() { m_pos = recordCount() > 0 ? recordCount() - 1 : 0; }
    void next();
    void prior();
    const QStringList& fieldNames() const { return m_names; }

    // Field of the current row (or of the row being appended/edited).
    Field field(const QString& name) const;
    Field operator[](const QString& name) const { return field(name); }

    // Editing, on a query opened with openTable().
    void append();
    void edit();
    void setValue(const QString& name, const QVariant& value);
    void post();
    void cancel();
    void deleteRow();
    bool isEditing() const { return m_state != State::Browse; }

private:
    enum class State { Browse, Insert, Edit };
    int columnIndex(const QString& name) const; // -1 when unknown
    void readRows(Statement& st);
    qint64 currentRowId() const;

    LocalDb& m_db;
    QString m_table;
    QStringList m_names;
    QHash<QString, int> m_index; // lower-case name -> column
    std::vector<QVariantList> m_rows;
    int m_pos = 0;
    bool m_open = false;
    State m_state = State::Browse;
    QVariantList m_buffer;
    std::vector<bool> m_changed;
};
