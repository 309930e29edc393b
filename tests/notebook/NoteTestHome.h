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
    void row(qint64 id, const QString& name, qint64 parentId)
    {
        d.local.exec(QStringLiteral("insert into note (xh, nm, lb, jllx) values (?, ?, ?, 0)"),
                     {id, name, parentId});
    }
    // 1 工作 > 2 2024 > 3 一月 > 4 会议;  5 生活
    void smallTree()
    {
        row(1, QStringLiteral("工作"), 0);
        row(2, QStringLiteral("2024"), 1);
        row(3, QStringLiteral("一月"), 2);
        row(4, QStringLiteral("会议"), 3);
        row(5, QStringLiteral("生活"), 0);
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
