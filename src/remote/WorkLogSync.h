#pragma once

#include "DaySync.h"
#include "RemoteConnection.h"

#include <QList>
#include <QString>
#include <atomic>

class LocalDb;
class RemoteSession;

// Who sends: the person key and the department and group sent with every day.
struct SyncIdentity
{
    QString userFlag;
    QString department;
    QString group;
};

// The synchronisation of the work log with the team server's table gzrz.
// Which days wait and how a day is marked is DaySync's business; here the
// days travel to the server.
namespace WorkLogSync {

// The shared table on the team server: its name, and the statement that
// creates it with its key on that kind of server (SQL Server: NVARCHAR).
QString remoteTableName();
QString createTableStatement(RemoteConnection::ServerKind kind);
// Creates the remote table with that statement when it is missing.
void ensureRemoteTable(RemoteSession& session);
// Writes the person's row of the day: inserted or updated in one
// transaction; a day under the minor category "请假" sends that word as its
// text. Raises UserError with the server's message.
void sendDay(RemoteSession& session, const SyncIdentity& who, const SyncDay& day);

struct Outcome
{
    // Stopped: the program is closing; what was not handed back is sent again next time.
    enum class Kind { NothingToSend, Sent, ConnectFailed, Failed, Stopped } kind = Kind::NothingToSend;
    int sent = 0;
    int waiting = 0;
    QString error;
};

// What a run hands back while it goes, on the thread that sends: the GUI's
// controller carries it over to its own thread, the command line marks the
// days at once (DaySync).
class Progress
{
public:
    virtual ~Progress() = default;
    // The server committed these days, in order: they may be marked sent.
    virtual void committed(const QList<SyncDay>& days) = 0;
    // The server refused the day with this message; the run ends after it.
    virtual void refused(const SyncDay& day, const QString& message) = 0;
};

// Committed days are handed back once this many gathered or this long after
// the last hand-over, so the local marking takes one transaction per batch
// instead of one per day.
struct Batching
{
    int days = 50;
    int milliseconds = 100;
};

// The one send loop: opens the session when it is not open, makes sure of
// the remote table, sends the days one by one, hands the committed ones back
// in batches and a refused one at once, and closes the session after a
// failure. With nothing to send the server is not contacted. A set stopping
// flag ends the run before its next day, handing nothing more back.
Outcome send(RemoteSession& session, const SyncIdentity& who, const QList<SyncDay>& days, Progress& progress,
             const Batching& batching = {}, const std::atomic<bool>* stopping = nullptr);

// One whole run on the calling thread (command line, benchmarks): the
// waiting days sent, marked in batches as the server commits them.
Outcome run(LocalDb& db, RemoteSession& session, const SyncIdentity& who);

} // namespace WorkLogSync
