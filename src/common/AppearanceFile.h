#pragma once

#include <QString>

// Where the appearance settings live and the stored names that programs
// without windows read from them too (the command-line backup reads the backup
// folder the clock window's menu chose).
namespace AppearanceFile {

inline constexpr char Section[] = "myclock";
inline constexpr char BackupPathKey[] = "buckup"; // stored spelling

// ~/.config/Quillmesa.ini ($XDG_CONFIG_HOME), one file per user.
QString fileName();
// The user's home folder, ending in "/".
QString defaultBackupPath();
// The backup folder as stored, or the default when none is stored.
QString readBackupPath();

} // namespace AppearanceFile
