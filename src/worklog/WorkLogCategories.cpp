/*
 * Keeps the major and minor category lists of the work log in the local database. Rows are
 * addressed by the engine's rowid, and a minor row is tied to its major one only through the major
 * code it stores. Removal, duplicate checks and the warnings before a deletion therefore all work
 * by code. removeMajor drops the minors of a code only when no other major row keeps that code,
 * and minorsRemovedWithMajor applies the same rule, so the question asked beforehand gives the
 * count removal will delete. trimAndCheck, then the duplicate checks, come before saveMajor or
 * saveMinor.
 */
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
    // rowid must be selected explicitly, as the listing queries do with "select rowid, *".
    c.rowId = q.field(QStringLiteral("rowid")).asInt();
    if (minor)
        c.majorCode = q.field(storedName(Minor::MajorCode)).asString();
    // The major table's column names are used for minor rows too, so both tables must name their
    // code and name columns alike.
    c.code = q.field(storedName(Major::Code)).asString();
    c.name = q.field(storedName(Major::CategoryName)).asString();
    return c;
}

QList<WorkLogCategory> readAll(Query& q, bool minor)
{
    QList<WorkLogCategory> rows;
    // The query is walked from its first row to eof, so no matching rows give an empty list.
    for (q.first(); !q.eof(); q.next())
        rows << readRow(q, minor);
    return rows;
}

void removeRow(LocalDb& db, const char* table, qint64 rowId)
{
    // The row is addressed only by rowid, the one identity these tables have.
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
    // Trimming changes the caller's row, so what a later save writes is the trimmed text.
    category.majorCode = category.majorCode.trimmed();
    category.code = category.code.trimmed();
    category.name = category.name.trimmed();
    if (category.code.isEmpty())
        return QStringLiteral("编码不能为空!");
    if (category.name.isEmpty())
        return QStringLiteral("名称不能为空!");
    // Lengths count UTF-16 units, so a character outside the basic plane counts as 2.
    if (category.code.size() > MaxCodeLength)
        return QStringLiteral("编码不能超过%1个字符!").arg(MaxCodeLength);
    if (category.name.size() > MaxNameLength)
        return QStringLiteral("名称不能超过%1个字符!").arg(MaxNameLength);
    return {};
}

namespace {
QString duplicateRefusal(const QString& code)
{
    return QStringLiteral("编码“%1”已经存在,请换一个编码!").arg(code);
}
} // namespace

QString WorkLogCategories::duplicateCodeRefusal(const WorkLogCategory& major)
{
    // "rowid<>?" leaves the row itself out, so saving a row with its unchanged code is not
    // refused; only other rows with that code count.
    const qint64 others = m_db.scalar(QStringLiteral("select count(*) from ") + storedName(Major::Name) +
                                          QStringLiteral(" where code=? and rowid<>?"),
                                      {major.code, major.rowId})
                              .toLongLong();
    return others > 0 ? duplicateRefusal(major.code) : QString();
}

QString WorkLogCategories::duplicateMinorCodeRefusal(const WorkLogCategory& minor)
{
    // Codes need only be unique under one major code: "01" may exist under two different majors.
    const qint64 others = m_db.scalar(QStringLiteral("select count(*) from ") + storedName(Minor::Name) +
                                          QStringLiteral(" where lbcode=? and code=? and rowid<>?"),
                                      {minor.majorCode, minor.code, minor.rowId})
                              .toLongLong();
    return others > 0 ? duplicateRefusal(minor.code) : QString();
}

