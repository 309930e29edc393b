#pragma once

#include "WorkLogSync.h"

#include <QObject>
#include <QString>
#include <functional>

class QTimer;
class RemoteWorker;

// One synchronisation run at a time, started from the menu or by its timer.
// The local database is read and marked on the GUI thread; the server is
// talked to on the worker's thread (WorkLogSync::send), so nothing here waits
// for it. Each kind of notice (information, failure) is shown at most once per
// run of the program.
class SyncController final : public QObject
{
    Q_OBJECT

public:
    // Timed runs: the first this long after they are switched on, each next
    // one this long after the previous one ended.
    static constexpr int FirstInterval = 60000; // ms
    static constexpr int Period = 300000;       // ms

    explicit SyncController(RemoteWorker& worker, QObject* parent = nullptr);

    void setIdentity(const SyncIdentity& who) { m_who = who; }
    const SyncIdentity& identity() const { return m_who; }
    bool isRunning() const { return m_running; }
    // False (and nothing else) while a run is in progress.
    bool start(bool timed);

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

signals:
    // A notice for the small sliding window; the once-per-program rule is applied.
    void notice(const QString& title, const QString& text);
    // A failure of a run started from the menu, for the general error box.
    void failed(const QString& message);
    // After every run, started or not.
    void finished(bool timed);

private:
    void info(const QString& text);
    void error(const QString& text);
    void daysSent(const QList<SyncDay>& days);
    void dayFailed(const QString& day, const QString& message);
    void runEnded(WorkLogSync::Outcome::Kind kind, const QString& error);

    RemoteWorker& m_worker;
    QTimer* m_timer;
    SyncIdentity m_who;
    bool m_running = false;
    bool m_timed = false;
    bool m_timedRuns = false;
    bool m_infoShown = false;
    bool m_errorShown = false;
};
