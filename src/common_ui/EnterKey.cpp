/*
 * Lets a line edit run an action on Return or keypad Enter. The filter is created as a child of
 * the edit, so it is deleted together with it, and it eats those key presses so neither the edit
 * nor the window handles them.
 */
#include "EnterKey.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {
class EnterFilter final : public QObject
{
public:
    EnterFilter(QLineEdit* edit, std::function<void()> action) : QObject(edit), m_action(std::move(action)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Other keys return false, so the edit handles them as usual.
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        // The action may close and free the window; keep the event eaten either way.
        const std::function<void()> action = m_action;
        action();
        return true;
    }

private:
    std::function<void()> m_action;
};
} // namespace

namespace Ui {
void onEnter(QLineEdit* edit, std::function<void()> action)
{
    edit->installEventFilter(new EnterFilter(edit, std::move(action)));
}
} // namespace Ui
