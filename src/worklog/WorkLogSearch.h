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

// The longest keyword the search takes (SQLite refuses much longer patterns with its own words).
inline constexpr int MaxKeywordLength = 200;

// Throws UserError, in Chinese, when the filter cannot be searched: a first
// day after the last ("起始日期晚于截止日期"), a keyword longer than MaxKeywordLength.
void checkFilter(const WorkLogFilter& filter);

// Fields the search adds to the stored ones.
namespace WorkLogSearchField {
inline constexpr char User[] = "xm";            // the user flag, on every row
inline constexpr char MajorName[] = "lb_name";  // a day's major category name beside its code
inline constexpr char MinorName[] = "lb2_name"; // a day's minor category name beside its code
inline constexpr char Span[] = "qzsj";          // an item's first found day + "至" + last found day
inline constexpr char DaysWithItems[] = "ts";   // found days with at least one item
} // namespace WorkLogSearchField

// The found days and their project items, as rows of named fields for the
// result list and the report templates.
class WorkLogSearch
{
public:
    explicit WorkLogSearch(LocalDb& db) : m_db(db) {}

    // Every field of the found days (rq, nd, yf, bz, bz_text, lb, lb2, tb),
    // "xm" = userFlag and the category names "lb_name" and "lb2_name"
    // (null where the category is not in its list), ordered by day.
    QList<QVariantMap> days(const WorkLogFilter& filter, const QString& userFlag);

    // Every field of the project items of the found days, ordered by project
    // name and day, each with "xm" = userFlag, "qzsj" = first found day +
    // "至" + last found day (empty when nothing was found) and "ts" = the
    // number of found days that have at least one item.
    QList<QVariantMap> itemsOfDays(const WorkLogFilter& filter, const QString& userFlag);

private:
    LocalDb& m_db;
};
