/*
 * Wraps the POSIX calls that make a file replacement durable: syncPath opens a path, fsyncs it and
 * closes it; syncFile and syncFolderOf apply it to a file or to its folder; replace renames and
 * then syncs the destination folder. Failures become UserError built from systemError, which reads
 * errno, so errno must still hold the failure when it is called.
 */
#include "DatabaseFiles.h"

#include "UserError.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace DatabaseFiles {

namespace {
void syncPath(const QString& path, int flags, bool folder)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        throw UserError(path + QStringLiteral(": ") + systemError());
    const int rc = ::fsync(fd);
    // close may overwrite errno, so the fsync error is kept here and restored before systemError
    // reads it.
    const int saved = errno;
    ::close(fd);
    // Some file systems cannot sync a folder; the rename is then as durable as they make it.
    if (rc != 0 && !(folder && (saved == EINVAL || saved == EBADF))) {
        errno = saved;
        throw UserError(path + QStringLiteral(": ") + systemError());
    }
}
} // namespace

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

void syncFile(const QString& path)
{
    syncPath(path, O_RDONLY, false);
}

void syncFolderOf(const QString& path)
{
    syncPath(QFileInfo(path).absolutePath(), O_RDONLY | O_DIRECTORY, true);
}

void replace(const QString& from, const QString& to)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw UserError(to + QStringLiteral(": ") + systemError());
    syncFolderOf(to);
}

QString journalOf(const QString& path)
{
    return path + QStringLiteral("-journal");
}

void removeWithCompanions(const QString& path)
{
    // Return values are ignored: a missing file or companion is simply nothing to remove.
    QFile::remove(path);
    QFile::remove(journalOf(path));
    for (const char* suffix : {"-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

} // namespace DatabaseFiles
