#pragma once

#include "LocalDb.h"
#include "PrintTo.h"
#include "Query.h"
#include "TestDatabase.h"

#include <QStringList>

// A fresh program home with a first-run database, installed as `dm`.
struct ReminderDb : TestDatabase
{

    // kind: 0 once, 1 every day; enabled: 1 on, 0 off (as stored).
    void addAlarm(int number, const QString& time, const QString& message, const QString& file, int enabled,
                  int kind)
    {
        db().exec(QStringLiteral("insert into nzsz(xh,sj,xx,fn,sybj,xxlx) values(?,?,?,?,?,?)"),
                  {number, time, message, file, enabled, kind});
    }
    // kind: 0 on the date, 1 every month; enabled: 1 on, 0 off (as stored).
    void addReminder(int number, const QString& date, const QString& message, int kind, int enabled)
    {
        db().exec(QStringLiteral("insert into bwsz(xh,rq,xx,xxlx,sybj) values(?,?,?,?,?)"),
                  {number, date, message, kind, enabled});
    }
    // Every row of a table as "f1|f2|...", in number order.
    QStringList rows(const QString& table)
    {
        Query q(db());
        q.open(QStringLiteral("select * from ") + table + QStringLiteral(" order by xh"));
        QStringList out;
        for (; !q.eof(); q.next()) {
            QStringList fields;
            for (const QString& name : q.fieldNames())
                fields << q.field(name).asString();
            out << fields.join(QLatin1Char('|'));
        }
        return out;
    }
    // Makes every insert into table fail whose message is message.
    void failInsertOf(const QString& table, const QString& message)
    {
        db().exec(QStringLiteral("create trigger fail_%1 before insert on %1 when new.xx = '%2'"
                                 " begin select raise(abort, 'disk full'); end")
                      .arg(table, message));
    }
};
