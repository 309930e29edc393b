#pragma once

#include <QString>
#include <functional>

// Opens a file embedded as an object with the desktop's program for it.
// Tests install an opener of their own so that no program starts.
namespace ObjectOpener {

bool open(const QString& path);

using Opener = std::function<bool(const QString&)>;
// An empty opener restores the desktop's.
void setOpener(Opener opener);

} // namespace ObjectOpener
