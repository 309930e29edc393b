#pragma once

// The program's look for menus and controls of every window: a style sheet
// switched on at the clock's first showing and off when it closes.
namespace Skin {
void setActive(bool on);
bool active();
} // namespace Skin
