#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class LocalDb;

// Hours of one project on one day (or over the week).
struct ProjectHours
{
    QString project;
    double hours = 0;
};

// One day of a calendar week as the week view shows it.
struct WorkLogWeekDay
{
    QDate date;
    bool stored = false; // the day has a row in the work log
    QString majorCode, minorCode;
    // Names of the categories; empty when the day has none or when its code
    // names no category (categoryMissing then says so).
    QString majorName, minorName;
    bool categoryMissing = false;
    double hours = 0; // sum of the day's items
    int itemCount = 0;
    QList<ProjectHours> projects; // by project name
    bool overFullDay = false;     // more than 24 hours of items
    bool nothingWritten = false;  // a working day up to today without text or items
};

// A calendar week, Monday to Sunday, with its days' categories, hours per day
// and per project, and the week's total.
struct WorkLogWeek
{
    QDate monday;
    QList<WorkLogWeekDay> days;   // seven, Monday first
    QList<ProjectHours> projects; // week totals, by project name
    double hours = 0;

    QDate sunday() const { return monday.addDays(6); }

    // The Monday of the calendar week holding `day`.
    static QDate mondayOf(const QDate& day);

    // Reads the week holding `day`. Days after `today` are never marked as
    // empty: they are still to come.
    static WorkLogWeek read(LocalDb& db, const QDate& day, const QDate& today);

    // The marks of a day in words, joined by "、"; empty when none.
    static QString marksText(const WorkLogWeekDay& day);
    // "工作" or the code in brackets when it names no category, "" when none.
    static QString majorText(const WorkLogWeekDay& day);
    static QString minorText(const WorkLogWeekDay& day);
    // Hours with at most one decimal ("8", "2.5"); "" for 0 when blankZero.
    static QString hoursText(double hours, bool blankZero = false);

    // The week as a table of texts, the same for the window and the command
    // line: a heading row, then rows of a caption, one cell per day and the
    // week's cell.
    enum class RowKind { Heading, Weekday, Major, Minor, Project, DayTotal, Marks };
    struct Row
    {
        RowKind kind;
        QString caption;
        QStringList cells; // seven
        QString total;
    };
    QList<Row> rows() const;
};

// Texts of the marks, also the legend of the window.
namespace WorkLogWeekMarks {
inline constexpr char OverFullDay[] = "超过24小时";
inline constexpr char NothingWritten[] = "未填写";
} // namespace WorkLogWeekMarks
