#pragma once

#include "Alarms.h"

class QWidget;

namespace Alarms {

// The program's actions for the alarm checks: the file through the desktop's
// default opener, the message in a modal AlarmMessageDialog and a failure as
// a warning, both owned by owner.
Actions desktopActions(QWidget* owner);

} // namespace Alarms
