/*
 * Keeps a single on/off flag and puts one application-wide style sheet in place or clears it. The
 * sheet covers menus, dialogs and push buttons.
 */
#include "Skin.h"

#include <QApplication>

namespace Skin {
namespace {
bool g_active = false;

const char* const StyleSheet = R"(
QMenu { background: #fbfaf6; border: 1px solid #9fb1c3; padding: 3px 0; }
QMenu::item { padding: 4px 24px 4px 22px; color: #1d2730; }
QMenu::item:selected { background: #d9e5ef; color: #0d1a24; }
QMenu::item:disabled { color: #9aa3ab; }
QMenu::separator { height: 1px; background: #d3dbe2; margin: 3px 8px; }
QDialog { background: #f7f6f2; }
QPushButton { padding: 4px 14px; }
)";
} // namespace

void setActive(bool on)
{
    // Setting a style sheet repolishes every widget, so a call that repeats the current state
    // returns early.
    if (on == g_active)
        return;
    g_active = on;
    // With only a core application, the flag still changes but no sheet is applied.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        app->setStyleSheet(on ? QString::fromUtf8(StyleSheet) : QString());
}

bool active()
{
    return g_active;
}
} // namespace Skin
