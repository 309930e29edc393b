/*
 * Turns a WorkLogFilter into a where-clause of placeholders plus their values, then runs it on the
 * day table gzrz, either for the found days themselves or for the project items in gzrz_xm that
 * belong to them. conditionOf checks the filter through checkFilter before building anything, so
 * both searches stop with a UserError on a reversed range or an overlong keyword. rowsOf copies
 * every column of every result row into a map keyed by column name, the shape the result list and
 * the reports read.
 */
#include "WorkLogSearch.h"

#include "DateTexts.h"
#include "LikePattern.h"
#include "LocalDb.h"
#include "Query.h"
#include "Tables.h"
#include "UserError.h"

namespace {
// The conditions on table gzrz, every value bound.
struct Condition
{
    QString sql;
    QVariantList params;
};

// Starting from "1=1" lets each set part of the filter be appended as " and ...". For example,
// with only from = 2014-03-01 the result is "1=1 and rq >= ?" with the one value "2014-03-01". The
// values follow the placeholders' order, and callers rely on this when they append c.params after
// their own leading values.
Condition conditionOf(const WorkLogFilter& f)
{
    checkFilter(f);
    Condition c{QStringLiteral("1=1"), {}};
    const QString keyword = f.keyword.trimmed();
    if (!keyword.isEmpty()) {
        // The escape clause makes the backslash the pattern's escape character, which the header's
        // literal matching of % and _ rests on.
        c.sql += QStringLiteral(" and bz_text like ? escape '\\'");
        c.params << containsPattern(keyword);
    }
    if (!f.majorCode.isEmpty()) {
        c.sql += QStringLiteral(" and lb = ?");
        c.params << f.majorCode;
    }
    if (!f.minorCode.isEmpty()) {
        // A minor code is matched together with its own major code, as gzrzlb2 is looked up by
        // lbcode and code, so both columns of the day must agree.
        c.sql += QStringLiteral(" and lb2 = ? and lb = ?");
        c.params << f.minorCode << f.minorsMajorCode;
    }
    if (f.from.isValid()) {
        c.sql += QStringLiteral(" and rq >= ?");
        c.params << dateText(f.from);
    }
    if (f.to.isValid()) {
        c.sql += QStringLiteral(" and rq <= ?");
        c.params << dateText(f.to);
    }
    return c;
}

QList<QVariantMap> rowsOf(Query& q)
{
    QList<QVariantMap> rows;
    rows.reserve(q.recordCount());
    // recordCount only reserves room. Each row gets every column the query returned, under the
    // query's own names, so the aliased columns such as xm become keys too.
    for (q.first(); !q.eof(); q.next()) {
        QVariantMap row;
        for (const QString& name : q.fieldNames())
            row.insert(name, q.field(name).value());
        rows << row;
    }
    return rows;
}
} // namespace

void checkFilter(const WorkLogFilter& filter)
{
    // Only a range with both ends set can be reversed. The keyword is measured after trimming, the
    // same text conditionOf searches for.
    if (filter.from.isValid() && filter.to.isValid() && filter.from > filter.to)
        throw UserError(QStringLiteral("起始日期晚于截止日期(%1 晚于 %2)")
                            .arg(filter.from.toString(Qt::ISODate), filter.to.toString(Qt::ISODate)));
    if (filter.keyword.trimmed().size() > MaxKeywordLength)
        throw UserError(QStringLiteral("关键字太长(%1 个字符),最多 %2 个字符")
                            .arg(filter.keyword.trimmed().size())
                            .arg(MaxKeywordLength));
}

QList<QVariantMap> WorkLogSearch::days(const WorkLogFilter& filter, const QString& userFlag)
{
    // userFlag is bound first because its placeholder comes before the condition's placeholders in
    // the SQL text.
    const Condition c = conditionOf(filter);
    Query q(m_db);
    // The conditions name the day's columns unqualified; only "g" offers them in the outer query.
    q.open(QStringLiteral("select g.*, ? as %1,"
                          " (select name from gzrzlb where code = g.lb) as %2,"
                          " (select name from gzrzlb2 where lbcode = g.lb and code = g.lb2) as %3"
                          " from gzrz g where ")
                   .arg(storedName(WorkLogSearchField::User), storedName(WorkLogSearchField::MajorName),
                        storedName(WorkLogSearchField::MinorName)) +
               c.sql + QStringLiteral(" order by g.rq"),
           QVariantList{userFlag} + c.params);
    return rowsOf(q);
}

QList<QVariantMap> WorkLogSearch::itemsOfDays(const WorkLogFilter& filter, const QString& userFlag)
{
    const Condition c = conditionOf(filter);
    const QString found = QStringLiteral("select rq from gzrz where ") + c.sql;
    // Because rq is "yyyy-MM-dd" text, min and max give the first and last found day. When nothing
    // matches, both are null and the span stays empty instead of a bare "至".
    const QVariant first = m_db.scalar(QStringLiteral("select min(rq) from gzrz where ") + c.sql, c.params);
    const QVariant last = m_db.scalar(QStringLiteral("select max(rq) from gzrz where ") + c.sql, c.params);
    const QString span =
        first.isNull() ? QString() : first.toString() + QStringLiteral("至") + last.toString();
    // Counts distinct days of gzrz_xm among the found ones. A found day with three items counts
    // once, and a found day without items not at all.
    const qint64 daysWithItems =
        m_db.scalar(QStringLiteral("select count(distinct rq) from gzrz_xm where rq in (") + found +
                        QLatin1Char(')'),
                    c.params)
            .toLongLong();
    Query q(m_db);
    // The three leading values fill the select list's placeholders, then c.params fill those
    // inside the nested day query, in text order. Every row carries the same span and count.
    q.open(QStringLiteral("select *, ? as %1, ? as %2, ? as %3 from gzrz_xm where rq in (")
                   .arg(storedName(WorkLogSearchField::User), storedName(WorkLogSearchField::Span),
                        storedName(WorkLogSearchField::DaysWithItems)) +
               found + QStringLiteral(") order by xmmc, rq"),
           QVariantList{userFlag, span, daysWithItems} + c.params);
    return rowsOf(q);
}
