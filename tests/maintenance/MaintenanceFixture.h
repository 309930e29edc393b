#pragma once

#include "DataModule.h"
#include "KeyChange.h"
#include "LocalDb.h"
#include "TestDatabase.h"

#include <QFile>
#include <QRandomGenerator>

// What the maintenance tests share: a program home whose database holds some
// notes of incompressible content, optionally encrypted.
namespace MaintenanceFixture {

inline void addNotes(LocalDb& db, int count, int bytes, int firstId = 1)
{
    Transaction t(db);
    QRandomGenerator random{quint32(firstId)};
    for (int i = 0; i < count; ++i) {
        QByteArray content(bytes, Qt::Uninitialized);
        for (char& c : content)
            c = char(random.bounded(256));
        db.exec(QStringLiteral("insert into note (xh, nm, lb, jllx, bz) values (?, ?, 0, 0, ?)"),
                {firstId + i, QStringLiteral("笔记%1").arg(firstId + i), content});
    }
    t.commit();
}

// Rows of note in the database the settings file points at, opened as the program opens it.
inline qint64 noteCountThroughSettings()
{
    DataModule d;
    d.connect();
    return d.local.scalar(QStringLiteral("select count(*) from note")).toLongLong();
}

inline qint64 noteCount(const QString& file, const QString& key)
{
    LocalDb db;
    db.open(file, key, LocalDb::OpenMode::ReadOnly);
    return db.scalar(QStringLiteral("select count(*) from note")).toLongLong();
}

inline QByteArray bytesOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Re-encrypts the test's database with `key` and reconnects the data module.
inline void encrypt(TestDatabase& t, const QString& key)
{
    t.data.disconnect();
    KeyChange::change(key);
    t.data.connect();
}

} // namespace MaintenanceFixture
