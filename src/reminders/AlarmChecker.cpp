/*
 * Drives the periodic alarm checks. Each timer tick calls checkNow, which asks the supplied
 * function for the database, creates the Query on the first tick that has one and keeps it, and
 * passes it with the fired keys and the actions to Alarms::check. The m_checking flag is shared by
 * start, stop, checkNow and pauseWhile; it decides whether a tick checks and whether the timer is
 * started again afterwards.
 */
#include "AlarmChecker.h"

#include "LocalDb.h"
#include "Query.h"
#include "UserError.h"

#include <QTimer>

AlarmChecker::AlarmChecker(std::function<LocalDb*()> database, Alarms::Actions actions, QObject* parent)
    : QObject(parent), m_database(std::move(database)), m_actions(std::move(actions)),
      m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("Timer2"));
    m_timer->setInterval(Interval);
    connect(m_timer, &QTimer::timeout, this, [this] { checkNow(); });
}

AlarmChecker::~AlarmChecker() = default;

void AlarmChecker::start()
{
    m_checking = true;
    // Stopping first makes the next tick come a full Interval from now, even if the timer was
    // already running.
    m_timer->stop();
    m_timer->start();
}

void AlarmChecker::stop()
{
    // Forgetting the keys lets a later start fire alarms again that already fired in this minute.
    m_firedKeys.clear();
    m_checking = false;
    m_timer->stop();
}

QStringList AlarmChecker::checkNow()
{
    LocalDb* const db = m_database ? m_database() : nullptr;
    if (!db)
        return {};
    // Created once and kept. closeQuery only closes it, and Alarms::check reopens it.
    if (!m_query)
        m_query = std::make_unique<Query>(*db);
    // The timer stays stopped while the check runs, so a message window's event loop cannot start
    // a second check in the middle of this one.
    m_timer->stop();
    if (!m_checking)
        return {};
    QStringList fired;
    try {
        fired = Alarms::check(*m_query, m_firedKeys, m_actions);
        // Clearing after a success means the same failure, if it comes back later, is shown again.
        m_reportedFailure.clear();
    } catch (const UserError& e) {
        m_query->close();
        // Every 20 seconds the same failure would stack up warnings.
        if (e.message() != m_reportedFailure) {
            m_reportedFailure = e.message();
            if (m_actions.showFailure)
                m_actions.showFailure(e.message());
        }
    }
    // Read again because pauseWhile or stop may have switched checking off inside the check's
    // event loop.
    if (m_checking)
        m_timer->start();
    return fired;
}

void AlarmChecker::closeQuery()
{
    if (m_query)
        m_query->close();
}

bool AlarmChecker::isQueryOpen() const
{
    return m_query && m_query->isOpen();
}

void AlarmChecker::pauseWhile(const std::function<void()>& work)
{
    m_checking = false;
    closeQuery();
    struct Resume
    {
        AlarmChecker& checker;
        // The destructor runs when work returns or throws, so start is called in both cases.
        ~Resume() { checker.start(); }
    } resume{*this};
    work();
}
