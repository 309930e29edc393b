#pragma once

#include "RemoteConnection.h"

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
    RemoteConnection::ServerKind kind = RemoteConnection::ServerKind::SqlServer;
    int port = 0;                                                                   // 0: the kind's default
    RemoteConnection::Encryption encryption = RemoteConnection::Encryption::Prefer; // "加密连接"

    // The connection settings of the team server these parameters describe.
    RemoteConnection::Settings remoteSettings() const
    {
        RemoteConnection::Settings s;
        s.server = server;
        s.database = database;
        s.user = user;
        s.password = password;
        s.kind = kind;
        s.port = port;
        s.encryption = encryption;
        return s;
    }
};
