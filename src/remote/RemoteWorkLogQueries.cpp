/*
 * Builds the SQL text and bound values for browsing and searching the gzrz table. Each function
 * returns a Statement that pairs the text with its parameters. Every outside value goes in as a
 * "?" placeholder, never into the text. The browsing calls narrow step by step: year, month, day,
 * person, then one entry. search ANDs together whichever filters are set.
 */
#include "RemoteWorkLogQueries.h"

#include "LikePattern.h"

#include <QStringList>

namespace RemoteWorkLogQueries {

Statement years()
{
    return {QStringLiteral("select nd from gzrz group by nd order by nd"), {}};
}

Statement months(const QString& year)
{
    return {QStringLiteral("select distinct yf from gzrz where nd=? order by yf"), {year}};
}

Statement days(const QString& year, const QString& month)
{
    return {QStringLiteral("select distinct rq from gzrz where nd=? and yf=? order by rq"), {year, month}};
}

Statement persons(const QString& day)
{
    return {QStringLiteral("select xm from gzrz where rq=? order by xm"), {day}};
}

Statement entry(const QString& person, const QString& day)
{
    return {QStringLiteral("select * from gzrz where xm=? and rq=?"), {person, day}};
}

Statement categories()
{
    // Aliased to "name" so callers read each row by that key. RemoteSession lower-cases field
    // names, so the key is the same on any server.
    return {QStringLiteral("select lb as name from gzrz group by lb"), {}};
}

Statement search(const SearchCriteria& c)
{
    // "1=1" lets each optional filter begin with " and", whichever ones are present.
    QStringList lines{QStringLiteral("select * from gzrz where 1=1")};
    QVariantList params;
    if (!c.keyword.isEmpty()) {
        // The backslash is declared as the LIKE escape character; the C++ "\\" puts a single
        // backslash into the SQL.
        lines << QStringLiteral(" and bz like ? escape '\\' ");
        // "[" opens a character class on SQL Server: escaped as well.
        QString literal = escapeLikePattern(c.keyword);
        // For example, "a[b" becomes "a\[b" here, and the bound value becomes "%a\[b%".
        literal.replace(QLatin1Char('['), QStringLiteral("\\["));
        params << QVariant(QStringLiteral("%") + literal + QStringLiteral("%"));
    }
    if (!c.person.isEmpty()) {
        lines << QStringLiteral(" and xm = ? ");
        params << c.person;
    }
    if (!c.category.isEmpty()) {
        lines << QStringLiteral(" and lb = ?");
        params << c.category;
    }
    // A null date skips its bound. Both bounds are inclusive and compared as yyyy-MM-dd text,
    // which sorts the same way as the dates.
    if (c.from.isValid()) {
        lines << QStringLiteral(" and rq >= ? ");
        params << c.from.toString(QStringLiteral("yyyy-MM-dd"));
    }
    if (c.to.isValid()) {
        lines << QStringLiteral(" and rq <= ? ");
        params << c.to.toString(QStringLiteral("yyyy-MM-dd"));
    }
    lines << QStringLiteral(" order by xm,rq");
    // Joined with CRLF; each piece carries its own spaces.
    return {lines.join(QStringLiteral("\r\n")), params};
}

} // namespace RemoteWorkLogQueries
