#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class LocalDb;
class QWidget;

// The reminders shown once at start-up, when the main window first appears.
namespace StartupReminderCheck {

// Whether a reminder with date rq and kind xxlx (as text) is due today: kind
// "0" on its exact date, kind "1" every month on its day of the month
// (characters 9-10 of rq; a day the month lacks never comes). Any other kind
// never is.
bool isDue(const QString& rq, const QString& xxlx, const QDate& today);

// The messages of the enabled reminders due today, in the table's order.
QStringList dueMessages(LocalDb& db, const QDate& today);

// The reminder pass: one box "开机提示" per due reminder, shown one after the
// other, owned by owner. Returns how many were shown. Raises UserError on a
// database failure.
int run(LocalDb& db, QWidget* owner);

} // namespace StartupReminderCheck
