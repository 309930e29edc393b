/*
 * Works out the folder where the program keeps its files, and the temporary folder under it. An
 * override set by setProgramHome wins. Otherwise a settings file beside the executable makes the
 * executable's folder the home. Failing both, the home is a folder under the XDG data directory.
 * tempDir builds on programHome and is the only call here that creates folders on demand.
 */
#include "ProgramHome.h"

#include "UserError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString& exeDirOverride()
{
    // Empty means no override; programHome reads it and setProgramHome writes it.
    static QString dir;
    return dir;
}

QString withSlash(QString dir)
{
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

} // namespace

QString programHome()
{
    if (!exeDirOverride().isEmpty())
        return exeDirOverride();
    const QString appDir = withSlash(QCoreApplication::applicationDirPath());
    if (QFileInfo::exists(appDir + QStringLiteral("Quillmesa.ini")))
        return appDir;
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG rule asks, and ~/.local/share is used
    // instead.
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    // Created by the first start, which writes the settings file there; asking
    // where it is creates nothing.
    return withSlash(data + QStringLiteral("/Quillmesa"));
}

void setProgramHome(const QString& dir)
{
    exeDirOverride() = dir.isEmpty() ? QString() : withSlash(QDir::cleanPath(QDir(dir).absolutePath()));
    if (!dir.isEmpty())
        QDir().mkpath(exeDirOverride());
}

QString programName()
{
    return QStringLiteral("qvdesktop");
}

QString tempDir(bool create, const QString& subFolder)
{
    QString dir = programHome() + QStringLiteral("temp_") + programName() + QLatin1Char('/');
    if (!subFolder.trimmed().isEmpty())
        dir += subFolder + QLatin1Char('/');
    if (create && !QFileInfo(dir).isDir()) {
        QDir().mkpath(dir);
        if (!QFileInfo(dir).isDir())
            throw UserError(QStringLiteral("文件夹创建失败!\r\n") + dir);
    }
    return dir;
}
