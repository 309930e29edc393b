#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

class LocalDb;

// What the work-log search looks for. Empty or unset parts do not filter.
struct WorkLogFilter
{
    QString keyword;   // matched literally ("%" and "_" match themselves) in the day's plain text
    QString majorCode; // only days of this major category, when not empty
    QString minorCode; // only days of this minor category under minorsMajorCode, when not empty
    QString minorsMajorCode;
    QDate from; // first day, when valid (inclusive, compared as "yyyy-MM-dd" text)
    QDate to;   // last day, when valid (inclusive)
};

// The found days and their project items, as rows of named fields for the
// result list and the report templates.
class WorkLogSearch
{
public:
    explicit WorkLogSearch(LocalDb& db) : m_db(db) {}

    // Every field of the found days (rq, nd, yf, bz, bz_text, lb, lb2, tb)
    // and "xm" = userFlag, ordered by day.
    QList<QVariantMap> days(const WorkLogFilter& filter, const QString& userFlag);

    // Every field of the project items of the found days, ordered by project
    // name and day, each with "xm" = userFlag, "qzsj" = first found day +
    // "至" + last found day (empty when nothing was found) and "ts" = the
    // number of found days that have at least one item.
    QList<QVariantMap> itemsOfDays(const WorkLogFilter& filter, const QString& userFlag);

private:
    LocalDb& m_db;
};
