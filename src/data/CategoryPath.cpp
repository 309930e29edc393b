/*
 * Builds the names of the categories above a row by reading one parent row at a time from the
 * table named in columns. Only one statement is prepared, and it is rebound for each step.
 */
#include "CategoryPath.h"

#include "LocalDb.h"

#include <QSet>
#include <algorithm>

QStringList categoryPath(LocalDb& db, const CategoryColumns& columns, qint64 parent, int maxDepth)
{
    QString sql = QStringLiteral("select %1, %2 from %3 where %4=?")
                      .arg(QLatin1String(columns.name), QLatin1String(columns.parent),
                           QLatin1String(columns.table), QLatin1String(columns.id));
    if (columns.kind)
        sql += QStringLiteral(" and %1=0").arg(QLatin1String(columns.kind));
    Statement row(db, sql);
    QStringList names;
    QSet<qint64> visited;
    qint64 id = parent;
    // Either limit ends the walk. For example, with parent 5 and row 5 naming itself, step 0 reads
    // row 5 and sets id to 5, and step 1 finds 5 already visited.
    for (int step = 0; step < maxDepth && !visited.contains(id); ++step) {
        visited.insert(id);
        row.reset();
        row.bind(1, id);
        if (!row.step())
            break;
        names << row.value(0).toString();
        id = row.value(1).toLongLong();
    }
    // Names were gathered from the nearest parent upward.
    std::reverse(names.begin(), names.end());
    return names;
}
