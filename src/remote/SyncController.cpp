/*
 * Runs one synchronisation at a time on behalf of the GUI thread. start checks the identity and
 * reads the waiting days locally, then submits a job that calls WorkLogSync::send on the worker; a
 * HandOver progress object posts committed and refused days back through deliver and counts
 * heartbeats in a shared atomic. The m_watch timer polls that counter, and when it stays unchanged
 * for the stall limit it abandons the worker and ends the run as Stalled. runEnded chooses the
 * notice by outcome and by whether the run was timed, then clears m_running and arms the timer
 * again after a timed run. m_runId tells answers of an abandoned run from those of the current
 * one.
 */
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
    m_watch = new QTimer(this);
    connect(m_watch, &QTimer::timeout, this, &SyncController::checkProgress);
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
    // The previous state is kept so that a timer that was stopped before the work stays stopped
    // afterwards, even when work throws.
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
    // Stopped while the run goes; runEnded arms it again for a period after the run ends, so each
    // timed run starts a period after the previous one ended.
    m_timer->stop();
    if (!start(true)) {
        // A run from the menu is still going: try again a period later.
        m_timer->setInterval(Period);
        m_timer->start();
    }
}

void SyncController::applyConfig(const SystemConfig& config)
{
    m_who = {config.userFlag, config.department, config.group};
    m_worker.setSettings(config.remoteSettings());
    // Timed runs that are already on are not restarted, so an armed timer keeps its remaining
    // time.
    if (!config.autoSync)
        stopTimedRuns();
    else if (!m_timedRuns)
        startTimedRuns();
}

int SyncController::stallLimit() const
{
    // Example: a login timeout of 15 s and a query timeout of 30 s give (15 + 30 + 20) * 1000 =
    // 65000 ms.
    return m_stallLimit > 0 ? m_stallLimit : WorkLogSync::stallLimitSeconds(m_worker.settings()) * 1000;
}

void SyncController::info(const QString& text)
{
    // Never reset, so the information notice of timed runs appears at most once per program run;
    // error() keeps the same rule with its own flag.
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
    using Outcome = WorkLogSync::Outcome;
    using Kind = Outcome::Kind;
    if (m_running) {
        if (!timed)
            emit notice(QStringLiteral("提示"), busyText());
        return false;
    }
    m_running = true;
    m_timed = timed;
    m_sentThisRun = 0;
    // Each run gets a new number; answers that arrive later from an abandoned run carry an older
    // one and are not counted.
    const int runId = ++m_runId;
    Outcome early;
    // The identity is checked before anything is read, and such a run ends at once on the GUI
    // thread without touching the worker.
    early.error = m_who.problem();
    if (!early.error.isEmpty()) {
        // Nothing goes out under a flag that is not the user's own.
        early.kind = Kind::NotIdentified;
        runEnded(early);
        return true;
    }
    QList<SyncDay> days;
    try {
        days = DaySync(programDatabase()).waitingDays();
    } catch (const UserError& e) {
        early.kind = Kind::Failed;
        early.error = e.message();
        runEnded(early);
        return true;
    }
    // With no waiting days the run ends at once with early as it stands, and the worker is never
    // used.
    if (days.isEmpty()) {
        runEnded(early);
        return true;
    }
    // The send loop's progress, carried from the worker's thread to this one.
    class HandOver final : public WorkLogSync::Progress
    {
    public:
        HandOver(QPointer<SyncController> controller, int runId, std::shared_ptr<std::atomic<quint64>> beats)
            : m_controller(std::move(controller)), m_runId(runId), m_beats(std::move(beats))
        {}
        void committed(const QList<SyncDay>& batch) override
        {
            RemoteWorker::deliver([self = m_controller, batch, runId = m_runId] {
                if (!self)
                    return;
                // Committed days are marked even from an abandoned run: the server has them.
                self->daysSent(batch);
                // Only days of the current run count towards the "sent n days" notice.
                if (runId == self->m_runId)
                    self->m_sentThisRun += int(batch.size());
            });
        }
        void refused(const SyncDay& refusedDay, const QString& message) override
        {
            RemoteWorker::deliver([self = m_controller, day = refusedDay.day, message] {
                if (self)
                    self->dayFailed(day, message);
            });
        }
        // Runs on the worker thread and only raises the atomic counter; nothing is posted to the
        // GUI thread for a heartbeat.
        void alive() override { ++*m_beats; }

    private:
        QPointer<SyncController> m_controller;
        int m_runId;
        std::shared_ptr<std::atomic<quint64>> m_beats;
    };
    // A new counter per run: an abandoned job goes on raising its own old counter, which the watch
    // no longer reads.
    m_beats = std::make_shared<std::atomic<quint64>>(0);
    m_seenBeats = 0;
    m_sinceProgress.start();
    // The watch polls ten times per stall limit, clamped to 50 to 1000 ms; a 65000 ms limit gives
    // 6500, so 1000 ms.
    m_watch->setInterval(qBound(50, stallLimit() / 10, 1000));
    m_watch->start();
    const SyncIdentity who = m_who;
    QPointer<SyncController> self(this);
    m_worker.submit(
        [self, who, days, runId, beats = m_beats](RemoteSession& session, const std::atomic<bool>& stopping) {
            HandOver progress(self, runId, beats);
            const Outcome o = WorkLogSync::send(session, who, days, progress, {}, &stopping);
            // Stopped means the worker is closing, so no outcome is handed back.
            if (o.kind == Kind::Stopped)
                return;
            RemoteWorker::deliver([self, o, runId] {
                // A run that already ended by stalling has a newer m_runId or m_running cleared,
                // so its late outcome is dropped.
                if (self && runId == self->m_runId && self->m_running)
                    self->runEnded(o);
            });
        });
    return true;
}

