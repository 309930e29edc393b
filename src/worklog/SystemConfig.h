#pragma once

#include <QString>

// The system-parameter row: who the user is on the team server, where that
// server is, and how the work log is kept.
struct SystemConfig
{
    QString department;
    QString group;
    QString userFlag;
    bool autoSync = false;
    int days = 1; // how many days back the start-up step pre-creates
    QString server;
    QString database;
    QString user;
    QString password; // unscrambled
};
