#pragma once

#include "SystemConfig.h"
#include "WorkLogSync.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class QTimer;
class RemoteWorker;

// One synchronisation run at a time, started from the menu or by its timer.
// The local database is read and marked on the GUI thread; the server is
// talked to on the worker's thread (WorkLogSync::send), so nothing here waits
// for it. A timed run shows each kind of notice (information, failure, the
// missing flag) at most once per run of the program; a run from the menu
// always answers: sent n days, nothing to send, or the failure. A run that
// makes no progress for the stall limit is abandoned: the worker moves on to
// a new connection, the user is told, and the next run starts afresh.
class SyncController final : public QObject
{
    Q_OBJECT

public:
    // Timed runs: the first this long after they are switched on, each next
    // one this long after the previous one ended.
    static constexpr int FirstInterval = 60000; // ms
    static constexpr int Period = 300000;       // ms

    explicit SyncController(RemoteWorker& worker, QObject* parent = nullptr);

    // Who sends, where to, and whether timed runs go: applied to the next
    // run, without a restart (timed runs already on keep their timer).
    void applyConfig(const SystemConfig& config);
    void setIdentity(const SyncIdentity& who) { m_who = who; }
    const SyncIdentity& identity() const { return m_who; }
    bool isRunning() const { return m_running; }
    // False while a run is in progress (a run from the menu then says so).
    bool start(bool timed);
    // A run without progress this long is abandoned; by default
    // WorkLogSync::stallLimitSeconds of the worker's settings.
    void setStallLimit(int milliseconds) { m_stallLimit = milliseconds; }
    int stallLimit() const;

    // The timer of the timed runs (automatic synchronisation).
    void startTimedRuns();
    // The timer stopped, and a timed run still under way does not arm it again.
    void stopTimedRuns();
    QTimer& timer() const { return *m_timer; }
    // Runs work with the timed runs held (the database is offline meanwhile);
    // the timer goes on as it was afterwards, however work ends.
    void pauseTimedRunsWhile(const std::function<void()>& work);
    // The timer's tick: a timed run, or, while another run is in progress,
    // the timer armed again for a period.
    void runTimed();

    static QString nothingToSendText() { return QStringLiteral("无需进行数据同步!"); }
    static QString doneText() { return QStringLiteral("数据成功同步!"); }
    static QString connectFailedText() { return QStringLiteral("远程数据库连接失败!"); }
    static QString failedText() { return QStringLiteral("数据同步错误!"); }
    static QString sentText(int days) { return QStringLiteral("数据成功同步!共%1天").arg(days); }
    static QString busyText() { return QStringLiteral("数据同步正在进行,请稍候"); }

signals:
    // A notice for the small sliding window; the once-per-program rule is applied.
    void notice(const QString& title, const QString& text);
    // A failure of a run started from the menu, for the general error box.
    void failed(const QString& message);
    // After every run, started or not.
    void finished(bool timed);
    // A day's standing towards the server changed (sent, or refused) and is
    // stored: windows that show it read it again (DaySync).
    void dayChanged(const QString& day);

private:
    void info(const QString& text);
    void error(const QString& text);
    void daysSent(const QList<SyncDay>& days);
    void dayFailed(const QString& day, const QString& message);
    void runEnded(const WorkLogSync::Outcome& outcome);
    void checkProgress();

    RemoteWorker& m_worker;
    QTimer* m_timer;
    SyncIdentity m_who;
    bool m_running = false;
    bool m_timed = false;
    bool m_timedRuns = false;
    bool m_infoShown = false;
    bool m_errorShown = false;
    bool m_identityShown = false;
    int m_runId = 0; // answers of an abandoned run are not this run's
    int m_sentThisRun = 0;
    int m_stallLimit = 0; // ms; 0: from the settings
    QTimer* m_watch = nullptr;
    std::shared_ptr<std::atomic<quint64>> m_beats;
    quint64 m_seenBeats = 0;
    QElapsedTimer m_sinceProgress;
};
