#include "UrlOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace UrlOpener {
namespace {
Opener& current()
{
    static Opener opener;
    return opener;
}
} // namespace

bool open(const QString& address)
{
    if (current())
        return current()(address);
    // The browser receives the address as stored; fromUserInput only reads a
    // bare "www.example.com" as a web address the way a browser's own address
    // line would, instead of as a local file name.
    return QDesktopServices::openUrl(QUrl::fromUserInput(address));
}

void setOpener(Opener opener)
{
    current() = std::move(opener);
}

} // namespace UrlOpener
