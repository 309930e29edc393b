#pragma once

#include <QString>

// The start-at-logon entry and the desktop launcher, as .desktop files.
namespace DesktopIntegration {

// ~/.config/autostart/qvdesktop.desktop
QString autostartFile();
// "岫禾桌面.desktop" in the desktop folder.
QString shortcutFile();

// Writes the autostart entry for the running program (replacing an older
// one). Returns an error text, empty on success.
QString writeAutostart(const QString& program);
// Removes the autostart entry. Returns an error text, empty on success.
QString removeAutostart();
// Whether the entry exists but the user switched it off in the desktop's
// start-up settings (Hidden=true or X-GNOME-Autostart-enabled=false).
bool autostartSwitchedOff();
// At every start while start at logon is on: writes a missing entry and
// points an enabled one at the program when it moved; an entry the user
// switched off is left as it is. False when the entry is switched off.
bool refreshAutostart(const QString& program);
// Creates the launcher unless a file of that name exists; it is made
// executable so desktops offer to run it. Returns an error text, empty on success.
QString createShortcut(const QString& program, const QString& workingDir);

} // namespace DesktopIntegration
