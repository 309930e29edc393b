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

    // Why no day may be sent as this person (no flag of their own yet, or a
    // field too long for the server's column), in Chinese; empty when they may.
    QString problem() const;
};

// The synchronisation of the work log with the team server's table gzrz.
// Which days wait and how a day is marked is DaySync's business; here the
// days travel to the server.
namespace WorkLogSync {

// The shared table on the team server: its name, and the statement that
// creates it with its key on that kind of server (SQL Server: NVARCHAR).
QString remoteTableName();
QString createTableStatement(RemoteConnection::ServerKind kind);
// Creates the remote table with that statement when it is missing. Two
// machines may create it at the same moment on an empty server: the one whose
// statement loses looks again and takes the winner's table, a few times.
void ensureRemoteTable(RemoteSession& session);
// Writes the person's row of the day: inserted or updated in one
// transaction; a day under the minor category "请假" sends that word as its
// text. Raises UserError with the server's message.
void sendDay(RemoteSession& session, const SyncIdentity& who, const SyncDay& day);

struct Outcome
{
    // Stopped: the program is closing; what was not handed back is sent again next time.
    // NotIdentified: the identity has a problem (SyncIdentity::problem), the server was not contacted.
    // Stalled: the server stopped answering and the run was abandoned (runBounded, SyncController).
    enum class Kind {
        NothingToSend,
        Sent,
        ConnectFailed,
        Failed,
        Stopped,
        NotIdentified,
        Stalled
    } kind = Kind::NothingToSend;
    int sent = 0;
    int waiting = 0;
    QString error; // the driver's text, or the identity's problem

    // One Chinese line naming the cause ("远程数据库连接失败:用户名或口令错误"),
    // empty for NothingToSend, Sent and Stopped.
    QString cause() const;
    // The cause, then the driver's text as the detail on the next line.
    QString message() const;
};

// The cause line of a run abandoned after this long without progress.
QString stalledText(int seconds);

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
    // The run moved on (connected, checked the table, finished a day): a
    // watchdog that sees none of these for long abandons the run.
    virtual void alive() {}
};

// The days go to the server in transactions of this many days, or of what
// gathered this long; each committed batch is handed back at once, so the
// local marking takes one transaction per batch too. A failure rolls the open
// batch back (its days stay waiting) and ends the run.
struct Batching
{
    int days = 50;
    int milliseconds = 100;
};

// The one send loop: refuses an identity with a problem without contacting
// the server, opens the session when it is not open, makes sure of the remote
// table, sends the days in batches (Batching), hands each committed batch back
// and the day whose statement failed at once, and closes the session after a
// failure. With nothing to send the server is not contacted. A set stopping
// flag ends the run before its next day, handing nothing more back.
Outcome send(RemoteSession& session, const SyncIdentity& who, const QList<SyncDay>& days, Progress& progress,
             const Batching& batching = {}, const std::atomic<bool>* stopping = nullptr);

// One whole run on the calling thread (benchmarks, tests): the waiting days
// sent, marked in batches as the server commits them.
Outcome run(LocalDb& db, RemoteSession& session, const SyncIdentity& who);

// One whole run for the command line: the days go out on a thread of their
// own and are marked here as the server commits them; when the run makes no
// progress for stallSeconds (a server that stopped answering) it is
// abandoned with Kind::Stalled and its thread left to end by itself.
Outcome runBounded(LocalDb& db, const RemoteConnection::Settings& settings, const SyncIdentity& who,
                   int stallSeconds);
// The bound of a run without progress, in seconds: above the login and the
// statement timeouts, so the driver's own failure normally comes first.
int stallLimitSeconds(const RemoteConnection::Settings& settings);

} // namespace WorkLogSync
