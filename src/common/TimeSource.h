#pragma once

#include <QDateTime>
#include <functional>

// The one source of the current date and time. Everything that depends on the
// time of day (clock hands, alarms, reminders, pre-created work-log days, the
// date hint) asks here, so tests can stand at 07:30 on a Saturday.
namespace TimeSource {

QDateTime now();
inline QDate today()
{
    return now().date();
}

// Replace the source; an empty function restores the system clock.
void setProvider(std::function<QDateTime()> provider);

// Test helper: freeze the time at `at`; advance() moves it on.
class Fixed
{
public:
    explicit Fixed(const QDateTime& at);
    ~Fixed();
    Fixed(const Fixed&) = delete;
    Fixed& operator=(const Fixed&) = delete;
    void set(const QDateTime& at) { m_at = at; }
    void advanceSeconds(qint64 s) { m_at = m_at.addSecs(s); }

private:
    QDateTime m_at;
};

} // namespace TimeSource
