#pragma once

#include "RemoteConnection.h"

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>

class QThread;
class RemoteSession;

// The thread that owns the team server's connection. Jobs run on it one after
// another, so the clock, the alarms and the menus never wait on the server;
// results travel back to the GUI thread through deliver(). The connection
// stays open between jobs.
class RemoteWorker final : public QObject
{
    Q_OBJECT

public:
    explicit RemoteWorker(QObject* parent = nullptr);
    ~RemoteWorker() override;

    // Settings for the next connect; an open connection is closed first.
    void setSettings(const RemoteConnection::Settings& settings);
    // The settings of the next connect, as last set.
    RemoteConnection::Settings settings() const;

    // A job gets the thread's session (open or not) and a flag that is set
    // once the program is closing: a job stops at its next step then.
    using Job = std::function<void(RemoteSession& session, const std::atomic<bool>& stopping)>;
    void submit(Job job);
    // Opens the session when it is not open; false with the client's message.
    static bool ensureOpen(RemoteSession& session, QString* error);
    // Runs f on the GUI thread. f checks a QPointer taken on the GUI thread
    // before it touches its window: the window may be gone by then.
    static void deliver(std::function<void()> f);

    // Closing: the jobs still queued are dropped, a running one is told to
    // stop, and a connect that is still waiting for the server is left
    // behind at once instead of being waited for.
    void shutdown();
    // A job hangs on a server that stopped answering: its thread and
    // connection are left behind as shutdown() leaves them (the job stops at
    // its next step, should the server ever answer), and the jobs submitted
    // from now on run on a new thread with a new connection, same settings.
    void abandon();

private:
    void startThread(const RemoteConnection::Settings& settings);
    void letThreadGo();

    struct State;
    std::shared_ptr<State> m_state;
    QThread* m_thread = nullptr;
    QObject* m_context = nullptr; // lives on m_thread
};
