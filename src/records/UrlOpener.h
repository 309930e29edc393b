#pragma once

#include <QString>
#include <functional>

// Hands a web address to the desktop's default browser. Tests install an
// opener of their own so that no browser starts.
namespace UrlOpener {

bool open(const QString& address);

using Opener = std::function<bool(const QString&)>;
// An empty opener restores the desktop's browser.
void setOpener(Opener opener);

} // namespace UrlOpener
