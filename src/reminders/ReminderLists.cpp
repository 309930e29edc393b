#include "ReminderLists.h"

#include "LocalDb.h"
#include "Query.h"
#include "StringGridModel.h"

namespace ReminderLists {
namespace {
constexpr int FirstDataRow = StringGridModel::FixedRows;
const QString Enabled = QStringLiteral("启用");

// Rows k = 1, 2, ... of the query go to grid rows 1, 2, ...; the grid grows to hold them.
template<typename Fill>
void load(LocalDb& db, StringGridModel& grid, const QString& sql, Fill fill)
{
    Query q(db);
    q.open(sql);
    if (q.recordCount() + FirstDataRow > grid.gridRowCount())
        grid.setGridRowCount(q.recordCount() + FirstDataRow);
    int k = FirstDataRow;
    for (q.first(); !q.eof(); q.next(), ++k) {
        grid.setCell(0, k, QString::number(k));
        fill(q, k);
    }
    numberRows(grid);
}

QString cell(const StringGridModel& grid, int col, int row)
{
    return grid.cell(col, row).trimmed();
}
} // namespace

void addRow(StringGridModel& grid)
{
    grid.setGridRowCount(grid.gridRowCount() + 1);
}

void deleteRow(StringGridModel& grid)
{
    const int row = grid.currentRow();
    if (row < FirstDataRow || row >= grid.gridRowCount())
        return;
    const int last = grid.gridRowCount() - 1;
    for (int r = row; r < last; ++r)
        for (int c = 1; c < grid.gridColumnCount(); ++c)
            grid.setCell(c, r, grid.cell(c, r + 1));
    for (int c = 1; c < grid.gridColumnCount(); ++c)
        grid.setCell(c, last, QString());
    if (grid.gridRowCount() > FirstDataRow + 1)
        grid.setGridRowCount(grid.gridRowCount() - 1);
}

void clearList(StringGridModel& grid)
{
    for (int r = FirstDataRow; r < grid.gridRowCount(); ++r)
        for (int c = 1; c < grid.gridColumnCount(); ++c)
            grid.setCell(c, r, QString());
}

void setAll(StringGridModel& grid, int column, const QString& text)
{
    for (int r = FirstDataRow; r < grid.gridRowCount(); ++r)
        grid.setCell(column, r, text);
}

void numberRows(StringGridModel& grid)
{
    for (int r = FirstDataRow; r < grid.gridRowCount(); ++r)
        grid.setCell(0, r, QString::number(r - FirstDataRow + 1));
}

void loadAlarms(LocalDb& db, StringGridModel& grid)
{
    using namespace AlarmCol;
    load(db, grid, QStringLiteral("select * from nzsz order by xh"), [&grid](const Query& q, int k) {
        grid.setCell(Time, k, q.field(QStringLiteral("sj")).asString());
        grid.setCell(Message, k, q.field(QStringLiteral("xx")).asString());
        grid.setCell(File, k, q.field(QStringLiteral("fn")).asString());
        grid.setCell(Kind, k,
                      q.field(QStringLiteral("xxlx")).asString() == QLatin1String("0") ? QStringLiteral("就1次")
                                                                                      : QStringLiteral("每天"));
        if (q.field(QStringLiteral("sybj")).asString() == QLatin1String("1"))
            grid.setCell(State, k, Enabled);
    });
}

void loadReminders(LocalDb& db, StringGridModel& grid)
{
    using namespace ReminderCol;
    load(db, grid, QStringLiteral("select * from bwsz order by xh"), [&grid](const Query& q, int k) {
        grid.setCell(Date, k, q.field(QStringLiteral("rq")).asString());
        grid.setCell(Message, k, q.field(QStringLiteral("xx")).asString());
        grid.setCell(Kind, k,
                      q.field(QStringLiteral("xxlx")).asString() == QLatin1String("0") ? QStringLiteral("当天")
                                                                                      : QStringLiteral("每月"));
        if (q.field(QStringLiteral("sybj")).asString() == QLatin1String("1"))
            grid.setCell(State, k, Enabled);
    });
}

int saveAlarms(LocalDb& db, const StringGridModel& grid)
{
    using namespace AlarmCol;
    Transaction t(db);
    db.exec(QStringLiteral("delete  from nzsz"));
    Statement insert(db, QStringLiteral("insert into nzsz(xh,sj,xx,fn,sybj,xxlx) values(?,?,?,?,?,?)"));
    int n = 0;
    for (int r = FirstDataRow; r < grid.gridRowCount(); ++r) {
        const QString time = cell(grid, Time, r);
        const QString message = cell(grid, Message, r);
        const QString file = cell(grid, File, r);
        if ((message.isEmpty() && file.isEmpty()) || time.isEmpty())
            continue;
        ++n;
        // The editor shows "hh:nn:ss"; the table keeps "hh:nn".
        insert.bindAll({n, time.left(5), message, file, cell(grid, State, r) == Enabled ? 1 : 0,
                        cell(grid, Kind, r) == QStringLiteral("每天") ? 1 : 0});
        insert.step();
        insert.reset();
    }
    t.commit();
    return n;
}

int saveReminders(LocalDb& db, const StringGridModel& grid)
{
    using namespace ReminderCol;
    Transaction t(db);
    db.exec(QStringLiteral("delete  from bwsz"));
    Statement insert(db, QStringLiteral("insert into bwsz(xh,rq,xx,xxlx,sybj) values(?,?,?,?,?)"));
    int n = 0;
    for (int r = FirstDataRow; r < grid.gridRowCount(); ++r) {
        const QString date = cell(grid, Date, r);
        const QString message = cell(grid, Message, r);
        if (message.isEmpty() || date.isEmpty())
            continue;
        ++n;
        insert.bindAll({n, date, message, cell(grid, Kind, r) == QStringLiteral("每月") ? 1 : 0,
                        cell(grid, State, r) == Enabled ? 1 : 0});
        insert.step();
        insert.reset();
    }
    t.commit();
    return n;
}

} // namespace ReminderLists
