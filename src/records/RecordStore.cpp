#include "RecordStore.h"

#include "LikePattern.h"
#include "LocalDb.h"
#include "UserError.h"

#include <QSet>

RecordStore::RecordStore(LocalDb& db, Book book) : m_db(db), m_info(bookInfoOf(book)) {}

qint64 RecordStore::newId()
{
    // A null maximum (empty table) counts as 0.
    return m_db.scalar(QStringLiteral("select max(xh) as xh from %1").arg(table())).toLongLong() + 1;
}

std::vector<CategoryRow> RecordStore::categories()
{
    std::vector<CategoryRow> rows;
    Statement st(
        m_db,
        QStringLiteral("select xh, %1, lb from %2 where jllx=0 order by xh").arg(m_info.nameField, table()));
    while (st.step())
        rows.push_back({st.value(0).toLongLong(), st.value(1).toString(), st.value(2).toLongLong()});
    return rows;
}

qint64 RecordStore::insertCategory(const QString& name, qint64 parent)
{
    Transaction t(m_db);
    const qint64 id = newId();
    m_db.exec(QStringLiteral("insert into %1(xh,%2,lb,jllx) values(?,?,?,0)").arg(table(), m_info.nameField),
              {id, name, parent});
    t.commit();
    return id;
}

void RecordStore::renameCategory(qint64 xh, const QString& name)
{
    m_db.exec(QStringLiteral("update %1 set %2=? where xh=? and jllx=0").arg(table(), m_info.nameField),
              {name, xh});
}

bool RecordStore::hasSubCategories(qint64 xh)
{
    return m_db.scalar(QStringLiteral("select count(*) from %1 where jllx=0 and lb=? and xh<>?").arg(table()),
                       {xh, xh})
               .toLongLong() > 0;
}

int RecordStore::deleteCategory(qint64 xh)
{
    Transaction t(m_db);
    if (hasSubCategories(xh))
        throw UserError(QStringLiteral("本类别下有子类别,不能删除!"));
    m_db.exec(QStringLiteral("delete from %1 where (xh=? and jllx=0) or (lb=? and jllx=1)").arg(table()),
              {xh, xh});
    const int removed = m_db.changes();
    t.commit();
    return removed;
}

QString RecordStore::categoryPathOfRow(qint64 lb)
{
    Statement st(
        m_db, QStringLiteral("select %1, lb from %2 where jllx=0 and xh=?").arg(m_info.nameField, table()));
    QString text;
    QSet<qint64> visited;
    qint64 id = lb;
    while (!visited.contains(id)) {
        visited.insert(id);
        st.reset();
        st.bind(1, id);
        if (!st.step())
            break;
        const QString name = st.value(0).toString();
        text = text.isEmpty() ? name : name + QLatin1Char('\\') + text;
        id = st.value(1).toLongLong();
    }
    if (text.isEmpty())
        return topNodeCaption();
    if (!text.startsWith(QLatin1Char('\\')))
        text.prepend(QLatin1Char('\\'));
    return topNodeCaption() + text;
}

std::vector<qint64> RecordStore::entryIds(const EntryFilter& filter)
{
    QString sql = QStringLiteral("select xh from %1 where jllx=1").arg(table());
    QVariantList params;
    switch (filter.kind) {
    case EntryFilter::Kind::All:
        break;
    case EntryFilter::Kind::Category:
        sql += QStringLiteral(" and lb=?");
        params << filter.category;
        break;
    case EntryFilter::Kind::Search:
        if (filter.text.isEmpty())
            break;
        if (m_info.searchFields.isEmpty())
            throw UserError(QStringLiteral("这个记录本不能查询"));
        {
            QStringList clauses;
            for (const QString& f : m_info.searchFields)
                clauses << f + QStringLiteral(" like ?1 escape '\\'");
            sql += QStringLiteral(" and (") + clauses.join(QStringLiteral(" or ")) + QLatin1Char(')');
            params << containsPattern(filter.text);
        }
        break;
    }
    sql += QStringLiteral(" order by xh");
    Statement st(m_db, sql);
    st.bindAll(params);
    std::vector<qint64> ids;
    while (st.step())
        ids.push_back(st.value(0).toLongLong());
    return ids;
}

QHash<qint64, EntryListRow> RecordStore::entryRows(const std::vector<qint64>& ids)
{
    QHash<qint64, EntryListRow> rows;
    if (ids.empty())
        return rows;
    if (ids.size() > 500)
        throw UserError(QStringLiteral("too many ids in one read"));
    QStringList fields;
    for (const ListColumn& c : m_info.columns)
        fields << c.field;
    QString marks = QStringLiteral("?");
    marks.reserve(int(ids.size()) * 2);
    for (size_t i = 1; i < ids.size(); ++i)
        marks += QStringLiteral(",?");
    Statement st(m_db, QStringLiteral("select xh, lb, %1 from %2 where jllx=1 and xh in (%3)")
                           .arg(fields.join(QLatin1Char(',')), table(), marks));
    for (size_t i = 0; i < ids.size(); ++i)
        st.bind(int(i) + 1, ids[i]);
    rows.reserve(int(ids.size()));
    const int n = int(fields.size());
    while (st.step()) {
        EntryListRow row;
        row.xh = st.value(0).toLongLong();
        row.lb = st.value(1).toLongLong();
        row.texts.reserve(n);
        for (int i = 0; i < n; ++i)
            row.texts << st.value(2 + i).toString();
        rows.insert(row.xh, std::move(row));
    }
    return rows;
}

bool RecordStore::deleteEntry(qint64 xh)
{
    m_db.exec(QStringLiteral("delete from %1 where xh=? and jllx=1").arg(table()), {xh});
    return m_db.changes() > 0;
}
