#pragma once

#include "ProgramHome.h"

#include <QDir>
#include <QTemporaryDir>

// A fresh program home for one test, removed afterwards.
class TestHome
{
public:
    TestHome() { setProgramHome(m_dir.path()); }
    ~TestHome() { setProgramHome(QString()); }
    // The home's folder with a trailing "/", or a file in it.
    QString path(const QString& name = QString()) const { return programHome() + name; }
    // The folder as the temporary-folder class gives it (no trailing "/").
    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
