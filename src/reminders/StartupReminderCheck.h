#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class LocalDb;

// The reminders shown once at start-up, when the main window first appears
// (ReminderCommands::showStartupReminders shows them).
namespace StartupReminderCheck {

// Whether a reminder with the given date ("yyyy-MM-dd") and kind (the stored
// text) is due today: kind "0" on its exact date, kind "1" every month on its
// day of the month (characters 9-10 of the date; a day the month lacks never
// comes). Any other kind never is.
bool isDue(const QString& date, const QString& kind, const QDate& today);

// The messages of the enabled reminders due today, in the table's order.
// Raises UserError on a database failure.
QStringList dueMessages(LocalDb& db, const QDate& today);

} // namespace StartupReminderCheck
