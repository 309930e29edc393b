// qvdesktop: the clock window and everything reached from its menu.

#include "Dialogs.h"
#include "QvError.h"
#include "SingleInstance.h"
#include "Tdm.h"
#include "Tf_main.h"
#include "qvsoft2.h"

#include <QApplication>
#include <QFont>

int main(int argc, char* argv[])
{
    InitProcessFormats();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qvdesktop"));
    QApplication::setOrganizationName(QStringLiteral("qvsoft"));
    QApplication::setQuitOnLastWindowClosed(false);

    SingleInstance instance;
    if (!instance.acquired())
        return 0; // another copy runs: end silently

    // Captions ask for the Song face the program was designed with.
    QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("AR PL UMing CN"));

    QString firstRunError;
    try {
        Tdm::EnsureFirstRun();
    } catch (const QvError& e) {
        firstRunError = e.message();
    }

    auto* window = new Tf_main;
    f_main = window;
    QApplication::setApplicationDisplayName(window->windowTitle());

    Tdm data;
    dm = &data;
    try {
        data.Disconnect();
        if (!firstRunError.isEmpty())
            throw QvError(firstRunError);
        data.Connect();
    } catch (const QvError& e) {
        // The window still shows; its start-up step finds no connection and ends the program.
        Ui::info(QStringLiteral("数据库连接失败!\r") + e.message());
    }

    QObject::connect(window, &Tf_main::closed, &app, &QApplication::quit, Qt::QueuedConnection);
    window->show();
    const int rc = QApplication::exec();
    delete window;
    dm = nullptr;
    return rc;
}