void SyncController::checkProgress()
{
    if (!m_running || !m_beats) {
        m_watch->stop();
        return;
    }
    const quint64 beats = *m_beats;
    if (beats != m_seenBeats) {
        m_seenBeats = beats;
        m_sinceProgress.restart();
        return;
    }
    // The run is abandoned only after no heartbeat has arrived for the whole stall limit.
    if (m_sinceProgress.elapsed() < stallLimit())
        return;
    // The server stopped answering: its connection is left behind and the
    // next run gets a new one.
    m_worker.abandon();
    // Raised before runEnded so that the abandoned job's later outcome and counts no longer belong
    // to any run.
    ++m_runId;
    WorkLogSync::Outcome o;
    o.kind = WorkLogSync::Outcome::Kind::Stalled;
    // Only the days whose commit was already delivered to this thread are counted.
    o.sent = m_sentThisRun;
    // The limit in whole seconds, at least 1.
    o.error = WorkLogSync::stalledText(qMax(1, stallLimit() / 1000));
    runEnded(o);
}

void SyncController::daysSent(const QList<SyncDay>& days)
{
    try {
        DaySync(programDatabase()).markSent(days);
    } catch (const UserError&) {
        // The days stay waiting and are sent again by the next run, which
        // overwrites the same remote rows.
        return;
    }
    for (const SyncDay& d : days)
        emit dayChanged(d.day);
}

void SyncController::dayFailed(const QString& day, const QString& message)
{
    try {
        DaySync(programDatabase()).markFailed(day, message);
    } catch (const UserError&) {
        // The day stays waiting without the server's message.
        return;
    }
    emit dayChanged(day);
}

void SyncController::runEnded(const WorkLogSync::Outcome& o)
{
    using Kind = WorkLogSync::Outcome::Kind;
    m_watch->stop();
    const QString title = QStringLiteral("提示");
    switch (o.kind) {
    case Kind::NothingToSend:
        // Timed runs go through info() and error(), which show a notice at most once per program
        // run; a run from the menu always gets its own answer.
        if (m_timed)
            info(nothingToSendText());
        else
            emit notice(title, nothingToSendText());
        break;
    case Kind::Sent:
        if (m_timed)
            info(doneText());
        else
            emit notice(title, sentText(o.sent));
        break;
    case Kind::NotIdentified:
        // A missing identity goes to the error box from the menu, but a timed run shows it only
        // once per program run.
        if (!m_timed) {
            emit failed(o.message());
        } else if (!m_identityShown) {
            m_identityShown = true;
            emit notice(title, o.cause());
        }
        break;
    case Kind::ConnectFailed:
    case Kind::Failed:
    case Kind::Stalled:
        if (m_timed)
            error(o.cause());
        else
            emit failed(o.message());
        break;
    case Kind::Stopped:
        break;
    }
    m_running = false;
    // The timer is armed again only while timed runs are still on, so stopTimedRuns during a run
    // keeps it off.
    if (m_timed && m_timedRuns) {
        m_timer->setInterval(Period);
        m_timer->start();
    }
    // Emitted after m_running is cleared, so a listener already sees isRunning() false.
    emit finished(m_timed);
}
