#pragma once

#include "WorkLogStore.h"

#include <QString>
#include <QStringList>

class LocalDb;

// Renames a project across every item of the work log: a mistyped name is
// corrected, or merged into a name already in use. Names match exactly (items
// store them trimmed); the days' texts are left as the user wrote them.
class ProjectRename
{
public:
    // Longest project name a rename writes, in characters: what an item holds.
    static constexpr int MaxNameLength = int(WorkLogStore::MaxProjectChars);

    explicit ProjectRename(LocalDb& db) : m_db(db) {}

    // Trims both names and checks them; the refusal in words, or empty when
    // the rename may run.
    static QString trimAndCheck(QString& oldName, QString& newName);

    struct Preview
    {
        int items = 0;
        int days = 0;
        bool merges = false; // the new name is already in use: the two become one
    };
    Preview preview(const QString& oldName, const QString& newName);

    // Renames in one transaction; returns the days whose items changed, in
    // order. The names must have passed trimAndCheck().
    QStringList apply(const QString& oldName, const QString& newName);

private:
    LocalDb& m_db;
};
