/*
 * Runs queued jobs one at a time on a dedicated thread that owns the remote session. A State
 * object, held by shared_ptr, is shared between this object and every lambda sent to the thread,
 * so a thread that is let go keeps its own state after m_state is replaced. startThread builds a
 * fresh State, a thread and a context object living on it; submit queues each job to that context,
 * where the session is rebuilt when needed. letThreadGo raises the stop flag and waits only
 * briefly, and abandon carries the settings over to a new thread.
 */
#include "RemoteWorker.h"

#include "RemoteSession.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutex>
#include <QPointer>
#include <QThread>

#include <atomic>

// Each queued job and the finished handler hold their own shared_ptr to this, so it outlives a
// thread left behind and stays apart from the state of the next thread.
struct RemoteWorker::State
{
    std::atomic<bool> stopping{false};
    QMutex mutex;
    RemoteConnection::Settings settings;    // guarded by mutex
    bool settingsChanged = false;           // guarded by mutex
    std::unique_ptr<RemoteSession> session; // touched on the worker thread only
};

RemoteWorker::RemoteWorker(QObject* parent) : QObject(parent)
{
    startThread(RemoteConnection::Settings());
}

void RemoteWorker::startThread(const RemoteConnection::Settings& settings)
{
    // A fresh State per thread: the stopping flag already raised on the old one stays raised,
    // while the new thread starts with false.
    m_state = std::make_shared<State>();
    m_state->settings = settings;
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("remote"));
    m_context = new QObject;
    m_context->moveToThread(m_thread);
    // The session is created and destroyed on the worker thread.
    std::shared_ptr<State> state = m_state;
    QObject* context = m_context;
    // QThread::finished is emitted on the worker thread itself, so with a direct connection the
    // session and the context object are destroyed there.
    connect(
        m_thread, &QThread::finished, context,
        [state, context] {
            state->session.reset();
            delete context;
        },
        Qt::DirectConnection);
    m_thread->start();
}

void RemoteWorker::letThreadGo()
{
    // Raised before quit so that queued jobs return at once and a running job sees it at its next
    // step.
    m_state->stopping = true;
    m_thread->quit();
    // A job that only talks to a server that answers ends within moments; a
    // connect or a statement waiting on one that does not is bounded by the
    // driver's timeouts at best, and nobody waits for it.
    if (!m_thread->wait(200)) {
        QThread* thread = m_thread;
        connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    } else {
        delete m_thread;
    }
    m_thread = nullptr;
    m_context = nullptr;
}

void RemoteWorker::abandon()
{
    if (!m_thread)
        return;
    // Read before letThreadGo, because startThread replaces m_state and the new state must start
    // with the same settings.
    const RemoteConnection::Settings settings = this->settings();
    letThreadGo();
    startThread(settings);
}

RemoteWorker::~RemoteWorker()
{
    shutdown();
}

void RemoteWorker::setSettings(const RemoteConnection::Settings& settings)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->settings = settings;
    m_state->settingsChanged = true;
}

RemoteConnection::Settings RemoteWorker::settings() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->settings;
}

void RemoteWorker::submit(Job job)
{
    // After shutdown m_thread is null, so a job submitted then is dropped without running.
    if (!m_thread || m_state->stopping)
        return;
    std::shared_ptr<State> state = m_state;
    QMetaObject::invokeMethod(
        m_context,
        [state, job = std::move(job)] {
            if (state->stopping)
                return;
            {
                QMutexLocker lock(&state->mutex);
                // The session is built for the first job and again after setSettings; the previous
                // session is destroyed here, on the worker thread.
                if (state->settingsChanged || !state->session) {
                    state->session = std::make_unique<RemoteSession>(state->settings);
                    state->settingsChanged = false;
                }
            }
            job(*state->session, state->stopping);
        },
        Qt::QueuedConnection);
}

bool RemoteWorker::ensureOpen(RemoteSession& session, QString* error)
{
    // The short-circuit means open() is called only when the session is not open already.
    return session.isOpen() || session.open(error);
}

void RemoteWorker::deliver(std::function<void()> f)
{
    // Without an application object f is dropped; otherwise it is queued to the application
    // object, which lives on the GUI thread.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(f), Qt::QueuedConnection);
}

void RemoteWorker::shutdown()
{
    if (m_thread)
        letThreadGo();
}
