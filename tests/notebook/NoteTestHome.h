#pragma once

#include "NoteStore.h"
#include "PrintTo.h"
#include "TestDatabase.h"

// The notebook tests' database, with helpers that put rows straight into the note table.
class NoteTestHome : public TestDatabase
{
public:
    DataModule& d = data;

    // Inserts a row with the given id, name and parent (0 = top level).
    void row(qint64 xh, const QString& nm, qint64 lb)
    {
        d.local.exec(QStringLiteral("insert into note (xh, nm, lb, jllx) values (?, ?, ?, 0)"), {xh, nm, lb});
    }
    QStringList names(const QString& where = QStringLiteral("1=1"))
    {
        QStringList out;
        Statement st(d.local,
                     QStringLiteral("select nm from note where ") + where + QStringLiteral(" order by xh"));
        while (st.step())
            out << st.value(0).toString();
        return out;
    }
};
