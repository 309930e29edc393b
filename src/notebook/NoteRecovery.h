#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// A note's unsaved text kept when the desktop session ends while it is open,
// so that it is offered back instead of being lost: one file in the program
// home holding the note's id and its RTF.
namespace NoteRecovery {

constexpr char FileName[] = "qvnote_recovery.dat"; // stored spelling

struct Copy
{
    qint64 noteId = 0;
    QByteArray rtf;
};

// The recovery file of the program home.
QString file();

// Writes the copy (replacing an earlier one as a whole, or not at all).
// False when it could not be written.
bool save(const Copy& copy);
// The copy kept, or nullopt when there is none (or it is unreadable).
std::optional<Copy> load();
void discard();

} // namespace NoteRecovery
