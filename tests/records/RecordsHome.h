/*
 * Gives each test a fresh first-run database through TestDatabase and writes rows straight into
 * the url and tel tables with ids the test picks, so trees and entries, broken ones included,
 * exist without going through any store.
 */
#pragma once

#include "LocalDb.h"
#include "TestDatabase.h"

#include <QString>
#include <QVariantList>
#include <memory>

// A fresh program home with a first-run database, connected as the program's
// `dm`, and small helpers that put rows straight into the record tables.
class RecordsHome
{
public:
    LocalDb& db() { return m_database.db(); }

    // Writes a category row, jllx 0, with lb as its parent id; xh is used as given and no id
    // sequence is consulted.
    void urlCategory(qint64 xh, const QString& name, qint64 lb)
    {
        db().exec(QStringLiteral("insert into url(xh,bt,lb,jllx) values(?,?,?,0)"), {xh, name, lb});
    }
    void bookmark(qint64 xh, const QString& bt, qint64 lb, const QString& url = QString(),
                  const QString& bz = QString())
    {
        db().exec(QStringLiteral("insert into url(xh,bt,bz,url,jllx,lb) values(?,?,?,?,1,?)"),
                  {xh, bt, bz, url, lb});
    }
    void telCategory(qint64 xh, const QString& name, qint64 lb)
    {
        db().exec(QStringLiteral("insert into tel(xh,nm,lb,jllx) values(?,?,?,0)"), {xh, name, lb});
    }
    void person(qint64 xh, const QString& nm, qint64 lb, const QStringList& more = {})
    {
        // more: qq, email, tel, url, bz
        QVariantList v{xh, nm, lb};
        // QStringList::value gives an empty string past the end, so an empty list leaves all five
        // fields empty and one item fills only qq.
        for (int i = 0; i < 5; ++i)
            v << more.value(i);
        db().exec(
            QStringLiteral("insert into tel(xh,nm,lb,qq,email,tel,url,bz,jllx) values(?,?,?,?,?,?,?,?,1)"),
            v);
    }
    // Table and where are concatenated into the statement and only p is bound, so callers pass
    // fixed text there.
    qint64 count(const QString& table, const QString& where = QStringLiteral("1=1"),
                 const QVariantList& p = {})
    {
        return db()
            .scalar(QStringLiteral("select count(*) from ") + table + QStringLiteral(" where ") + where, p)
            .toLongLong();
    }
    QVariant value(const QString& sql, const QVariantList& p = {}) { return db().scalar(sql, p); }

private:
    TestDatabase m_database;
};