void WorkLogCategories::saveMajor(WorkLogCategory& c)
{
    const QString table = storedName(Major::Name);
    if (c.rowId == 0) {
        m_db.exec(QStringLiteral("insert into ") + table + QStringLiteral(" (code, name) values (?, ?)"),
                  {c.code, c.name});
        // The new rowid is written back, so a second save of the same object updates instead of
        // inserting again.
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
    Transaction t(m_db);
    // The code is read before the row goes, since minors are tied by code and this row is the only
    // place to learn it.
    const QString code = m_db.scalar(QStringLiteral("select code from ") + storedName(Major::Name) +
                                         QStringLiteral(" where rowid=?"),
                                     {rowId})
                             .toString();
    removeRow(m_db, Major::Name, rowId);
    // Counted after the delete. If two major rows share code "A", removing one leaves a count of 1
    // and the minors under "A" stay; removing the last gives 0 and they go too.
    const qint64 sameCode = m_db.scalar(QStringLiteral("select count(*) from ") + storedName(Major::Name) +
                                            QStringLiteral(" where code=?"),
                                        {code})
                                .toLongLong();
    if (sameCode == 0)
        m_db.exec(QStringLiteral("delete from ") + storedName(Minor::Name) +
                      QStringLiteral(" where lbcode=?"),
                  {code});
    // The commit comes only after the read, both deletes and the count have all run.
    t.commit();
}

void WorkLogCategories::removeMinor(qint64 rowId)
{
    // A single delete: days that store this code keep it.
    removeRow(m_db, Minor::Name, rowId);
}

int WorkLogCategories::daysUsingMajor(const QString& code)
{
    // Counts log days whose major column holds the code; the category names are not consulted.
    return int(m_db.scalar(QStringLiteral("select count(*) from ") + storedName(WorkLogTable::Name) +
                               QStringLiteral(" where ") + storedName(WorkLogTable::Major) +
                               QStringLiteral("=?"),
                           {code})
                   .toLongLong());
}

int WorkLogCategories::daysUsingMinor(const QString& majorCode, const QString& code)
{
    // A minor code counts only under its own major code, matching how duplicateMinorCodeRefusal
    // scopes codes.
    return int(m_db.scalar(QStringLiteral("select count(*) from ") + storedName(WorkLogTable::Name) +
                               QStringLiteral(" where ") + storedName(WorkLogTable::Major) +
                               QStringLiteral("=? and ") + storedName(WorkLogTable::Minor) +
                               QStringLiteral("=?"),
                           {majorCode, code})
                   .toLongLong());
}

int WorkLogCategories::minorsRemovedWithMajor(const WorkLogCategory& major)
{
    // This follows the same rule as removeMajor, with the row itself left out because it is still
    // stored while the question is asked.
    const qint64 others = m_db.scalar(QStringLiteral("select count(*) from ") + storedName(Major::Name) +
                                          QStringLiteral(" where code=? and rowid<>?"),
                                      {major.code, major.rowId})
                              .toLongLong();
    if (others > 0)
        return 0;
    return int(m_db.scalar(QStringLiteral("select count(*) from ") + storedName(Minor::Name) +
                               QStringLiteral(" where lbcode=?"),
                           {major.code})
                   .toLongLong());
}

namespace {
const QString PlainRemovalQuestion = QStringLiteral("删除记录吗?");

QString daysPart(int days)
{
    return QStringLiteral("有%1天的日志使用这个类别(删除后这些天保留原编码,但不再显示类别名称)。").arg(days);
}
} // namespace

QString WorkLogCategories::removalQuestionForMajor(const WorkLogCategory& major)
{
    // Both counts are taken while the category is still stored, before any removal.
    const int days = daysUsingMajor(major.code);
    const int minors = minorsRemovedWithMajor(major);
    // When nothing else is affected, the bare question is asked alone.
    if (days == 0 && minors == 0)
        return PlainRemovalQuestion;
    // Example: 3 days and no minors give the name prefix, the days sentence, a line break, then
    // the question.
    QString text = QStringLiteral("大类“%1”:").arg(major.name);
    if (days > 0)
        text += daysPart(days);
    if (minors > 0)
        text += QStringLiteral("它的%1个小类将一并删除。").arg(minors);
    return text + QLatin1Char('\n') + PlainRemovalQuestion;
}

QString WorkLogCategories::removalQuestionForMinor(const WorkLogCategory& minor)
{
    const int days = daysUsingMinor(minor.majorCode, minor.code);
    if (days == 0)
        return PlainRemovalQuestion;
    return QStringLiteral("小类“%1”:").arg(minor.name) + daysPart(days) + QLatin1Char('\n') +
           PlainRemovalQuestion;
}

QString WorkLogCategories::majorName(const QString& code)
{
    // Codes match exactly; a code still stored on a day after its category was removed finds no
    // row and yields the empty name.
    return m_db.scalar(QStringLiteral("select name from gzrzlb where code=?"), {code}).toString();
}

QString WorkLogCategories::minorName(const QString& majorCode, const QString& code)
{
    return m_db
        .scalar(QStringLiteral("select name from gzrzlb2 where lbcode=? and code=?"), {majorCode, code})
        .toString();
}
