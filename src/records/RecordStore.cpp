/*
 * Builds and runs the SQL of one record book, where categories and entries share one table and are
 * told apart by the kind column. Each statement is written with %T, %I, %N, %P and %K marks that
 * sql() replaces with the book's stored names, and every value travels as a bound parameter. Ids
 * come from newId(), so categories and entries draw on the same sequence. The entry list is read
 * in two steps: entryIds() picks the ids a filter lists, then entryRows() fetches their column
 * texts in batches.
 */
#include "RecordStore.h"

#include "CategoryPath.h"
#include "LikePattern.h"
#include "LocalDb.h"
#include "UserError.h"

RecordStore::RecordStore(LocalDb& db, Book book) : m_db(db), m_info(bookInfoOf(book)) {}

// Replaces only the five lettered marks, so numbered marks such as %1 and %2 survive for a later
// QString::arg, as in entryRows and the subclasses.
QString RecordStore::sql(const char* statement) const
{
    QString text = QString::fromLatin1(statement);
    const struct
    {
        const char* mark;
        const char* name;
    } names[] = {{"%T", m_info.table},
                 {"%I", m_info.idField},
                 {"%N", m_info.nameField},
                 {"%P", m_info.parentField},
                 {"%K", m_info.kindField}};
    for (const auto& n : names)
        text.replace(QLatin1String(n.mark), QLatin1String(n.name));
    return text;
}

// With ids up to 41 the next id is 42. insertCategory calls this inside its transaction, so
// reading the maximum and inserting happen as one step.
qint64 RecordStore::newId()
{
    // A null maximum (empty table) counts as 0.
    return m_db.scalar(sql("select max(%I) from %T")).toLongLong() + 1;
}

std::vector<CategoryRow> RecordStore::categories()
{
    std::vector<CategoryRow> rows;
    Statement st(m_db, sql("select %I, %N, %P from %T where %K=? order by %I"));
    st.bind(1, CategoryKind);
    while (st.step())
        rows.push_back({st.value(0).toLongLong(), st.value(1).toString(), st.value(2).toLongLong()});
    return rows;
}

qint64 RecordStore::insertCategory(const QString& name, qint64 parentId)
{
    Transaction t(m_db);
    const qint64 id = newId();
    m_db.exec(sql("insert into %T(%I,%N,%P,%K) values(?,?,?,?)"), {id, name, parentId, CategoryKind});
    t.commit();
    return id;
}

void RecordStore::renameCategory(qint64 id, const QString& name)
{
    m_db.exec(sql("update %T set %N=? where %I=? and %K=?"), {name, id, CategoryKind});
}

// The id<>? test keeps a category that names itself as its parent from counting as its own
// sub-category.
bool RecordStore::hasSubCategories(qint64 id)
{
    return m_db.scalar(sql("select count(*) from %T where %K=? and %P=? and %I<>?"), {CategoryKind, id, id})
               .toLongLong() > 0;
}

int RecordStore::deleteCategory(qint64 id)
{
    // The check and the delete share this transaction, so no sub-category can appear between them.
    Transaction t(m_db);
    if (hasSubCategories(id))
        throw UserError(QStringLiteral("本类别下有子类别,不能删除!"));
    // Takes the category row together with the entries filed directly under it; entries in deeper
    // categories are not reached, because a category with sub-categories was refused above.
    m_db.exec(sql("delete from %T where (%I=? and %K=?) or (%P=? and %K=?)"),
              {id, CategoryKind, id, EntryKind});
    const int removed = m_db.changes();
    t.commit();
    return removed;
}

QString RecordStore::categoryPathOfRow(qint64 categoryId)
{
    const CategoryColumns columns{m_info.table, m_info.idField, m_info.nameField, m_info.parentField,
                                  m_info.kindField};
    // Parts ["工作","常用"] give "工作\常用", then "\工作\常用", then the top caption in front.
    QString text = categoryPath(m_db, columns, categoryId).join(QLatin1Char('\\'));
    if (text.isEmpty())
        return topNodeCaption();
    // Adds the separator only when it is missing, so exactly one backslash follows the caption.
    if (!text.startsWith(QLatin1Char('\\')))
        text.prepend(QLatin1Char('\\'));
    return topNodeCaption() + text;
}

std::vector<qint64> RecordStore::entryIds(const EntryFilter& filter)
{
    QString statement = sql("select %I from %T where %K=?");
    QVariantList params{EntryKind};
    switch (filter.kind) {
    case EntryFilter::Kind::All:
        break;
    case EntryFilter::Kind::Category:
        // Matches only the entries filed directly in that category, not those in its
        // sub-categories.
        statement += sql(" and %P=?");
        params << filter.category;
        break;
    case EntryFilter::Kind::Search:
        // An empty search adds no clause, so every entry is listed.
        if (filter.text.isEmpty())
            break;
        if (m_info.searchFields.isEmpty())
            throw UserError(QStringLiteral("这个记录本不能查询"));
        {
            QStringList clauses;
            for (const QString& f : m_info.searchFields)
                clauses << f + QStringLiteral(" like ?2 escape '\\'");
            statement += QStringLiteral(" and (") + clauses.join(QStringLiteral(" or ")) + QLatin1Char(')');
            params << containsPattern(filter.text);
        }
        break;
    }
    statement += sql(" order by %I");
    Statement st(m_db, statement);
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
    // Keeps the bound parameter count small; callers split longer id lists into batches.
    if (ids.size() > 500)
        throw UserError(QStringLiteral("too many ids in one read"));
    QStringList fields;
    for (const ListColumn& c : m_info.columns)
        fields << c.field;
    QString marks = QStringLiteral("?");
    marks.reserve(int(ids.size()) * 2);
    // Three ids give "?,?,?": one mark to start and one more for each further id.
    for (size_t i = 1; i < ids.size(); ++i)
        marks += QStringLiteral(",?");
    Statement st(
        m_db,
        sql("select %I, %P, %1 from %T where %K=? and %I in (%2)").arg(fields.join(QLatin1Char(',')), marks));
    st.bind(1, EntryKind);
    // Parameter 1 holds the kind, so the ids are bound from 2 onward.
    for (size_t i = 0; i < ids.size(); ++i)
        st.bind(int(i) + 2, ids[i]);
    rows.reserve(int(ids.size()));
    const int n = int(fields.size());
    while (st.step()) {
        EntryListRow row;
        row.id = st.value(0).toLongLong();
        row.categoryId = st.value(1).toLongLong();
        row.texts.reserve(n);
        for (int i = 0; i < n; ++i)
            row.texts << st.value(2 + i).toString();
        // The hash is keyed by id. An id with no matching entry row is simply missing from the
        // result.
        rows.insert(row.id, std::move(row));
    }
    return rows;
}

bool RecordStore::deleteEntry(qint64 id)
{
    m_db.exec(sql("delete from %T where %I=? and %K=?"), {id, EntryKind});
    // Compares the change count, so deleting a missing id or a category id returns false.
    return m_db.changes() > 0;
}
