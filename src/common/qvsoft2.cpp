#include "qvsoft2.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString& exeDirOverride()
{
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

QString ExeDir()
{
    if (!exeDirOverride().isEmpty())
        return exeDirOverride();
    const QString appDir = withSlash(QCoreApplication::applicationDirPath());
    if (QFileInfo::exists(appDir + QStringLiteral("Quillmesa.ini")))
        return appDir;
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    const QString home = withSlash(data + QStringLiteral("/Quillmesa"));
    QDir().mkpath(home);
    return home;
}

void SetExeDir(const QString& dir)
{
    exeDirOverride() = dir.isEmpty() ? QString() : withSlash(QDir::cleanPath(QDir(dir).absolutePath()));
    if (!dir.isEmpty())
        QDir().mkpath(exeDirOverride());
}

void InitProcessFormats()
{
    // The program formats every date and time itself with the fixed patterns
    // below, so nothing depends on the user's regional settings.
}

QString DateText(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QString TimeText(const QTime& t)
{
    return t.toString(QStringLiteral("hh:mm:ss"));
}

QString DateTimeText(const QDateTime& dt)
{
    return dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QDate ParseDateText(const QString& text)
{
    if (text.size() != 10)
        return {};
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}
