#pragma once

#include "LocalDb.h"
#include "Query.h"
#include "PrintTo.h"
#include "TestDatabase.h"

#include <QStringList>

// A fresh program home with a first-run database, installed as `dm`.
struct ReminderDb : TestDatabase
{

    void addAlarm(int xh, const QString& sj, const QString& xx, const QString& fn, int sybj, int xxlx)
    {
        db().exec(QStringLiteral("insert into nzsz(xh,sj,xx,fn,sybj,xxlx) values(?,?,?,?,?,?)"),
                  {xh, sj, xx, fn, sybj, xxlx});
    }
    void addReminder(int xh, const QString& rq, const QString& xx, int xxlx, int sybj)
    {
        db().exec(QStringLiteral("insert into bwsz(xh,rq,xx,xxlx,sybj) values(?,?,?,?,?)"), {xh, rq, xx, xxlx, sybj});
    }
    // Every row of a table as "f1|f2|...", in xh order.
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
    // Makes every insert into table fail whose message is xx.
    void failInsertOf(const QString& table, const QString& xx)
    {
        db().exec(QStringLiteral("create trigger fail_%1 before insert on %1 when new.xx = '%2'"
                                 " begin select raise(abort, 'disk full'); end")
                      .arg(table, xx));
    }
};
