#pragma once

#include <QString>

// The start-at-logon entry and the desktop launcher, as .desktop files.
namespace DesktopIntegration {

// ~/.config/autostart/qvdesktop.desktop
QString autostartFile();
// "岫禾桌面.desktop" in the desktop folder.
QString shortcutFile();

// Writes the autostart entry for the running program (replacing an older
// one, so it follows the program when it moved). Returns an error text, empty on success.
QString writeAutostart(const QString& program);
// Creates the launcher unless a file of that name exists; it is made
// executable so desktops offer to run it. Returns an error text, empty on success.
QString createShortcut(const QString& program, const QString& workingDir);

} // namespace DesktopIntegration
