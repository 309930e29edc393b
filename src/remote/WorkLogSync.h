#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <functional>

class LocalDb;
class RemoteSession;

// Who sends: the person key and the department and group sent with every day.
struct SyncIdentity
{
    QString userFlag;
    QString department;
    QString group;
};

// A local day waiting to be sent, with what the remote row will hold.
struct SyncDay
{
    QString day;   // "yyyy-MM-dd"
    QString year;  // nd
    QString month; // yf
    QString text;  // the plain text as stored locally
    QString minorName;
    // The local row as read, so that marking it sent cannot hide a save made
    // while it was on its way.
    QString majorCode, minorCode;
};

// The synchronisation of the work log with the team server's table gzrz.
namespace WorkLogSync {

inline constexpr char LeaveCategory[] = "请假";

// Days not sent yet, with some plain text, under the major category "工作", by day.
QList<SyncDay> waitingDays(LocalDb& db);
// Creates the remote table with the fixed statement when it is missing.
void ensureRemoteTable(RemoteSession& session);
// Writes the person's row of the day: inserted or updated in one
// transaction. Raises UserError with the server's message.
void sendDay(RemoteSession& session, const SyncIdentity& who, const SyncDay& day);
// The remote text of a day: "请假" for a day under that minor category.
QString remoteText(const SyncDay& day);

// After the server committed the day: the local row is marked sent unless it
// was changed meanwhile, and its failure record goes.
void markSent(LocalDb& db, const SyncDay& day);
// The same for several days in one local transaction.
void markSent(LocalDb& db, const QList<SyncDay>& days);
void markFailed(LocalDb& db, const QString& day, const QString& message);

// One whole run on the calling thread (command line, benchmarks).
struct Outcome
{
    enum class Kind { NothingToSend, Sent, ConnectFailed, Failed } kind = Kind::NothingToSend;
    int sent = 0;
    int waiting = 0;
    QString error;
};
// afterDay(n) runs after the n-th day was sent and marked.
Outcome run(LocalDb& db, RemoteSession& session, const SyncIdentity& who,
            const std::function<void(int)>& afterDay = {});

} // namespace WorkLogSync
