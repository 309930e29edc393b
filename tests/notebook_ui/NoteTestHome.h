#pragma once

#include "NoteStore.h"
#include "Tdm.h"
#include "qvsoft2.h"

#include <QTemporaryDir>
#include <ostream>

// Readable QStrings in test failures.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// A fresh program home with a database for one test, removed afterwards.
class NoteTestHome
{
public:
    NoteTestHome()
    {
        SetExeDir(m_dir.path());
        Tdm::EnsureFirstRun();
        d.Connect();
        dm = &d;
    }
    ~NoteTestHome()
    {
        dm = nullptr;
        d.Disconnect();
        SetExeDir(QString());
    }
    NoteTestHome(const NoteTestHome&) = delete;
    NoteTestHome& operator=(const NoteTestHome&) = delete;

    QString path(const QString& name = QString()) const { return ExeDir() + name; }

    // Inserts a row with the given id, name and parent (0 = top level).
    void row(qint64 xh, const QString& nm, qint64 lb)
    {
        d.db.exec(QStringLiteral("insert into note (xh, nm, lb, jllx) values (?, ?, ?, 0)"), {xh, nm, lb});
    }
    QStringList names(const QString& where = QStringLiteral("1=1"))
    {
        QStringList out;
        Statement st(d.db,
                     QStringLiteral("select nm from note where ") + where + QStringLiteral(" order by xh"));
        while (st.step())
            out << st.value(0).toString();
        return out;
    }

private:
    QTemporaryDir m_dir;

public:
    Tdm d;
};
