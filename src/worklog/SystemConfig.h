#pragma once

#include "RemoteConnection.h"

#include <QString>

// The system-parameter row: who the user is on the team server, where that
// server is, and how the work log is kept.
struct SystemConfig
{
    // The flag a new row starts with. Every machine starts with it, so no day
    // is sent under it: the server keys a day by flag and date, and two people
    // with the same flag would overwrite each other's days.
    static constexpr char DefaultUserFlag[] = "kqt";
    // What the team server's columns hold: xm varchar(20), bm and fz varchar(40).
    static constexpr int UserFlagLimit = 20, DepartmentLimit = 40, GroupLimit = 40;

    // The room a text takes in a column of the server: PostgreSQL counts
    // characters, SQL Server bytes of the database's code page; with the
    // Chinese code page a character outside ASCII takes 2 bytes (4 outside
    // the basic plane), which is never fewer than the characters.
    static int serverLength(const QString& text);
    // Why no day may be sent under the flag (empty, or still the default),
    // as a Chinese sentence that says where to set it; empty when it may.
    static QString userFlagProblem(const QString& flag);
    // The first of flag, department and group that does not fit its server
    // column, as a Chinese sentence naming it and its limit; empty when all fit.
    static QString lengthProblem(const QString& flag, const QString& department, const QString& group);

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
