/*
 * Reads whole result sets into memory and lets callers walk, read and edit them by column name.
 * open() and openTable() fill the column names, a lower-case name index and the cached rows
 * through readRows(). openTable() also puts the rowid in column 0, and currentRowId(), setValue(),
 * post() and deleteRow() all depend on that. Editing copies a row into m_buffer and marks touched
 * columns in m_changed. post() writes only those columns, then reads the stored row back into the
 * cache. Table and column names are double-quoted, and values are always bound.
 */
#include "Query.h"

#include "UserError.h"

namespace {
const QString RowIdColumn = QStringLiteral("__rowid");

// Only letters, digits and underscores pass, which include Unicode letters, so quoted() never
// meets a double quote that it would need to escape.
bool isPlainIdentifier(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_')))
            return false;
    return true;
}

QString quoted(const QString& identifier)
{
    return QLatin1Char('"') + identifier + QLatin1Char('"');
}
} // namespace

// ---- Field --------------------------------------------------------------------

QString Field::asString() const
{
    if (isNull())
        return {};
    if (m_value.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(m_value.toByteArray());
    return m_value.toString();
}

qint64 Field::asInt() const
{
    if (isNull())
        return 0;
    if (m_value.typeId() == QMetaType::QString) {
        bool ok = false;
        // Text such as " 42 " gives 42, while "4x" gives 0.
        const qint64 v = m_value.toString().trimmed().toLongLong(&ok);
        return ok ? v : 0;
    }
    return m_value.toLongLong();
}

bool Field::asBool() const
{
    if (isNull())
        return false;
    if (m_value.typeId() == QMetaType::QString) {
        const QString s = m_value.toString().trimmed().toLower();
        // "yes", "true" or a nonzero whole number count as true; "1.5" fails toLongLong, gives 0
        // and so reads as false.
        return s == QLatin1String("true") || s == QLatin1String("yes") || (s.toLongLong() != 0);
    }
    return m_value.toLongLong() != 0;
}

double Field::asDouble() const
{
    if (isNull())
        return 0.0;
    return m_value.toDouble();
}

QByteArray Field::asBytes() const
{
    if (isNull())
        return {};
    if (m_value.typeId() == QMetaType::QString)
        return m_value.toString().toUtf8();
    return m_value.toByteArray();
}

// ---- Query ----------------------------------------------------------------------

void Query::readRows(Statement& st)
{
    m_names.clear();
    m_index.clear();
    m_rows.clear();
    const int n = st.columnCount();
    for (int i = 0; i < n; ++i) {
        const QString name = st.columnName(i);
        m_names << name;
    }
    // Backwards, so that the first of two columns with the same name wins.
    for (int i = n - 1; i >= 0; --i)
        m_index.insert(m_names[i].toLower(), i);
    while (st.step()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << st.value(i);
        m_rows.push_back(std::move(row));
    }
    // The cursor starts on the first row; an empty result is at eof at once.
    m_pos = 0;
    m_open = true;
    m_state = State::Browse;
}

void Query::open(const QString& sql, const QVariantList& params)
{
    close();
    Statement st(m_db, sql);
    st.bindAll(params);
    readRows(st);
}

void Query::openTable(const QString& table, const QString& where, const QVariantList& params,
                      const QString& orderBy)
{
    if (!isPlainIdentifier(table))
        throw UserError(QStringLiteral("invalid table name: ") + table);
    close();
    // The rowid alias comes first, so it is always column 0. setValue() refuses column 0, and
    // post() skips it.
    QString sql =
        QStringLiteral("select rowid as ") + RowIdColumn + QStringLiteral(", * from ") + quoted(table);
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where;
    if (!orderBy.isEmpty())
        sql += QStringLiteral(" order by ") + orderBy;
    Statement st(m_db, sql);
    st.bindAll(params);
    readRows(st);
    m_table = table;
}

void Query::close()
{
    m_open = false;
    m_table.clear();
    m_names.clear();
    m_index.clear();
    m_rows.clear();
    m_pos = 0;
    m_state = State::Browse;
    m_buffer.clear();
    m_changed.clear();
}

void Query::exec(const QString& sql, const QVariantList& params)
{
    m_db.exec(sql, params);
}

void Query::next()
{
    // m_pos can reach recordCount(), the position one past the last row, which eof() reports.
    if (m_pos < recordCount())
        ++m_pos;
}

void Query::prior()
{
    if (m_pos > 0)
        --m_pos;
}

int Query::columnIndex(const QString& name) const
{
    return m_index.value(name.toLower(), -1);
}

Field Query::field(const QString& name) const
{
    const int c = columnIndex(name);
    if (c < 0)
        throw UserError(QStringLiteral("Field '%1' not found").arg(name));
    // While inserting or editing, reads come from the buffer, so a column of a new row that has
    // not been set reads as null.
    if (m_state != State::Browse)
        return Field(m_buffer.value(c));
    if (eof())
        throw UserError(QStringLiteral("No current record"));
    return Field(m_rows[size_t(m_pos)].value(c));
}

qint64 Query::currentRowId() const
{
    // No bounds check: callers must stand on a real row.
    return m_rows[size_t(m_pos)].value(0).toLongLong();
}

void Query::append()
{
    if (m_table.isEmpty())
        throw UserError(QStringLiteral("the query cannot be edited"));
    // A pending insert or edit is written first, so starting a new row never drops typed values.
    if (m_state != State::Browse)
        post();
    m_state = State::Insert;
    // One null per column, rowid included.
    m_buffer = QVariantList(m_names.size());
    m_changed.assign(size_t(m_names.size()), false);
}

void Query::edit()
{
    if (m_table.isEmpty())
        throw UserError(QStringLiteral("the query cannot be edited"));
    if (m_state == State::Edit)
        return;
    if (m_state == State::Insert)
        return; // already editing the new row
    if (eof())
        throw UserError(QStringLiteral("No current record"));
    m_state = State::Edit;
    m_buffer = m_rows[size_t(m_pos)];
    m_changed.assign(size_t(m_names.size()), false);
}

void Query::setValue(const QString& name, const QVariant& value)
{
    if (m_state == State::Browse)
        edit();
    const int c = columnIndex(name);
    // c <= 0 refuses both an unknown name (-1) and the rowid column (0).
    if (c <= 0) // column 0 is the row id
        throw UserError(QStringLiteral("Field '%1' not found").arg(name));
    m_buffer[c] = value;
    m_changed[size_t(c)] = true;
}

void Query::post()
{
    if (m_state == State::Browse)
        return;
    QStringList cols;
    QVariantList values;
    // Only marked columns are written: on insert the engine's defaults fill the rest, and on
    // update the rest stay as stored.
    for (int c = 1; c < m_names.size(); ++c) {
        if (m_changed[size_t(c)]) {
            cols << quoted(m_names[c]);
            values << m_buffer[c];
        }
    }
    qint64 rowId = 0;
    if (m_state == State::Insert) {
        QString sql;
        // With nothing set, a row of defaults is inserted.
        if (cols.isEmpty()) {
            sql = QStringLiteral("insert into ") + quoted(m_table) + QStringLiteral(" default values");
        } else {
            QStringList marks;
            for (qsizetype i = 0; i < cols.size(); ++i)
                marks << QStringLiteral("?");
            sql = QStringLiteral("insert into ") + quoted(m_table) + QStringLiteral(" (") +
                  cols.join(QLatin1Char(',')) + QStringLiteral(") values (") + marks.join(QLatin1Char(',')) +
                  QLatin1Char(')');
        }
        m_db.exec(sql, values);
        rowId = m_db.lastInsertRowId();
    } else {
        rowId = currentRowId();
        if (!cols.isEmpty()) {
            QStringList sets;
            for (const QString& c : std::as_const(cols))
                sets << c + QStringLiteral("=?");
            // The rowid is bound last to match "where rowid=?" after the set marks; two changed
            // columns bind a, b, rowid.
            values << rowId;
            m_db.exec(QStringLiteral("update ") + quoted(m_table) + QStringLiteral(" set ") +
                          sets.join(QLatin1Char(',')) + QStringLiteral(" where rowid=?"),
                      values);
        }
    }
    // Read the stored row back, so defaults and conversions the engine applied show.
    Statement st(m_db, QStringLiteral("select rowid as ") + RowIdColumn + QStringLiteral(", * from ") +
                           quoted(m_table) + QStringLiteral(" where rowid=?"));
    st.bind(1, rowId);
    QVariantList row;
    // If the row is not found, the cached row becomes an empty list.
    if (st.step())
        for (int i = 0; i < st.columnCount(); ++i)
            row << st.value(i);
    if (m_state == State::Insert) {
        m_rows.push_back(row);
        // A new row joins the end of the cache and becomes current, whatever order by the query
        // was opened with.
        m_pos = recordCount() - 1;
    } else {
        m_rows[size_t(m_pos)] = row;
    }
    m_state = State::Browse;
    m_buffer.clear();
    m_changed.clear();
}

void Query::cancel()
{
    m_state = State::Browse;
    m_buffer.clear();
    m_changed.clear();
}

void Query::deleteRow()
{
    if (m_table.isEmpty())
        throw UserError(QStringLiteral("the query cannot be edited"));
    // A pending insert is discarded without touching the database.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    cancel();
    if (eof())
        throw UserError(QStringLiteral("No current record"));
    m_db.exec(QStringLiteral("delete from ") + quoted(m_table) + QStringLiteral(" where rowid=?"),
              {currentRowId()});
    // The cursor keeps its index, so it now stands on the following row, or at eof after the last
    // one.
    m_rows.erase(m_rows.begin() + m_pos);
}
