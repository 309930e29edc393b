/*
 * Copies one day's project items onto another day through WorkLogStore, leaving out items the
 * target already holds. missingItems pairs each source item with at most one equal target item,
 * using sameItem's rule. copy runs it against the stored days, checks every item to be written,
 * and then hands the rest to addItems in one call. resultText turns the counts from copy into the
 * message, and previousDayWithItems offers a source day.
 */
#include "ProjectItemCopy.h"

#include "LocalDb.h"
#include "UserError.h"

#include <algorithm>
#include <cmath>

namespace {
// Hours are compared in tenths, rounded: 1.04 and 1.0 both give 10 and match, while 1.2 gives 12
// and does not. id and day take no part, so a stored item and its unstored copy compare equal.
bool sameItem(const ProjectItem& a, const ProjectItem& b)
{
    return a.project == b.project && a.work == b.work &&
           std::llround(a.hours.toDouble() * 10.0) == std::llround(b.hours.toDouble() * 10.0);
}
} // namespace

QList<ProjectItem> ProjectItemCopy::missingItems(const QList<ProjectItem>& source,
                                                 const QList<ProjectItem>& target, const QString& targetDay)
{
    // This is a working copy, so each matched target item can be taken out and cannot answer for a
    // second source item.
    QList<ProjectItem> present = target;
    QList<ProjectItem> missing;
    for (ProjectItem item : source) {
        item.id = 0;
        item.day = targetDay;
        // Each item of the target day answers for one copy only: a day holding
        // one "A 1h x" still gets the second of two such items.
        const auto same = std::find_if(present.begin(), present.end(),
                                       [&](const ProjectItem& p) { return sameItem(p, item); });
        if (same != present.end()) {
            present.erase(same);
            continue;
        }
        missing << item;
    }
    return missing;
}

ProjectItemCopy::Result ProjectItemCopy::copy(const QString& sourceDay, const QString& targetDay,
                                              const WorkLogStore::DayRebuild& rebuild)
{
    if (!m_store.day(targetDay))
        throw UserError(QStringLiteral("日志 ") + targetDay + QStringLiteral(" 不存在,未能复制!"));
    const QList<ProjectItem> source = m_store.items(sourceDay);
    QList<ProjectItem> missing = missingItems(source, m_store.items(targetDay), targetDay);
    // A damaged stored item (no hours, out of range) stops the copy before
    // anything is written.
    for (ProjectItem& item : missing) {
        // trimAndCheck takes the item by reference, so the items written are the trimmed ones.
        const QString refusal = WorkLogStore::trimAndCheck(item);
        if (!refusal.isEmpty())
            throw UserError(refusal + QStringLiteral(" (") + sourceDay + QLatin1Char(' ') + item.project +
                            QLatin1Char(')'));
    }
    Result result;
    result.copied = int(missing.size());
    // Each source item is either copied or matched, so skipped is the rest: 3 source items of
    // which 2 are missing give copied 2 and skipped 1.
    result.skipped = int(source.size() - missing.size());
    if (!missing.isEmpty())
        m_store.addItems(targetDay, missing, rebuild);
    return result;
}

QString ProjectItemCopy::previousDayWithItems(const QString& day)
{
    // When no earlier day has items, max gives NULL, which becomes the empty text.
    return m_store.database()
        .scalar(QStringLiteral("select max(rq) from gzrz_xm where rq<?"), {day})
        .toString();
}

QString ProjectItemCopy::resultText(const Result& result, const QString& sourceDay)
{
    if (result.copied == 0 && result.skipped == 0)
        return sourceDay + QStringLiteral(" 没有项目可复制。");
    QString text = QStringLiteral("已从 %1 复制 %2 条项目").arg(sourceDay).arg(result.copied);
    if (result.skipped > 0)
        text += QStringLiteral(",%1 条已存在未重复复制").arg(result.skipped);
    return text + QStringLiteral("。");
}
