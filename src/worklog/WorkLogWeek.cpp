/*
 * Builds the summary of one Monday-to-Sunday week and lays it out as grid rows. For each day it
 * records whether a row exists, the categories and their names, the item count, the hours by
 * project, and the week's totals. read runs four queries (both category tables, the week's days,
 * then its items) and sums hours as whole tenths before turning them back into hours. marksText,
 * majorText, minorText and hoursText format one day's values. rows() uses them to build the
 * heading, weekday, category, per-project, day-total and mark rows in that order.
 */
#include "WorkLogWeek.h"

#include "DateTexts.h"
#include "LocalDb.h"
#include "Tables.h"

#include <QHash>
#include <QMap>

#include <cmath>

namespace {
// Hours are summed in tenths, as they are entered, so that a week of 0.1s
// adds up to what a person would write.
qint64 tenthsOf(double hours)
{
    // llround rounds half away from zero, so 7.25 gives 73. Ten items of 0.1 summed as doubles
    // would give 0.9999999999999999; as tenths they give exactly 10, which hoursOf turns back into
    // 1.
    return std::llround(hours * 10.0);
}

double hoursOf(qint64 tenths)
{
    return double(tenths) / 10.0;
}

// 24 hours in tenths. Only a day total above it is marked.
constexpr qint64 FullDayTenths = 240;

// Position of a stored day in the week, -1 for a day outside it or a
// damaged day text that only sorts inside it.
qint64 indexInWeek(const QDate& monday, const QVariant& storedDay)
{
    // An unparsable text gives -1 before daysTo is used. For example, Monday 2014-03-03 and stored
    // 2014-03-05 give 2.
    const QDate date = parseDateText(storedDay.toString());
    const qint64 index = date.isValid() ? monday.daysTo(date) : -1;
    return index >= 0 && index <= 6 ? index : -1;
}

QList<ProjectHours> byProject(const QMap<QString, qint64>& tenths)
{
    QList<ProjectHours> list;
    // QMap iterates in key order, so projects come out sorted by name.
    for (auto it = tenths.cbegin(); it != tenths.cend(); ++it)
        list << ProjectHours{it.key(), hoursOf(it.value())};
    return list;
}

QString unknown(const QString& code)
{
    return QStringLiteral("未知(") + code + QLatin1Char(')');
}
} // namespace

QDate WorkLogWeek::mondayOf(const QDate& day)
{
    // dayOfWeek runs from 1 for Monday to 7 for Sunday. So Wednesday 2014-03-05 goes back 2 days
    // to 2014-03-03, and a Sunday goes back 6.
    return day.addDays(1 - day.dayOfWeek());
}

WorkLogWeek WorkLogWeek::read(LocalDb& db, const QDate& day, const QDate& today)
{
    WorkLogWeek week;
    week.monday = mondayOf(day);
    const QString from = dateText(week.monday);
    const QString to = dateText(week.sunday());

    // The two category tables are small: read them once. A duplicated code
    // takes the first name, as the editor's look-up does.
    QHash<QString, QString> majors;
    QHash<QString, QString> minors; // major code + "\n" + minor code
    {
        Statement st(db, QStringLiteral("select code, name from gzrzlb"));
        while (st.step()) {
            const QString code = st.value(0).toString();
            if (!majors.contains(code))
                majors.insert(code, st.value(1).toString());
        }
    }
    {
        Statement st(db, QStringLiteral("select lbcode, code, name from gzrzlb2"));
        while (st.step()) {
            // Minor names are keyed by major and minor code joined with a newline, so the same
            // minor code under two majors keeps both names.
            const QString key = st.value(0).toString() + QLatin1Char('\n') + st.value(1).toString();
            if (!minors.contains(key))
                minors.insert(key, st.value(2).toString());
        }
    }

    for (int i = 0; i < 7; ++i) {
        WorkLogWeekDay d;
        d.date = week.monday.addDays(i);
        week.days << d;
    }
    // Counts as written only text that is not blank after trimming. A day without a row stays
    // false.
    QList<bool> written(7, false);
    {
        Statement st(db, QStringLiteral("select rq, bz_text, lb, lb2 from gzrz where rq>=? and rq<=?"));
        st.bindAll({from, to});
        while (st.step()) {
            const qint64 index = indexInWeek(week.monday, st.value(0));
            if (index < 0)
                continue;
            WorkLogWeekDay& d = week.days[index];
            d.stored = true;
            written[index] = !st.value(1).toString().trimmed().isEmpty();
            d.majorCode = st.value(2).toString();
            d.minorCode = st.value(3).toString();
        }
    }
    for (WorkLogWeekDay& d : week.days) {
        // A code missing from its table sets categoryMissing, which is one flag for both
        // categories. The minor is looked up under the day's major code.
        if (!d.majorCode.isEmpty()) {
            const auto major = majors.constFind(d.majorCode);
            if (major == majors.constEnd())
                d.categoryMissing = true;
            else
                d.majorName = *major;
        }
        if (!d.minorCode.isEmpty()) {
            const auto minor = minors.constFind(d.majorCode + QLatin1Char('\n') + d.minorCode);
            if (minor == minors.constEnd())
                d.categoryMissing = true;
            else
                d.minorName = *minor;
        }
    }

    QList<QMap<QString, qint64>> dayTenths(7);
    QMap<QString, qint64> weekTenths;
    {
        Statement st(db, QStringLiteral("select rq, xmmc, gzl from gzrz_xm where rq>=? and rq<=?"));
        st.bindAll({from, to});
        while (st.step()) {
            const qint64 index = indexInWeek(week.monday, st.value(0));
            if (index < 0)
                continue;
            const QString project = st.value(1).toString();
            // Each item is turned into tenths before adding, so day and week totals are sums of
            // whole tenths. A null gzl reads as 0.
            const qint64 tenths = tenthsOf(st.value(2).toDouble());
            dayTenths[index][project] += tenths;
            weekTenths[project] += tenths;
            ++week.days[index].itemCount;
        }
    }

    qint64 weekTotal = 0;
    for (int i = 0; i < 7; ++i) {
        WorkLogWeekDay& d = week.days[i];
        qint64 total = 0;
        for (const qint64 t : std::as_const(dayTenths[i]))
            total += t;
        weekTotal += total;
        d.hours = hoursOf(total);
        d.projects = byProject(dayTenths[i]);
        d.overFullDay = total > FullDayTenths;
        // Only Monday to Friday up to today can be marked. A weekday is marked when it has no text
        // and no item, whether its row is empty or absent.
        d.nothingWritten = d.date.dayOfWeek() <= 5 && d.date <= today && !written[i] && d.itemCount == 0;
    }
    week.hours = hoursOf(weekTotal);
    week.projects = byProject(weekTenths);
    return week;
}

