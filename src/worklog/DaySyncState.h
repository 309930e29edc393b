#pragma once

#include <QHash>
#include <QString>

class LocalDb;

// Where a work-log day stands towards the team server, kept in the local
// database so it survives a restart: sent (its flag tb), failed last time
// (a row in the failure table with the server's message), waiting (it will
// be sent by the next run), or not for the server at all (no text, or not
// under the major category "工作").
namespace DaySyncState {

enum class State { NotForServer, Waiting, Sent, Failed };

struct Status
{
    State state = State::NotForServer;
    QString message; // the server's message when Failed
};

Status of(LocalDb& db, const QString& day);
// Every day whose key starts with the prefix ("yyyy-MM").
QHash<QString, Status> ofDays(LocalDb& db, const QString& prefix);
// "已同步", "待同步", "同步失败:" + message; empty for a day not for the server.
QString text(const Status& s);

} // namespace DaySyncState
