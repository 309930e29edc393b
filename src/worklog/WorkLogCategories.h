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

    // Longest code and name, in characters. A minor category's name travels
    // to the team server in a column of 40 bytes, where a Chinese character
    // may take two.
    static constexpr int MaxCodeLength = 20;
    static constexpr int MaxNameLength = 20;

    // Trims code, name and major code and checks them, in this order:
    // "编码不能为空!", "名称不能为空!", then the lengths; the empty text when
    // the row may be saved.
    static QString trimAndCheck(WorkLogCategory& category);
    // The refusal of a code another row of the same list already has (the
    // minor list of the same major category); empty when the code is free.
    QString duplicateCodeRefusal(const WorkLogCategory& major);
    QString duplicateMinorCodeRefusal(const WorkLogCategory& minor);

    // Insert (rowId 0, which is then set) or update by row id. The row must
    // have passed trimAndCheck().
    void saveMajor(WorkLogCategory& category);
    void saveMinor(WorkLogCategory& category);
    // Removes the major category and, unless another major category keeps
    // its code, the minor ones filed under it, in one transaction. Days keep
    // the codes they store.
    void removeMajor(qint64 rowId);
    void removeMinor(qint64 rowId);

    // Days that store the category's code (a minor one: under its major one).
    int daysUsingMajor(const QString& code);
    int daysUsingMinor(const QString& majorCode, const QString& code);
    // Minor categories removeMajor() would remove with the major one.
    int minorsRemovedWithMajor(const WorkLogCategory& major);
    // The question asked before a category is deleted: how many days use it
    // and, for a major one, how many minor ones go with it.
    QString removalQuestionForMajor(const WorkLogCategory& major);
    QString removalQuestionForMinor(const WorkLogCategory& minor);

    // Names by code; empty when no row matches.
    QString majorName(const QString& code);
    QString minorName(const QString& majorCode, const QString& code);

private:
    LocalDb& m_db;
};
