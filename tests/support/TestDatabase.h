#pragma once

#include "DataModule.h"
#include "TestHome.h"

#include <QString>

class LocalDb;

// A fresh program home with a first-run database, connected and installed as
// the program's data module `dm` for the test's lifetime.
class TestDatabase
{
public:
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    LocalDb& db() { return data.local; }
    QString path(const QString& name = QString()) const { return home.path(name); }

    TestHome home;
    DataModule data;
};