QString WorkLogWeek::marksText(const WorkLogWeekDay& day)
{
    QStringList marks;
    if (day.overFullDay)
        marks << QString::fromUtf8(WorkLogWeekMarks::OverFullDay);
    if (day.nothingWritten)
        marks << QString::fromUtf8(WorkLogWeekMarks::NothingWritten);
    return marks.join(QStringLiteral("、"));
}

QString WorkLogWeek::majorText(const WorkLogWeekDay& day)
{
    if (day.majorCode.isEmpty())
        return {};
    // Shows 未知(code) only when no name was found and categoryMissing is set. A found name is shown
    // as it is.
    return day.majorName.isEmpty() && day.categoryMissing ? unknown(day.majorCode) : day.majorName;
}

QString WorkLogWeek::minorText(const WorkLogWeekDay& day)
{
    if (day.minorCode.isEmpty())
        return {};
    return day.minorName.isEmpty() && day.categoryMissing ? unknown(day.minorCode) : day.minorName;
}

QString WorkLogWeek::hoursText(double hours, bool blankZero)
{
    const qint64 tenths = tenthsOf(hours);
    if (tenths == 0 && blankZero)
        return {};
    // Whole hours print without decimals, others with one: 80 tenths gives "8" and 73 gives "7.3".
    // Zero gives an empty text only with blankZero, otherwise "0".
    return tenths % 10 == 0 ? QString::number(tenths / 10) : QString::number(hoursOf(tenths), 'f', 1);
}

QList<WorkLogWeek::Row> WorkLogWeek::rows() const
{
    QList<Row> rows;
    // Each row gets one cell per day from Monday to Sunday, then the total. cellOf is generic, so
    // each call passes its own lambda.
    const auto row = [&](RowKind kind, const QString& caption, auto cellOf, const QString& total) {
        Row r{kind, caption, {}, total};
        for (const WorkLogWeekDay& d : days)
            r.cells << cellOf(d);
        rows << r;
    };
    row(
        RowKind::Heading, QStringLiteral("日期"), [](const WorkLogWeekDay& d) { return dateText(d.date); },
        QStringLiteral("合计"));
    row(
        RowKind::Weekday, QStringLiteral("星期"), [](const WorkLogWeekDay& d) { return weekdayText(d.date); },
        QString());
    row(
        RowKind::Major, QStringLiteral("大类"), [](const WorkLogWeekDay& d) { return majorText(d); },
        QString());
    row(
        RowKind::Minor, QStringLiteral("小类"), [](const WorkLogWeekDay& d) { return minorText(d); },
        QString());
    // One row per project in week.projects order. A day without that project, or with zero hours
    // for it, gets an empty cell.
    for (const ProjectHours& p : projects) {
        row(
            RowKind::Project, p.project,
            [&](const WorkLogWeekDay& d) {
                for (const ProjectHours& h : d.projects)
                    if (h.project == p.project)
                        return hoursText(h.hours, true);
                return QString();
            },
            hoursText(p.hours));
    }
    row(
        RowKind::DayTotal, QStringLiteral("工时合计"),
        [](const WorkLogWeekDay& d) { return hoursText(d.hours); }, hoursText(hours));
    row(
        RowKind::Marks, QStringLiteral("标记"), [](const WorkLogWeekDay& d) { return marksText(d); },
        QString());
    return rows;
}
