#pragma once

#include "Alarms.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class LocalDb;
class QTimer;
class Query;

// The program's alarm checks: a check every 20 seconds on its timer, on one
// query of the enabled alarms that stays open between checks, remembering the
// alarms fired today so that each fires once in its minute. Checking can be
// switched off for good (program end) or paused while something else works on
// the alarm table (the alarm editor).
class AlarmChecker final : public QObject
{
    Q_OBJECT

public:
    static constexpr int Interval = 20000; // ms

    // database: the database of the checks, asked at every tick; nullptr when
    // there is none, and the tick then does nothing (the timer runs on).
    // actions: what firing does and how a failure is shown.
    AlarmChecker(std::function<LocalDb*()> database, Alarms::Actions actions, QObject* parent = nullptr);
    ~AlarmChecker() override;

    // Checking on, and the timer (re)started for a full interval.
    void start();
    // Checking off, the timer stopped and the fired keys forgotten (program end).
    void stop();
    // One tick: the timer stops, the check runs when checking is on, and the
    // timer starts again for a full interval when checking is still on
    // afterwards (read again, because the message window runs its own event
    // loop). A database failure is shown (Actions::showFailure) once, until a check
    // succeeds or another failure comes; the query is closed so the next
    // check reads the table afresh, and checking goes on. Returns the keys of
    // the alarms that fired.
    QStringList checkNow();

    bool isChecking() const { return m_checking; }
    QTimer& timer() const { return *m_timer; }
    const QStringList& firedKeys() const { return m_firedKeys; }

    // The next check reads the table afresh.
    void closeQuery();
    bool isQueryOpen() const;

    // Runs work with the checks paused and the query closed first, so that the
    // first check afterwards, a full interval after work ended, reads the table
    // afresh. Checking is switched back on however work ends, exceptions too.
    void pauseWhile(const std::function<void()>& work);

private:
    std::function<LocalDb*()> m_database;
    Alarms::Actions m_actions;
    QTimer* m_timer;
    std::unique_ptr<Query> m_query;
    QStringList m_firedKeys;
    QString m_reportedFailure; // the failure last shown; empty after a check succeeded
    bool m_checking = true;
};
