/*
 * Reads and writes the alarm and start-up reminder tables through LocalDb. Each read runs one
 * "select * … order by" query and turns every row's text fields into a struct, decoding the flags
 * from their stored text. Each write works inside a Transaction. It deletes all rows of the table,
 * prepares one insert statement, and for each kept item binds, steps and resets that statement. It
 * then commits and returns how many rows it inserted.
 */
#include "ReminderLists.h"

#include "LocalDb.h"
#include "Query.h"
#include "Tables.h"

#include <QStringList>
#include <initializer_list>

namespace ReminderLists {
namespace {
QString text(const Query& q, const char* column)
{
    // Column names pass through storedName before the lookup, and every value is read as text.
    return q.field(storedName(column)).asString();
}

bool isOne(const Query& q, const char* column)
{
    // The flag is true only for the exact text "1"; an empty text, "0" or "2" all give false.
    return text(q, column) == QLatin1String("1");
}

// "select * from <table> order by <number>"
QString selectInOrder(const char* table, const char* number)
{
    return QStringLiteral("select * from %1 order by %2").arg(storedName(table), storedName(number));
}

// "insert into <table>(<c1>,<c2>,...) values(?,?,...)"
QString insertInto(const char* table, std::initializer_list<const char*> columns)
{
    QStringList names;
    for (const char* c : columns)
        names << storedName(c);
    QStringList marks;
    // One "?" per column, so six columns give "?,?,?,?,?,?".
    for (qsizetype i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("insert into %1(%2) values(%3)")
        .arg(storedName(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}
} // namespace

QList<Alarm> readAlarms(LocalDb& db)
{
    using namespace AlarmTable;
    QList<Alarm> out;
    Query q(db);
    q.open(selectInOrder(Name, Seq));
    for (; !q.eof(); q.next())
        out.append({text(q, Time), text(q, Message), text(q, File), text(q, Kind) != QLatin1String("0"),
                    isOne(q, Enabled)});
    return out;
}

QList<StartupReminder> readReminders(LocalDb& db)
{
    using namespace StartupReminderTable;
    QList<StartupReminder> out;
    Query q(db);
    q.open(selectInOrder(Name, Seq));
    for (; !q.eof(); q.next())
        out.append({text(q, Date), text(q, Message), text(q, Kind) != QLatin1String("0"), isOne(q, Enabled)});
    return out;
}

int writeAlarms(LocalDb& db, const QList<Alarm>& alarms)
{
    using namespace AlarmTable;
    Transaction t(db);
    // The delete runs inside the transaction, so it is committed together with the inserts at the
    // commit below.
    db.exec(QStringLiteral("delete from ") + storedName(Name));
    Statement insert(db, insertInto(Name, {Seq, Time, Message, File, Enabled, Kind}));
    int n = 0;
    for (const Alarm& a : alarms) {
        const QString time = a.time.trimmed(), message = a.message.trimmed(), file = a.file.trimmed();
        // Example: time "08:30" with an empty message and file "a.wav" is kept; any item with an
        // empty time is dropped.
        if ((message.isEmpty() && file.isEmpty()) || time.isEmpty())
            continue;
        // n counts only kept items, so Seq stays contiguous: dropping the second of three items
        // numbers the rest 1 and 2.
        ++n;
        // Values follow the column order given to insertInto, with Enabled before Kind; left(5)
        // turns "08:30:00" into "08:30".
        insert.bindAll({n, time.left(5), message, file, a.enabled ? 1 : 0, a.daily ? 1 : 0});
        insert.step();
        // Resetting lets the same prepared statement be bound again for the next item.
        insert.reset();
    }
    t.commit();
    return n;
}

int writeReminders(LocalDb& db, const QList<StartupReminder>& reminders)
{
    using namespace StartupReminderTable;
    Transaction t(db);
    db.exec(QStringLiteral("delete from ") + storedName(Name));
    Statement insert(db, insertInto(Name, {Seq, Date, Message, Kind, Enabled}));
    int n = 0;
    for (const StartupReminder& r : reminders) {
        const QString date = r.date.trimmed(), message = r.message.trimmed();
        if (message.isEmpty() || date.isEmpty())
            continue;
        ++n;
        // Here Kind comes before Enabled, matching this table's column list.
        insert.bindAll({n, date, message, r.monthly ? 1 : 0, r.enabled ? 1 : 0});
        insert.step();
        insert.reset();
    }
    t.commit();
    return n;
}

} // namespace ReminderLists
