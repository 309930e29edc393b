// The two stored lists read and written whole, and the start-up reminders due
// on a day, on a real database.
#include "ReminderDb.h"
#include "ReminderLists.h"
#include "StartupReminderCheck.h"
#include "UserError.h"

#include <gtest/gtest.h>

using namespace ReminderLists;

TEST(ReminderLists, WrittenInOrderNumberedAndReadBackInNumberOrder)
{
    ReminderDb f;
    // This row must be gone after writeAlarms, so writing replaces the whole table rather than
    // appending to it.
    f.addAlarm(1, "06:00", "old", "", 1, 1);
    const QList<Alarm> alarms{
        {" 07:30:15 ", " 起床 ", "", false, true},
        {"08:00", "", "", true, true},            // no message, no file: skipped
        {"", "no time", "", true, true},          // no time: skipped
        {"09:15", "", "/x/o'k.wav", true, false}, // a file alone will do
    };
    // Of the four alarms only two are written: the second has neither message nor file, and the
    // third has no time. The return value is the count of rows written.
    EXPECT_EQ(writeAlarms(f.db(), alarms), 2);
    // Times are trimmed and cut to hours and minutes (" 07:30:15 " becomes "07:30"), and the
    // message is trimmed. Numbers follow the written order, so the fourth alarm in the list is
    // stored as 2. The quote in the file path is kept as typed.
    EXPECT_EQ(f.rows("nzsz"), (QStringList{"1|07:30|起床||1|0", "2|09:15||/x/o'k.wav|0|1"}));
    const QList<Alarm> back = readAlarms(f.db());
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back[0].time, "07:30");
    EXPECT_FALSE(back[0].daily);
    EXPECT_TRUE(back[0].enabled);
    EXPECT_EQ(back[1].file, "/x/o'k.wav");
    EXPECT_TRUE(back[1].daily);
    EXPECT_FALSE(back[1].enabled);

    // Number 2 is added before number 1, so readReminders has to sort by the number and not by
    // insertion order.
    f.addReminder(2, "2026-12-07", "second", 0, 0);
    f.addReminder(1, "2026-12-05", "first", 1, 1);
    const QList<StartupReminder> reminders = readReminders(f.db());
    ASSERT_EQ(reminders.size(), 2);
    EXPECT_EQ(reminders[0].message, "first");
    EXPECT_TRUE(reminders[0].monthly);
    EXPECT_TRUE(reminders[0].enabled);
    EXPECT_EQ(reminders[1].date, "2026-12-07");
    EXPECT_FALSE(reminders[1].monthly);
    EXPECT_FALSE(reminders[1].enabled);
    // Texts are trimmed before the check: a blank message is no message.
    EXPECT_EQ(writeReminders(f.db(), {{"2026-01-01", "  ", false, true}, {" ", "x", false, true}}), 0);
    // The two reminders added above are gone as well, so writing replaces the table even when no
    // row passes.
    EXPECT_TRUE(f.rows("bwsz").isEmpty());
}

// ---- start-up reminders ----------------------------------------------------------

TEST(StartupReminderCheck, DueOnItsDateOrItsDayOfTheMonth)
{
    // One stored date and kind text, the day to check, and whether it is due on that day.
    struct Case
    {
        const char* date;
        const char* kind;
        QDate today;
        bool due;
    };
    // Kind "0" is due only on its exact date. Kind "1" is due on the same day of the month in any
    // month and year. Any other kind, an empty kind, or a date without a year is never due.
    const Case cases[] = {
        {"2026-12-09", "0", QDate(2026, 12, 9), true},
        {"2026-12-09", "0", QDate(2026, 12, 8), false},  // tomorrow's
        {"2026-12-09", "0", QDate(2026, 12, 10), false}, // yesterday's
        {"2026-12-09", "0", QDate(2025, 12, 9), false},
        {"2019-03-05", "1", QDate(2026, 12, 5), true}, // any month and year
        {"2019-03-05", "1", QDate(2026, 2, 5), true},
        {"2019-03-05", "1", QDate(2026, 12, 6), false},
        {"2026-01-31", "1", QDate(2026, 4, 30), false}, // April has no 31st
        {"2026-01-31", "1", QDate(2026, 5, 31), true},
        {"2026-12-09", "2", QDate(2026, 12, 9), false},
        {"2026-12-09", "", QDate(2026, 12, 9), false},
        {"12-09", "1", QDate(2026, 12, 9), false},
    };
    // The date and kind are streamed so a failure shows which case broke.
    for (const Case& c : cases)
        EXPECT_EQ(StartupReminderCheck::isDue(c.date, c.kind, c.today), c.due) << c.date << " " << c.kind;
}

// Only enabled reminders that are due come back, in the order of their numbers. The monthly one
// from 2020 is due on the 5th, and number 4 is dated the next day.
TEST(StartupReminderCheck, DueMessagesOfEnabledRemindersInTableOrder)
{
    ReminderDb f;
    f.addReminder(1, "2026-12-05", "交报告", 0, 1);
    f.addReminder(2, "2026-12-05", "disabled", 0, 0);
    f.addReminder(3, "2020-01-05", "房租", 1, 1);
    f.addReminder(4, "2026-12-06", "明天", 0, 1);
    EXPECT_EQ(StartupReminderCheck::dueMessages(f.db(), QDate(2026, 12, 5)), (QStringList{"交报告", "房租"}));

    // With the table dropped the query fails, and dueMessages raises UserError instead of
    // returning an empty list.
    f.db().exec(QStringLiteral("drop table bwsz"));
    EXPECT_THROW(StartupReminderCheck::dueMessages(f.db(), QDate(2026, 12, 5)), UserError);
}
