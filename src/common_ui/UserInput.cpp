// Message boxes, the folder picker and the keyboard state of the general
// utilities. Every dialog goes through Dialogs, so tests answer it.

#include "UserInput.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QWidget>

bool isCtrlKeyDown()
{
    if (!qGuiApp)
        return false;
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

int showMessageBox(const QString& text, QWidget* owner, const QString& caption, Dialogs::Buttons buttons)
{
    const QString title = caption.isEmpty() ? QStringLiteral("提示") : caption;
    // The icon follows what the box is for: a warning caption, a question
    // when the user has a choice, information otherwise.
    const Dialogs::Icon icon = title == QStringLiteral("警告")   ? Dialogs::Icon::Warning
                               : buttons == Dialogs::Buttons::Ok ? Dialogs::Icon::Information
                                                                 : Dialogs::Icon::Question;
    QWidget* parent = owner ? owner : QApplication::activeWindow();
    return Dialogs::instance().messageBox(parent, text, title, buttons, icon);
}

bool browseForFolder(const QString& title, const QString& initialFolder, QWidget* owner, bool newStyle,
                     QString* path)
{
    QString start;
    QWidget* parent = owner;
    if (newStyle) {
        // The new style starts at the root and preselects nothing.
        start = QStringLiteral("/");
    } else {
        if (!initialFolder.isEmpty() && QFileInfo(initialFolder).isDir())
            start = initialFolder;
        if (!parent)
            parent = QApplication::activeWindow();
    }
    QString chosen = Dialogs::instance().folder(parent, title, start);
    if (chosen.isEmpty()) {
        if (path)
            path->clear();
        return false;
    }
    chosen.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!chosen.endsWith(QLatin1Char('/')))
        chosen += QLatin1Char('/');
    if (path)
        *path = chosen;
    return true;
}
