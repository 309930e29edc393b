/*
 * Path, text and date helpers shared by the program. ExeDir picks the program home in this order:
 * an override set through SetExeDir, then the executable's folder when a marker ini stands there,
 * then a Quillmesa folder under the XDG data folder. TempDir builds on that home. The file-name
 * helpers turn backslashes into slashes first, so either separator splits folders. FileNameOnly
 * uses LastPosText for its 1-based search, and the date and time texts use fixed patterns rather
 * than locale formats.
 */
#include "qvsoft2.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringView>

#include <algorithm>

namespace {
// Function-local static, so it exists before first use. Empty means no override; SetExeDir stores
// only absolute, cleaned paths ending in "/".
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

// Paths may come with either separator (typed by the user, stored by older
// installations); they are handled with "/".
QString forwardSlashes(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

QString namePart(const QString& path)
{
    const QString p = forwardSlashes(path);
    // With no slash, lastIndexOf gives -1 and mid(0) keeps the whole path. "a\\b.txt" gives
    // "b.txt", and "b.txt" stays as it is.
    return p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
}
} // namespace

QString ExeDir()
{
    if (!exeDirOverride().isEmpty())
        return exeDirOverride();
    const QString appDir = withSlash(QCoreApplication::applicationDirPath());
    // The marker is checked again on every call, not cached, so placing or removing the ini
    // changes the home at once.
    if (QFileInfo::exists(appDir + QStringLiteral("Quillmesa.ini")))
        return appDir;
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset or relative XDG_DATA_HOME is ignored and ~/.local/share is used, so the home is
    // always absolute.
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    const QString home = withSlash(data + QStringLiteral("/Quillmesa"));
    // Runs on every call that reaches the XDG branch; a failed mkpath is not reported here.
    QDir().mkpath(home);
    return home;
}

void SetExeDir(const QString& dir)
{
    exeDirOverride() = dir.isEmpty() ? QString() : withSlash(QDir::cleanPath(QDir(dir).absolutePath()));
    if (!dir.isEmpty())
        QDir().mkpath(exeDirOverride());
}

QString ProgramName()
{
    return QStringLiteral("qvdesktop");
}

QString ModuleFileName()
{
    QString path = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                : QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return path.trimmed();
}

QString FileNameOnly(const QString& path, bool keepExtension)
{
    QString name = namePart(path).trimmed();
    if (!keepExtension) {
        // LastPosText is 1-based, so keeping dot - 1 characters keeps those before the dot.
        // "a.txt" gives 2 and truncates to "a"; a name without a dot gives 0 and is kept whole.
        const int dot = LastPosText(QStringLiteral("."), name);
        if (dot > 0)
            name.truncate(dot - 1);
    }
    return name;
}

QString FileExtension(const QString& path, bool withDot)
{
    const QString name = namePart(path).trimmed().toLower();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return {};
    return name.mid(withDot ? dot : dot + 1);
}

QString FileDir(const QString& path)
{
    const QString p = forwardSlashes(path);
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    // The slash is kept: "c:\\x\\y.txt" gives "c:/x/", and "y.txt" gives an empty string.
    return slash < 0 ? QString() : p.left(slash + 1);
}

QString TempDir(bool create, const QString& subFolder)
{
    QString dir = ExeDir() + QStringLiteral("temp_") + ProgramName() + QLatin1Char('/');
    if (!subFolder.trimmed().isEmpty())
        dir += subFolder + QLatin1Char('/');
    if (create && !QFileInfo(dir).isDir()) {
        QDir().mkpath(dir);
        // mkpath's own result is not trusted; the folder's existence is checked again before
        // raising QvError.
        if (!QFileInfo(dir).isDir())
            throw QvError(QStringLiteral("文件夹创建失败!\r\n") + dir);
    }
    return dir;
}

int LastPosText(const QString& sub, const QString& s, int start)
{
    const int subLen = int(sub.size());
    if (start == -1)
        start = int(s.size());
    // Caps the start at the last position where sub still fits. With s of 5 characters and sub of
    // 2, start is at most 4, so mid never reads past the end.
    start = std::min(start, int(s.size()) - subLen + 1);
    for (int i = start; i >= 1; --i) {
        if (QStringView(s).mid(i - 1, subLen).compare(sub, Qt::CaseInsensitive) == 0)
            return i;
    }
    return 0;
}

QString ReplaceText(const QString& s, const QString& oldText, const QString& newText, int flags)
{
    if (oldText.isEmpty())
        return s;
    const Qt::CaseSensitivity cs = (flags & rfIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QString out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = s.indexOf(oldText, from, cs);
        if (at < 0)
            break;
        out += QStringView(s).mid(from, at - from);
        out += newText;
        // The search resumes after the replaced text in s, so a newText that contains oldText is
        // never replaced again.
        from = at + oldText.size();
        if (!(flags & rfReplaceAll))
            break;
    }
    out += QStringView(s).mid(from);
    return out;
}

QString ReplaceAllText(const QString& s, const QString& oldText, const QString& newText)
{
    // Case-insensitive and global: ("aXbxc", "x", "-") gives "a-b-c".
    return ReplaceText(s, oldText, newText, rfReplaceAll | rfIgnoreCase);
}

QString WeekdayText(const QDate& date)
{
    static const char16_t* const names[] = {u"一", u"二", u"三", u"四", u"五", u"六", u"日"};
    const int day = date.dayOfWeek(); // 1 = Monday; 0 for an invalid date
    if (day < 1 || day > 7)
        return {};
    // dayOfWeek 7 (Sunday) indexes names[6], "日".
    return QStringLiteral("星期") + QString::fromUtf16(names[day - 1]);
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
    // A text of any other length is rejected before Qt parses it, so only the zero-padded
    // ten-character form is accepted.
    if (text.size() != 10)
        return {};
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}
