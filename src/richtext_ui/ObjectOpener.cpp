/*
 * Opens a local file through a replaceable std::function kept in a function-local static; while
 * that function is empty, QDesktopServices opens the file's URL instead.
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

bool ObjectOpener::open(const QString& path)
{
    if (current())
        return current()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void ObjectOpener::setOpener(Opener opener)
{
    current() = std::move(opener);
}
