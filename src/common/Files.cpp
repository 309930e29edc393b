// Folders and text files of the general utilities.

#include "Files.h"
#include "Texts.h"

#include "UserError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// The helpers below accept both separators but work only on the forward-slash form of a path.
QString forwardSlashes(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

QString namePart(const QString& path)
{
    const QString p = forwardSlashes(path);
    // With no slash, lastIndexOf gives -1 and mid(0) returns the whole path; a path ending in a
    // slash gives an empty name.
    return p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
}
} // namespace

bool makeDir(const QString& path, bool recreate, bool raiseOnError, QString* message)
{
    if (message)
        message->clear();
    const QString dir = forwardSlashes(path.trimmed());
    // The message alone goes back to the caller; the raised error names the path too.
    auto fail = [&](const QString& text, bool withPath) {
        if (message)
            *message = text;
        if (raiseOnError)
            throw UserError(withPath ? text + QStringLiteral("\r\n") + dir : text);
        return false;
    };

    if (dir.isEmpty())
        return fail(QStringLiteral("目录为空!"), false);
    if (QFileInfo(dir).isDir()) {
        if (!recreate)
            return true;
        // The delete is run without raising, so whether it worked is judged only by whether the
        // folder still exists afterwards.
        deleteDir(dir, false, false);
        if (QFileInfo::exists(dir))
            return fail(QStringLiteral("目录已存在,不能被覆盖!"), true);
    }
    // The result of mkpath is not used; whether the folder exists afterwards decides success or
    // the error message.
    QDir().mkpath(dir);
    if (QFileInfo(dir).isDir())
        return true;
    return fail(QStringLiteral("目录不能被建立!"), true);
}

bool deleteDir(const QString& path, bool raiseOnError, bool showProgress)
{
    // Deleting is quick enough here that no progress window is shown.
    Q_UNUSED(showProgress);
    QString dir = forwardSlashes(path.trimmed());
    if (dir.isEmpty())
        return true;
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    if (!QFileInfo(dir).isDir())
        return true;
    // The result of removeRecursively is not used; the path still existing afterwards is what
    // counts as failure.
    QDir(dir).removeRecursively();
    if (!QFileInfo::exists(dir))
        return true;
    if (raiseOnError)
        throw UserError(QStringLiteral("路径删除失败!\r\n") + dir);
    return false;
}

void saveTextFile(const QByteArray& text, const QString& fileName)
{
    // With raiseOnError set, a folder that cannot be made throws UserError before the file is
    // opened.
    makeDir(fileDir(fileName), false, true);
    // Only the folder step reports; a file that cannot be written is left unreported.
    QFile file(forwardSlashes(fileName));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text);
}

QString fileNameOnly(const QString& path, bool keepExtension)
{
    QString name = namePart(path).trimmed();
    if (!keepExtension) {
        const int dot = lastPosText(QStringLiteral("."), name);
        if (dot > 0)
            name.truncate(dot - 1);
    }
    return name;
}

QString fileExtension(const QString& path, bool withDot)
{
    const QString name = namePart(path).trimmed().toLower();
    // Example: "Dir\Photo.JPG" gives ".jpg" with the dot and "jpg" without; a name such as
    // ".bashrc" counts wholly as an extension.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return {};
    return name.mid(withDot ? dot : dot + 1);
}

QString fileDir(const QString& path)
{
    const QString p = forwardSlashes(path);
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    // Example: "C:\a\b.txt" gives "C:/a/"; a path that already ends in a slash is returned whole.
    return slash < 0 ? QString() : p.left(slash + 1);
}
