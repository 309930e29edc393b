#pragma once

#include "qvsoft2.h"

#include <QDir>
#include <QTemporaryDir>

// A fresh program home for one test, removed afterwards.
class TestHome
{
public:
    TestHome() { SetExeDir(m_dir.path()); }
    ~TestHome() { SetExeDir(QString()); }
    QString path(const QString& name = QString()) const { return ExeDir() + name; }

private:
    QTemporaryDir m_dir;
};
