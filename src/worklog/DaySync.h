#pragma once

#include <QHash>
#include <QList>
#include <QString>

class LocalDb;

// A local day waiting for the team server, with what the remote row will hold.
struct SyncDay
{
    QString day;   // "yyyy-MM-dd"
    QString year;  // "yyyy"
    QString month; // "MM"
    QString text;  // the plain text as stored locally
    QString minorName;
    // The local row as read, so that marking it sent cannot hide a save made
    // while it was on its way.
    QString majorCode, minorCode;
};

// Where the work-log days stand towards the team server, kept in the local
// database so it survives a restart: sent (the day's sent flag), failed last
// time (a row in the failure table with the server's message), waiting (it
// will be sent by the next run), or not for the server at all. A day waits
// while it is not sent, has some plain text and is under the major category
// "工作"; the status bar and the tree show it waiting only while the system
// parameters name a team server (without one nothing is ever sent). This
// class is the one reader and writer of that state: the status bar, the
// tree's colours and the synchronisation all ask it.
class DaySync
{
public:
    enum class State { NotForServer, Waiting, Sent, Failed };

    struct Status
    {
        State state = State::NotForServer;
        QString message; // the server's message when Failed
    };

    explicit DaySync(LocalDb& db) : m_db(db) {}

    // Waiting only while a team server is configured.
    Status status(const QString& day);
    // Every day whose key starts with the prefix ("yyyy-MM").
    QHash<QString, Status> statusOfDays(const QString& prefix);
    // "已同步", "待同步", "同步失败:" + message; empty for a day not for the server.
    static QString text(const Status& s);

    // The waiting days, by day.
    QList<SyncDay> waitingDays();
    // After the server committed the days: each local row is marked sent
    // unless it was changed since it was read, and its failure record goes;
    // all in one local transaction.
    void markSent(const QList<SyncDay>& days);
    // The server refused the day: its message is kept until the day is sent.
    void markFailed(const QString& day, const QString& message);
    // The day's text or categories were saved: it goes to the server again.
    void markChanged(const QString& day);

private:
    LocalDb& m_db;
};
