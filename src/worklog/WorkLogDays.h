#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class LocalDb;

// The days of the work log: one row per day, created ahead so that each day
// already carries its categories.
class WorkLogDays
{
public:
    explicit WorkLogDays(LocalDb& db) : m_db(db) {}

    // Creates the rows of today and the `days` days before it (at least one)
    // that do not exist yet: weekdays with the categories 工作/正常上班,
    // Saturdays and Sundays with the text 休息 and the category 生活. Existing
    // rows are never changed. Returns the days created, newest first.
    QStringList precreate(const QDate& today, int days);

    // True when yesterday has no row or its text is blank: the work-log editor
    // then opens by itself.
    bool yesterdayEmpty(const QDate& today);

    // Code of the major / minor category with that name; empty when none.
    QString majorCategoryCode(const QString& name);
    QString minorCategoryCode(const QString& name);

private:
    LocalDb& m_db;
};
