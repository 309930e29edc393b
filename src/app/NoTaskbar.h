#pragma once

class QWidget;

// Keeps a window out of the task bar and the pager. Qt gives a tool window
// the utility type, which some panels still list; on X11 the window also
// gets the _NET_WM_STATE_SKIP_TASKBAR and _NET_WM_STATE_SKIP_PAGER states.
// Call before the window is first shown; elsewhere it does nothing.
void keepOutOfTaskbar(QWidget* window);
