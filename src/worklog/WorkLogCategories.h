#pragma once

#include <QList>
#include <QString>

class LocalDb;

// One row of the major (gzrzlb) or minor (gzrzlb2) categories of the work
// log. rowId is the engine's row id (0 for a row not stored yet): the tables
// have no key of their own, codes are typed by the user and need not be unique.
struct WorkLogCategory
{
    qint64 rowId = 0;
    QString majorCode; // minor categories only: the major category it is filed under
    QString code;
    QString name;
};

// The two category lists, in the order the database returns them.
class WorkLogCategories
{
public:
    explicit WorkLogCategories(LocalDb& db) : m_db(db) {}

    QList<WorkLogCategory> majors();
    QList<WorkLogCategory> minors(const QString& majorCode);

    // Trims code, name and major code and checks them, in this order:
    // "编码不能为空!", "名称不能为空!"; the empty text when the row may be saved.
    static QString trimAndCheck(WorkLogCategory& category);

    // Insert (rowId 0, which is then set) or update by row id. The row must
    // have passed trimAndCheck().
    void saveMajor(WorkLogCategory& category);
    void saveMinor(WorkLogCategory& category);
    void removeMajor(qint64 rowId);
    void removeMinor(qint64 rowId);

    // Names by code; empty when no row matches.
    QString majorName(const QString& code);
    QString minorName(const QString& majorCode, const QString& code);

private:
    LocalDb& m_db;
};
