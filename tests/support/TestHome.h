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
    QString path(const QString& name = QString()) const { return programHome() + name; }

private:
    QTemporaryDir m_dir;
};
