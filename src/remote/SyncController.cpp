#include "SyncController.h"

#include "DataModule.h"
#include "RemoteWorker.h"
#include "UserError.h"

#include <QPointer>
#include <QTimer>

SyncController::SyncController(RemoteWorker& worker, QObject* parent)
    : QObject(parent), m_worker(worker), m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("Timer3"));
    m_timer->setInterval(FirstInterval);
    connect(m_timer, &QTimer::timeout, this, &SyncController::runTimed);
}

void SyncController::startTimedRuns()
{
    m_timedRuns = true;
    m_timer->setInterval(FirstInterval);
    m_timer->start();
}

void SyncController::stopTimedRuns()
{
    m_timedRuns = false;
    m_timer->stop();
}

void SyncController::pauseTimedRunsWhile(const std::function<void()>& work)
{
    const bool wasActive = m_timer->isActive();
    m_timer->stop();
    try {
        work();
    } catch (...) {
        if (wasActive)
            m_timer->start();
        throw;
    }
    if (wasActive)
        m_timer->start();
}

void SyncController::runTimed()
{
    m_timer->stop();
    if (!start(true)) {
        // A run from the menu is still going: try again a period later.
        m_timer->setInterval(Period);
        m_timer->start();
    }
}

void SyncController::info(const QString& text)
{
    if (m_infoShown)
        return;
    m_infoShown = true;
    emit notice(QStringLiteral("提示"), text);
}

void SyncController::error(const QString& text)
{
    if (m_errorShown)
        return;
    m_errorShown = true;
    emit notice(QStringLiteral("提示"), text);
}

bool SyncController::start(bool timed)
{
    if (m_running)
        return false;
    using Kind = WorkLogSync::Outcome::Kind;
    m_running = true;
    m_timed = timed;
    QList<SyncDay> days;
    try {
        days = DaySync(programDatabase()).waitingDays();
    } catch (const UserError& e) {
        runEnded(Kind::Failed, e.message());
        return true;
    }
    if (days.isEmpty()) {
        runEnded(Kind::NothingToSend, QString());
        return true;
    }
    // The send loop's progress, carried from the worker's thread to this one.
    class HandOver final : public WorkLogSync::Progress
    {
    public:
        explicit HandOver(QPointer<SyncController> controller) : m_controller(std::move(controller)) {}
        void committed(const QList<SyncDay>& batch) override
        {
            RemoteWorker::deliver([self = m_controller, batch] {
                if (self)
                    self->daysSent(batch);
            });
        }
        void refused(const SyncDay& refusedDay, const QString& message) override
        {
            RemoteWorker::deliver([self = m_controller, day = refusedDay.day, message] {
                if (self)
                    self->dayFailed(day, message);
            });
        }

    private:
        QPointer<SyncController> m_controller;
    };
    const SyncIdentity who = m_who;
    QPointer<SyncController> self(this);
    m_worker.submit([self, who, days](RemoteSession& session, const std::atomic<bool>& stopping) {
        HandOver progress(self);
        const WorkLogSync::Outcome o = WorkLogSync::send(session, who, days, progress, {}, &stopping);
        if (o.kind == Kind::Stopped)
            return;
        RemoteWorker::deliver([self, kind = o.kind, message = o.error] {
            if (self)
                self->runEnded(kind, message);
        });
    });
    return true;
}

void SyncController::daysSent(const QList<SyncDay>& days)
{
    try {
        DaySync(programDatabase()).markSent(days);
    } catch (const UserError&) {
        // The days stay waiting and are sent again by the next run, which
        // overwrites the same remote rows.
    }
}

void SyncController::dayFailed(const QString& day, const QString& message)
{
    try {
        DaySync(programDatabase()).markFailed(day, message);
    } catch (const UserError&) {
        // The day stays waiting without the server's message.
    }
}

void SyncController::runEnded(WorkLogSync::Outcome::Kind kind, const QString& message)
{
    using Kind = WorkLogSync::Outcome::Kind;
    switch (kind) {
    case Kind::NothingToSend:
        info(nothingToSendText());
        break;
    case Kind::Sent:
        info(doneText());
        break;
    case Kind::ConnectFailed:
        error(connectFailedText());
        break;
    case Kind::Failed:
        if (m_timed)
            error(failedText() + message);
        else
            emit failed(message);
        break;
    case Kind::Stopped:
        break;
    }
    m_running = false;
    if (m_timed && m_timedRuns) {
        m_timer->setInterval(Period);
        m_timer->start();
    }
    emit finished(m_timed);
}
