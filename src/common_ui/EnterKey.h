#pragma once

#include <functional>

class QLineEdit;

namespace Ui {
// Enter (Return or the keypad's Enter) in the entry runs the action and goes no
// further: neither the entry's returnPressed nor the window's default button
// sees that key press, so one press does exactly one thing.
void onEnter(QLineEdit* edit, std::function<void()> action);
} // namespace Ui
