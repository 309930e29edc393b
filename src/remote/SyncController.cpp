#include "SyncController.h"

#include "DataModule.h"
#include "RemoteSession.h"
#include "RemoteWorker.h"
#include "UserError.h"

#include <QElapsedTimer>
#include <QPointer>

SyncController::SyncController(RemoteWorker& worker, QObject* parent) : QObject(parent), m_worker(worker) {}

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
    QList<SyncDay> days;
    try {
        days = WorkLogSync::waitingDays(programDatabase());
    } catch (const UserError& e) {
        m_timed = timed;
        m_running = true;
        runEnded(WorkLogSync::Outcome::Kind::Failed, e.message());
        return true;
    }
    m_running = true;
    m_timed = timed;
    if (days.isEmpty()) {
        runEnded(WorkLogSync::Outcome::Kind::NothingToSend, QString());
        return true;
    }
    using Kind = WorkLogSync::Outcome::Kind;
    const SyncIdentity who = m_who;
    QPointer<SyncController> self(this);
    m_worker.submit([self, who, days](RemoteSession& session, const std::atomic<bool>& stopping) {
        auto end = [self](Kind kind, const QString& message) {
            RemoteWorker::deliver([self, kind, message] {
                if (self)
                    self->runEnded(kind, message);
            });
        };
        QString message;
        if (!RemoteWorker::ensureOpen(session, &message)) {
            end(Kind::ConnectFailed, message);
            return;
        }
        try {
            WorkLogSync::ensureRemoteTable(session);
        } catch (const UserError& e) {
            session.close();
            end(Kind::Failed, e.message());
            return;
        }
        // Days the server committed travel back in batches, so the GUI thread
        // marks them with one local transaction each instead of one per day.
        QList<SyncDay> committed;
        QElapsedTimer sinceDelivery;
        sinceDelivery.start();
        auto deliverCommitted = [&] {
            if (committed.isEmpty())
                return;
            RemoteWorker::deliver([self, batch = committed] {
                if (self)
                    self->daysSent(batch);
            });
            committed.clear();
            sinceDelivery.restart();
        };
        for (const SyncDay& d : days) {
            if (stopping)
                return;
            try {
                WorkLogSync::sendDay(session, who, d);
            } catch (const UserError& e) {
                session.close();
                deliverCommitted();
                const QString day = d.day, text = e.message();
                RemoteWorker::deliver([self, day, text] {
                    if (self)
                        self->dayFailed(day, text);
                });
                end(Kind::Failed, text);
                return;
            }
            committed.append(d);
            if (committed.size() >= 50 || sinceDelivery.elapsed() >= 100)
                deliverCommitted();
        }
        deliverCommitted();
        end(Kind::Sent, QString());
    });
    return true;
}

void SyncController::daysSent(const QList<SyncDay>& days)
{
    try {
        WorkLogSync::markSent(programDatabase(), days);
    } catch (const UserError&) {
        // The days stay waiting and are sent again by the next run, which
        // overwrites the same remote rows.
    }
    for (const SyncDay& d : days)
        emit dayChanged(d.day);
}

void SyncController::dayFailed(const QString& day, const QString& message)
{
    try {
        WorkLogSync::markFailed(programDatabase(), day, message);
    } catch (const UserError&) {
    }
    emit dayChanged(day);
}

void SyncController::runEnded(WorkLogSync::Outcome::Kind kind, const QString& message)
{
    using Kind = WorkLogSync::Outcome::Kind;
    switch (kind) {
    case Kind::NothingToSend:
        info(nothingToSendText());
        break;
    case Kind::Sent:
        if (dm)
            dm->remote.setConnected(true);
        info(doneText());
        break;
    case Kind::ConnectFailed:
        if (dm)
            dm->remote.setConnected(false);
        error(connectFailedText());
        break;
    case Kind::Failed:
        if (dm)
            dm->remote.setConnected(false);
        if (m_timed)
            error(failedText() + message);
        else
            emit failed(message);
        break;
    }
    m_running = false;
    emit finished(m_timed);
}
