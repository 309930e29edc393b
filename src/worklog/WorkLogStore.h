#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class LocalDb;

// A day of the work log as stored (table gzrz).
struct WorkLogDay
{
    QString day;        // "yyyy-MM-dd"
    QByteArray content; // RTF, or the plain word "休息" of a pre-created rest day
    QString plainText;
    QString majorCode; // empty when none
    QString minorCode;
    bool sent = false;
};

// What a save writes into a day; the sent flag is always cleared, so the day
// goes to the team server again.
struct WorkLogDayContent
{
    QByteArray content;
    QString plainText;
    QString majorCode;
    QString minorCode;
};

// A project item of a day (table gzrz_xm). id 0: not stored yet.
struct ProjectItem
{
    qint64 id = 0;
    QString day;
    QString project;
    QVariant hours; // null while not entered
    QString work;
};

// The days and project items the work-log editor reads and writes. Days are
// only created by the start-up step; here they are browsed and changed.
class WorkLogStore
{
public:
    explicit WorkLogStore(LocalDb& db) : m_db(db) {}
    LocalDb& database() { return m_db; }

    // The tree: years "yyyy", the months "MM" of a year, the days
    // "yyyy-MM-dd" of a month, each in ascending order.
    QStringList years();
    QStringList months(const QString& year);
    QStringList days(const QString& year, const QString& month);

    std::optional<WorkLogDay> day(const QString& day);
    // Raises UserError when the day has no row.
    void saveDay(const QString& day, const WorkLogDayContent& content);

    // The user's identifier of the system parameters; empty when there is no row.
    QString userFlag();
    // Every project name in use, each once, in order.
    QStringList projectNames();

    // Items whose day starts with the prefix ("yyyy", "yyyy-MM" or a whole
    // day), by day and then in the order they were entered.
    QList<ProjectItem> items(const QString& dayPrefix);

    // Trims project and work, rounds the hours to one decimal and checks
    // them: "请输入工作量!" when missing or not a number, a range message
    // when not between 0.1 and 24, a length message for a project name or
    // work content longer than the bounds below. Empty when the item may be
    // saved. The editor's grid and the command line both check through it.
    static QString trimAndCheck(ProjectItem& item);
    static constexpr qsizetype MaxProjectChars = 100;
    static constexpr qsizetype MaxWorkChars = 10'000;

    static QString hoursText(double hours);

    // Gives what the day stores once its item summary changed from
    // previousSummary to summary (see DayItemSummary); stored is the day as
    // read inside the item change's transaction.
    using DayRebuild = std::function<WorkLogDayContent(
        const WorkLogDay& stored, const QString& previousSummary, const QString& summary)>;

    // Saves (inserts when id is 0, then sets id) or removes an item and
    // stores its day's rebuilt text, all or nothing. The item must have
    // passed trimAndCheck(). Returns what the day stores now.
    WorkLogDayContent saveItem(ProjectItem& item, const DayRebuild& rebuild);
    WorkLogDayContent removeItem(const ProjectItem& item, const DayRebuild& rebuild);
    // Adds several items to one day (ids are set) and stores the day's
    // rebuilt text once, all or nothing. Each item must have passed
    // trimAndCheck(). Returns what the day stores now.
    WorkLogDayContent addItems(const QString& day, QList<ProjectItem>& items, const DayRebuild& rebuild);

    // The status-bar text of a day: "2014-03-05 星期三", then " 日志类别:"
    // + major name when the day has a major category, then "--" + minor
    // name when it also has a minor one.
    QString statusText(const WorkLogDay& day);

private:
    WorkLogDayContent rebuildDay(const QString& day, const QString& previousSummary,
                                 const DayRebuild& rebuild);

    LocalDb& m_db;
};
