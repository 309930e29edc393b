#pragma once

// The stored names of the local database: one namespace per table, readable
// constant names, the stored spellings as values. Code that names a table or a
// column by itself (field look-ups, generated statements) uses these.

#include <QString>

// A stored name as the text the statement and query classes take.
inline QString storedName(const char* name)
{
    return QString::fromLatin1(name);
}

namespace AlarmTable {
inline constexpr char Name[] = "nzsz";
inline constexpr char Seq[] = "xh", Time[] = "sj", Message[] = "xx", File[] = "fn", Enabled[] = "sybj",
                      Kind[] = "xxlx";
} // namespace AlarmTable

namespace StartupReminderTable {
inline constexpr char Name[] = "bwsz";
inline constexpr char Seq[] = "xh", Date[] = "rq", Message[] = "xx", Kind[] = "xxlx", Enabled[] = "sybj";
} // namespace StartupReminderTable

namespace LoginPasswordTable {
inline constexpr char Name[] = "reg_pswd";
inline constexpr char Password[] = "password";
} // namespace LoginPasswordTable

namespace BookmarkTable {
inline constexpr char Name[] = "url";
inline constexpr char Id[] = "xh", Title[] = "bt", Note[] = "bz", Address[] = "url", RecordKind[] = "jllx",
                      Parent[] = "lb";
} // namespace BookmarkTable

namespace PhoneBookTable {
inline constexpr char Name[] = "tel";
inline constexpr char Id[] = "xh", PersonName[] = "nm", Note[] = "bz", HomePage[] = "url", Qq[] = "qq",
                      Email[] = "email", Phone[] = "tel", RecordKind[] = "jllx", Parent[] = "lb";
} // namespace PhoneBookTable

namespace NoteTable {
inline constexpr char Name[] = "note";
inline constexpr char Id[] = "xh", Title[] = "nm", Parent[] = "lb", RecordKind[] = "jllx", Content[] = "bz";
} // namespace NoteTable

namespace WorkLogTable {
inline constexpr char Name[] = "gzrz";
inline constexpr char Day[] = "rq", Year[] = "nd", Month[] = "yf", Content[] = "bz", PlainText[] = "bz_text",
                      Major[] = "lb", Minor[] = "lb2", Sent[] = "tb";
} // namespace WorkLogTable

namespace MajorCategoryTable {
inline constexpr char Name[] = "gzrzlb";
inline constexpr char Code[] = "code", CategoryName[] = "name";
} // namespace MajorCategoryTable

namespace MinorCategoryTable {
inline constexpr char Name[] = "gzrzlb2";
inline constexpr char MajorCode[] = "lbcode", Code[] = "code", CategoryName[] = "name";
} // namespace MinorCategoryTable

namespace ProjectItemTable {
inline constexpr char Name[] = "gzrz_xm";
inline constexpr char AutoId[] = "autoid", Day[] = "rq", Project[] = "xmmc", Hours[] = "gzl", Work[] = "gznr";
} // namespace ProjectItemTable

namespace SystemConfigTable {
inline constexpr char Name[] = "systemconfig";
inline constexpr char UserFlag[] = "flag", Department[] = "bm", Group[] = "fz", Server[] = "ip",
                      Database[] = "db", User[] = "user", Password[] = "password", Days[] = "days",
                      AutoSync[] = "tb", ServerKind[] = "dblx", Port[] = "port";
// Stored values of ServerKind.
inline constexpr char SqlServerKind[] = "sqlserver", PostgreSqlKind[] = "postgresql";
} // namespace SystemConfigTable

// Days whose last sending to the team server failed, with the server's message.
// A day that is sent successfully leaves this table.
namespace SyncFailureTable {
inline constexpr char Name[] = "gzrz_tbxx";
inline constexpr char Day[] = "rq", Message[] = "xx";
} // namespace SyncFailureTable
