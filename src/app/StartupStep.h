#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class LocalDb;

// The work of the one-time start-up step that does not need a window: the
// system-parameter row, the pre-created work-log days and the check of
// yesterday's log. The main window runs these in order from its Timer1.
namespace StartupStep {

struct SystemConfig
{
    int days = 1;
    bool tb = false; // automatic synchronisation
    QString password; // remote password, unscrambled
    QString bm;       // Department
    QString fz;       // Group
    QString flag;     // UserFlag
    QString user;
    QString db;
    QString ip;
};

// Code of the major (gzrzlb) / minor (gzrzlb2) category with that name; empty when none.
QString FindMajorCategoryCode(LocalDb& db, const QString& name);
QString FindMinorCategoryCode(LocalDb& db, const QString& name);

// Creates the row (flag "kqt", days 1) when the table is empty, then reads
// it. A stored remote password that cannot be unscrambled is reported in
// *warning and read as empty, so the rest of the start-up still runs.
SystemConfig EnsureSystemConfig(LocalDb& db, QString* warning = nullptr);

// Creates the rows of today and the `days` days before it (at least one) that
// do not exist yet: weekdays with the categories 工作/正常上班, Saturdays and
// Sundays with the text 休息 and the category 生活. Existing rows are never
// changed. Returns the days created, newest first.
QStringList PrecreateWorkLogDays(LocalDb& db, const QDate& today, int days);

// True when yesterday has no row or its text is blank: the work-log editor
// then opens by itself.
bool YesterdayLogEmpty(LocalDb& db, const QDate& today);

} // namespace StartupStep
