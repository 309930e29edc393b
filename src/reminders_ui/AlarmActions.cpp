/*
 * Fills an Alarms::Actions with three callbacks for the desktop. One opens the alarm file with the
 * system's default handler, one shows the message in a modal AlarmMessageDialog, and one shows
 * failures as a warning.
 */
#include "AlarmActions.h"

#include "AlarmMessageDialog.h"
#include "Dialogs.h"
#include "ModalRunner.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QUrl>

namespace Alarms {

Actions desktopActions(QWidget* owner)
{
    Actions a;
    a.openFile = [](const QString& file) {
        // QFileInfo resolves a relative path against the working directory before it is made a
        // file URL.
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
    };
    a.showMessage = [owner](const QString& message) {
        // A fresh dialog lives on the stack for each call and is destroyed once the modal run
        // returns.
        AlarmMessageDialog f(owner);
        f.m_message->setPlainText(message);
        ModalRunner::run(f);
    };
    a.showFailure = [owner](const QString& failure) { Ui::warning(failure, owner); };
    return a;
}

} // namespace Alarms
