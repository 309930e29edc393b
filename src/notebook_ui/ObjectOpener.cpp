/*
 * Opens a file path through a replaceable function held in one function-local static; with none
 * set, the desktop opens it as a local-file URL.
 */
#include "ObjectOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace {
ObjectOpener::Opener& current()
{
    static ObjectOpener::Opener opener;
    return opener;
}
} // namespace

bool ObjectOpener::Open(const QString& path)
{
    if (current())
        return current()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void ObjectOpener::SetOpener(Opener opener)
{
    current() = std::move(opener);
}
