#pragma once

// Window-state persistence: a window's bounds and the values of the widgets it
// holds, kept in an INI file with one section per window (the window's
// objectName) and one key per value (the widget's objectName unless noted).
//
// Widgets are visited in creation order (QObject children order), looking
// inside containers. A child window (a QDialog or any other widget with its
// own window, except the colour dialog and menus below) is a form of its own:
// it is handled by the same call, under its own section. Objects without an
// objectName, and Qt's internal ones ("qt_..."), are not stored.
//
// Kinds and their values:
//   QLineEdit with a hidden echo mode   text, stored through ScrambleText and
//                                       restored through UnscrambleText when
//                                       the stored text is not blank; a value
//                                       that does not unscramble is ignored
//   other QLineEdit                     text
//   QSpinBox, QDoubleSpinBox            text (the number without prefix/suffix)
//   QComboBox, not editable             current index; a stored -1 counts as 0,
//                                       and the index also becomes the tool tip;
//                                       an index out of range is ignored
//   QComboBox, editable                 text
//   QCheckBox, QRadioButton             checked, "1"/"0"
//   radio group                         index of the checked button, -1 when
//                                       none: a QButtonGroup (its buttons in
//                                       the order added) or a QGroupBox with
//                                       QRadioButton children (in creation
//                                       order); those buttons are not stored
//                                       one by one
//   QToolButton                         its tool tip
//   QSlider                             its value
//   QColorDialog                        current colour as an integer in the
//                                       Windows layout red + green<<8 + blue<<16
//   widget directly inside a QSplitter  a resizable panel: its width and height
//                                       as name + "_width" / "_height"; on
//                                       restore the splitter gives it the stored
//                                       extent along its orientation (at least
//                                       16, leaving the others at least 16)
//   QMenu                               for each checkable action directly in
//                                       the menu: key menu name + "_" + action
//                                       name, checked "1"/"0"
// Window bounds: keys "left", "top", "width", "height" (position of the frame,
// size of the client area, as QWidget::move and resize take them).
//
// A value that is missing or cannot be read leaves the widget as it is.
// Restoring changes widgets as a program would, so their change signals fire.
//
// Tag: every object may carry the dynamic property "tag" (int, 0 when absent),
// e.g. w->setProperty("tag", 1). Objects whose tag equals skipTag are neither
// saved nor restored; child windows are always visited.

#include <QRect>
#include <QString>

class IniFile;
class QWidget;

inline constexpr char WindowStateTagProperty[] = "tag";

// programHome() + "qvdesktop.ini", the file used when the caller names none.
QString defaultWindowStateFile();

// restoreBounds: read the bounds and keep them on the work area of the screen
// they start on (or of the window's screen when none), as keepOnWorkArea
// says. Else, with fillWorkArea, the window's client area is made to cover the
// work area.
void restoreWindowState(QWidget* form, const QString& iniFile, bool restoreBounds, int skipTag,
                        bool fillWorkArea);
// Writes the current bounds (unclamped) and values. The file is written when
// the call ends, also when it fails.
void saveWindowState(QWidget* form, const QString& iniFile, int skipTag);

// The resizable-panel kind on its own, for windows that keep only some of
// their state.
void saveSizePanel(IniFile& ini, const QString& section, const QWidget* panel);
void restoreSizePanel(const IniFile& ini, const QString& section, QWidget* panel);

// A width between 100 and the work-area width, a height between 80 and the
// work-area height; left and top from the work area's left and top edges to
// the last place where the window still starts on the work area.
QRect keepOnWorkArea(int left, int top, int width, int height, const QRect& work);

// Places a window on the whole work area of its screen, frame included, and
// maximises it there (the window manager alone knows the frame and panels).
void fillWorkArea(QWidget* window);
