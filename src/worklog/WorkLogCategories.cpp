#include "WorkLogCategories.h"

#include "LocalDb.h"
#include "Query.h"
#include "Tables.h"

namespace {
namespace Major = MajorCategoryTable;
namespace Minor = MinorCategoryTable;

WorkLogCategory readRow(const Query& q, bool minor)
{
    WorkLogCategory c;
    c.rowId = q.field(QStringLiteral("rowid")).asInt();
    if (minor)
        c.majorCode = q.field(storedName(Minor::MajorCode)).asString();
    c.code = q.field(storedName(Major::Code)).asString();
    c.name = q.field(storedName(Major::CategoryName)).asString();
    return c;
}

QList<WorkLogCategory> readAll(Query& q, bool minor)
{
    QList<WorkLogCategory> rows;
    for (q.first(); !q.eof(); q.next())
        rows << readRow(q, minor);
    return rows;
}

void removeRow(LocalDb& db, const char* table, qint64 rowId)
{
    db.exec(QStringLiteral("delete from ") + storedName(table) + QStringLiteral(" where rowid=?"), {rowId});
}
} // namespace

QList<WorkLogCategory> WorkLogCategories::majors()
{
    Query q(m_db);
    q.open(QStringLiteral("select rowid, * from ") + storedName(Major::Name));
    return readAll(q, false);
}

QList<WorkLogCategory> WorkLogCategories::minors(const QString& majorCode)
{
    Query q(m_db);
    q.open(QStringLiteral("select rowid, * from ") + storedName(Minor::Name) + QStringLiteral(" where ") +
               storedName(Minor::MajorCode) + QStringLiteral("=?"),
           {majorCode});
    return readAll(q, true);
}

QString WorkLogCategories::trimAndCheck(WorkLogCategory& category)
{
    category.majorCode = category.majorCode.trimmed();
    category.code = category.code.trimmed();
    category.name = category.name.trimmed();
    if (category.code.isEmpty())
        return QStringLiteral("编码不能为空!");
    if (category.name.isEmpty())
        return QStringLiteral("名称不能为空!");
    return {};
}

void WorkLogCategories::saveMajor(WorkLogCategory& c)
{
    const QString table = storedName(Major::Name);
    if (c.rowId == 0) {
        m_db.exec(QStringLiteral("insert into ") + table + QStringLiteral(" (code, name) values (?, ?)"),
                  {c.code, c.name});
        c.rowId = m_db.lastInsertRowId();
    } else {
        m_db.exec(QStringLiteral("update ") + table + QStringLiteral(" set code=?, name=? where rowid=?"),
                  {c.code, c.name, c.rowId});
    }
}

void WorkLogCategories::saveMinor(WorkLogCategory& c)
{
    const QString table = storedName(Minor::Name);
    if (c.rowId == 0) {
        m_db.exec(QStringLiteral("insert into ") + table +
                      QStringLiteral(" (lbcode, code, name) values (?, ?, ?)"),
                  {c.majorCode, c.code, c.name});
        c.rowId = m_db.lastInsertRowId();
    } else {
        m_db.exec(QStringLiteral("update ") + table +
                      QStringLiteral(" set lbcode=?, code=?, name=? where rowid=?"),
                  {c.majorCode, c.code, c.name, c.rowId});
    }
}

void WorkLogCategories::removeMajor(qint64 rowId)
{
    removeRow(m_db, Major::Name, rowId);
}

void WorkLogCategories::removeMinor(qint64 rowId)
{
    removeRow(m_db, Minor::Name, rowId);
}

QString WorkLogCategories::majorName(const QString& code)
{
    return m_db.scalar(QStringLiteral("select name from gzrzlb where code=?"), {code}).toString();
}

QString WorkLogCategories::minorName(const QString& majorCode, const QString& code)
{
    return m_db
        .scalar(QStringLiteral("select name from gzrzlb2 where lbcode=? and code=?"), {majorCode, code})
        .toString();
}
