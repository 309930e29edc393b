/*
 * Builds and manages two desktop-entry files for the running program: a start-at-logon entry in
 * the autostart folder under the user's config location, and a launcher in the desktop folder.
 * Both are made by entry() and stored through write(), which creates the folder and replaces the
 * file whole. The public functions return an error text that is empty on success. refreshAutostart
 * first checks the user's switch-off markers, then compares the stored entry byte for byte before
 * rewriting it.
 */
#include "DesktopIntegration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace DesktopIntegration {

namespace {
// Exec= quoting of the desktop entry format: the program path in double
// quotes with ", `, $ and \ escaped.
QString quotedExec(const QString& program)
{
    // Backslashes are doubled first, so the backslashes added for the other three characters are
    // not doubled again. Each escape is written twice, once for Exec quoting and once for the
    // value's own escaping: a backslash becomes four, and ", ` or $ get two backslashes in front,
    // so a$b becomes "a\\$b".
    QString p = program;
    p.replace(QLatin1Char('\\'), QStringLiteral("\\\\\\\\"));
    p.replace(QLatin1Char('"'), QStringLiteral("\\\\\""));
    p.replace(QLatin1Char('`'), QStringLiteral("\\\\`"));
    p.replace(QLatin1Char('$'), QStringLiteral("\\\\$"));
    return QLatin1Char('"') + p + QLatin1Char('"');
}

QString entry(const QString& program, const QString& workingDir)
{
    QString s =
        QStringLiteral("[Desktop Entry]\nType=Application\nName=岫禾桌面\nComment=桌面时钟与个人记事\n");
    s += QStringLiteral("Exec=") + quotedExec(program) + QLatin1Char('\n');
    // The launcher passes a working folder; the autostart entry passes none, so its entry has no
    // Path line.
    if (!workingDir.isEmpty())
        s += QStringLiteral("Path=") + workingDir + QLatin1Char('\n');
    s += QStringLiteral("Icon=qvdesktop\nTerminal=false\n");
    return s;
}

QString write(const QString& file, const QString& text, bool executable)
{
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return QStringLiteral("目录不能被建立!\r\n") + QFileInfo(file).absolutePath();
    // QSaveFile writes to a temporary file and renames it only on commit, so an existing entry is
    // either fully replaced or left as it was.
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return f.errorString();
    f.write(text.toUtf8());
    if (!f.commit())
        return f.errorString();
    if (executable)
        QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return {};
}
} // namespace

QString autostartFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/qvdesktop.desktop");
}

QString shortcutFile()
{
    QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty())
        desktop = QDir::homePath() + QStringLiteral("/Desktop");
    return desktop + QStringLiteral("/岫禾桌面.desktop");
}

QString writeAutostart(const QString& program)
{
    return write(autostartFile(), entry(program, QString()), false);
}

QString removeAutostart()
{
    QFile f(autostartFile());
    // A missing entry counts as removed, so switching off twice returns no error.
    if (!f.exists() || f.remove())
        return {};
    return f.errorString();
}

bool autostartSwitchedOff()
{
    QFile f(autostartFile());
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Each line is trimmed and must match exactly; an entry that cannot be opened, including a
    // missing one, counts as switched on.
    while (!f.atEnd()) {
        const QByteArray line = f.readLine().trimmed();
        if (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false")
            return true;
    }
    return false;
}

bool refreshAutostart(const QString& program)
{
    if (autostartSwitchedOff())
        return false;
    QFile f(autostartFile());
    // Any difference, whether a moved program or an edit by hand, leads to a full rewrite with a
    // fresh entry.
    if (f.open(QIODevice::ReadOnly) && f.readAll() == entry(program, QString()).toUtf8())
        return true;
    f.close();
    writeAutostart(program);
    return true;
}

QString createShortcut(const QString& program, const QString& workingDir)
{
    if (QFileInfo::exists(shortcutFile()))
        return {};
    return write(shortcutFile(), entry(program, workingDir), true);
}

} // namespace DesktopIntegration
