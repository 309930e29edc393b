#pragma once

#include <QIcon>
#include <QString>

class QWidget;

// How the program fits into the user's desktop session: Qt's own Chinese
// texts, the display server it talks to, the program icon and what the
// session can show.
namespace DesktopSession {

// Before the application object exists: on a Wayland session that also offers
// X11 (XWayland), run through X11, where placement, stay-on-top, the task-bar
// states and the round window are under the program's control. An explicit
// QT_QPA_PLATFORM is left alone.
void preferX11();

// Loads Qt's Chinese texts (standard buttons, colour, font, file and folder
// pickers, context menus) from the system's translation folder. False when
// they are not installed; the program then runs with Qt's English texts.
bool loadQtChineseTranslations();

// The program icon: the one installed with the desktop entry.
QIcon programIcon();

// Whether a change of window opacity shows: on X11 only while a compositing
// manager runs; other platforms handle it themselves.
bool windowOpacityShows();

} // namespace DesktopSession
