#include "ReminderLists.h"

#include "LocalDb.h"
#include "Query.h"
#include "qvStringGridModel.h"

namespace ReminderLists {
namespace {
constexpr int FirstDataRow = TQVStringGridModel::FixedRows;
const QString Enabled = QStringLiteral("启用");

// Rows k = 1, 2, ... of the query go to grid rows 1, 2, ...; the grid grows to hold them.
template<typename Fill>
void load(LocalDb& db, TQVStringGridModel& grid, const QString& sql, Fill fill)
{
    Query q(db);
    q.open(sql);
    if (q.recordCount() + FirstDataRow > grid.RowCount())
        grid.SetRowCount(q.recordCount() + FirstDataRow);
    int k = FirstDataRow;
    for (q.first(); !q.eof(); q.next(), ++k) {
        grid.SetCells(0, k, QString::number(k));
        fill(q, k);
    }
    NumberRows(grid);
}

QString cell(const TQVStringGridModel& grid, int col, int row)
{
    return grid.Cells(col, row).trimmed();
}
} // namespace

void AddRow(TQVStringGridModel& grid)
{
    grid.SetRowCount(grid.RowCount() + 1);
}

void DeleteRow(TQVStringGridModel& grid)
{
    const int row = grid.Row();
    if (row < FirstDataRow || row >= grid.RowCount())
        return;
    const int last = grid.RowCount() - 1;
    for (int r = row; r < last; ++r)
        for (int c = 1; c < grid.ColCount(); ++c)
            grid.SetCells(c, r, grid.Cells(c, r + 1));
    for (int c = 1; c < grid.ColCount(); ++c)
        grid.SetCells(c, last, QString());
    if (grid.RowCount() > FirstDataRow + 1)
        grid.SetRowCount(grid.RowCount() - 1);
}

void ClearList(TQVStringGridModel& grid)
{
    for (int r = FirstDataRow; r < grid.RowCount(); ++r)
        for (int c = 1; c < grid.ColCount(); ++c)
            grid.SetCells(c, r, QString());
}

void SetAll(TQVStringGridModel& grid, int column, const QString& text)
{
    for (int r = FirstDataRow; r < grid.RowCount(); ++r)
        grid.SetCells(column, r, text);
}

void NumberRows(TQVStringGridModel& grid)
{
    for (int r = FirstDataRow; r < grid.RowCount(); ++r)
        grid.SetCells(0, r, QString::number(r - FirstDataRow + 1));
}

void LoadAlarms(LocalDb& db, TQVStringGridModel& grid)
{
    using namespace AlarmCol;
    load(db, grid, QStringLiteral("select * from nzsz order by xh"), [&grid](const Query& q, int k) {
        grid.SetCells(Time, k, q.field(QStringLiteral("sj")).asString());
        grid.SetCells(Message, k, q.field(QStringLiteral("xx")).asString());
        grid.SetCells(File, k, q.field(QStringLiteral("fn")).asString());
        grid.SetCells(Kind, k,
                      q.field(QStringLiteral("xxlx")).asString() == QLatin1String("0") ? QStringLiteral("就1次")
                                                                                      : QStringLiteral("每天"));
        if (q.field(QStringLiteral("sybj")).asString() == QLatin1String("1"))
            grid.SetCells(State, k, Enabled);
    });
}

void LoadReminders(LocalDb& db, TQVStringGridModel& grid)
{
    using namespace ReminderCol;
    load(db, grid, QStringLiteral("select * from bwsz order by xh"), [&grid](const Query& q, int k) {
        grid.SetCells(Date, k, q.field(QStringLiteral("rq")).asString());
        grid.SetCells(Message, k, q.field(QStringLiteral("xx")).asString());
        grid.SetCells(Kind, k,
                      q.field(QStringLiteral("xxlx")).asString() == QLatin1String("0") ? QStringLiteral("当天")
                                                                                      : QStringLiteral("每月"));
        if (q.field(QStringLiteral("sybj")).asString() == QLatin1String("1"))
            grid.SetCells(State, k, Enabled);
    });
}

int SaveAlarms(LocalDb& db, const TQVStringGridModel& grid)
{
    using namespace AlarmCol;
    Transaction t(db);
    db.exec(QStringLiteral("delete  from nzsz"));
    Statement insert(db, QStringLiteral("insert into nzsz(xh,sj,xx,fn,sybj,xxlx) values(?,?,?,?,?,?)"));
    int n = 0;
    for (int r = FirstDataRow; r < grid.RowCount(); ++r) {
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

int SaveReminders(LocalDb& db, const TQVStringGridModel& grid)
{
    using namespace ReminderCol;
    Transaction t(db);
    db.exec(QStringLiteral("delete  from bwsz"));
    Statement insert(db, QStringLiteral("insert into bwsz(xh,rq,xx,xxlx,sybj) values(?,?,?,?,?)"));
    int n = 0;
    for (int r = FirstDataRow; r < grid.RowCount(); ++r) {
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
