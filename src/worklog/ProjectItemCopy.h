#pragma once

#include "WorkLogStore.h"

#include <QList>
#include <QString>

// Copies the project items of one day into another in one step, as a person
// repeats yesterday's work. An item the target day already holds (same
// project, hours and content) is skipped, so copying twice adds nothing.
class ProjectItemCopy
{
public:
    explicit ProjectItemCopy(WorkLogStore& store) : m_store(store) {}

    // The items of `source` that `target` does not hold yet, filed under
    // `target` (not stored: id 0).
    static QList<ProjectItem> missingItems(const QList<ProjectItem>& source, const QList<ProjectItem>& target,
                                           const QString& targetDay);

    struct Result
    {
        int copied = 0;
        int skipped = 0; // already on the target day
    };
    // Copies through the store's one way of adding items to a day, which also
    // refreshes the day's text. The target day must exist.
    Result copy(const QString& sourceDay, const QString& targetDay, const WorkLogStore::DayRebuild& rebuild);

    // The last day before `day` that has items; empty when none.
    QString previousDayWithItems(const QString& day);

    // The result in words for the user.
    static QString resultText(const Result& result, const QString& sourceDay);

private:
    WorkLogStore& m_store;
};
