/*
 * Creates the recent days of the work log in advance and answers questions about them. precreate
 * looks up category codes by name, then in one transaction adds each missing day from today
 * backwards, filing weekdays as work and weekends as rest. yesterdayEmpty tells whether
 * yesterday's content is still blank.
 */
#include "WorkLogDays.h"

#include "DateTexts.h"
#include "LocalDb.h"
#include "Query.h"
#include "Tables.h"

namespace {
QString findCode(LocalDb& db, const char* table, const char* codeColumn, const char* nameColumn,
                 const QString& name)
{
    const QString code = storedName(codeColumn);
    Query q(db);
    q.open(QStringLiteral("select ") + code + QStringLiteral(" from ") + storedName(table) +
               QStringLiteral(" where ") + storedName(nameColumn) + QStringLiteral("=?"),
           {name});
    // Gives the code of the row the query stands on first, or empty when the name is not in the
    // table.
    return q.isEmpty() ? QString() : q.field(code).asString();
}
} // namespace

QString WorkLogDays::majorCategoryCode(const QString& name)
{
    namespace T = MajorCategoryTable;
    return findCode(m_db, T::Name, T::Code, T::CategoryName, name);
}

QString WorkLogDays::minorCategoryCode(const QString& name)
{
    namespace T = MinorCategoryTable;
    return findCode(m_db, T::Name, T::Code, T::CategoryName, name);
}

QStringList WorkLogDays::precreate(const QDate& today, int days)
{
    namespace T = WorkLogTable;
    // Days below 1 count as 1, and the loop includes both ends: days 1 creates today and
    // yesterday, and days 3 creates four days.
    const int n = qMax(days, 1);
    // A category name missing from its table gives the empty text, which is then written as the
    // code.
    const QString work = majorCategoryCode(QStringLiteral("工作"));
    const QString normal = minorCategoryCode(QStringLiteral("正常上班"));
    const QString life = majorCategoryCode(QStringLiteral("生活"));
    QStringList created;
    Transaction t(m_db);
    Query q(m_db);
    for (int i = 0; i <= n; ++i) {
        const QDate date = today.addDays(-i);
        const QString day = dateText(date);
        q.openTable(storedName(T::Name), storedName(T::Day) + QStringLiteral("=?"), {day});
        // A day already stored is left as it is, so running again adds nothing, and created lists
        // only new days, newest first.
        if (!q.isEmpty())
            continue;
        q.append();
        q.setValue(storedName(T::Day), day);
        // Year and month are cut from the date text, which must carry the year in its first four
        // characters and the month at offset 5.
        q.setValue(storedName(T::Year), day.left(4));
        q.setValue(storedName(T::Month), day.mid(5, 2));
        q.setValue(storedName(T::Sent), false);
        // Qt numbers Monday as 1, so 1 to 5 are weekdays; a weekend day gets no minor category.
        if (date.dayOfWeek() <= 5) {
            q.setValue(storedName(T::Major), work);
            q.setValue(storedName(T::Minor), normal);
        } else {
            q.setValue(storedName(T::Content), QStringLiteral("休息"));
            q.setValue(storedName(T::PlainText), QStringLiteral("休息"));
            q.setValue(storedName(T::Major), life);
        }
        q.post();
        created << day;
    }
    t.commit();
    return created;
}

bool WorkLogDays::yesterdayEmpty(const QDate& today)
{
    Query q(m_db);
    q.open(QStringLiteral("select bz from gzrz where rq=?"), {dateText(today.addDays(-1))});
    // No row at all and a row whose content is blank or only whitespace both count as empty.
    return q.isEmpty() || q.field(storedName(WorkLogTable::Content)).asString().trimmed().isEmpty();
}
