#include "ProgramEntry.h"

#include "ClockWindow.h"
#include "DataModule.h"
#include "DatabaseLock.h"
#include "Dialogs.h"
#include "NoTaskbar.h"
#include "SingleInstance.h"
#include "UserError.h"

#include <QApplication>
#include <QFont>
#include <QSocketNotifier>
#include <csignal>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_signalPipe[2] = {-1, -1};

void onTerminate(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

// The end of a desktop session sends SIGTERM: close the window as the user
// would (its state is saved), without the exit question.
void closeOnTerminate(ClockWindow* window)
{
    if (g_signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window] {
        char c;
        [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[0], &c, 1);
        window->close();
    });
    struct sigaction sa = {};
    sa.sa_handler = onTerminate;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}
} // namespace

namespace ProgramEntry {

int run()
{
    SingleInstance instance;
    if (!instance.acquired())
        return 0; // another copy runs: end silently

    // Captions ask for the Song face the program was designed with.
    QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("AR PL UMing CN"));
    QFont font = QApplication::font();
    font.setFamily(QStringLiteral("宋体"));
    QApplication::setFont(font);

    QString firstRunError;
    try {
        DataModule::ensureFirstRun();
    } catch (const UserError& e) {
        firstRunError = e.message();
    }

    auto* window = new ClockWindow;

    DataModule data;
    dm = &data;
    try {
        data.disconnect();
        if (!firstRunError.isEmpty())
            throw UserError(firstRunError);
        data.connect();
    } catch (const UserError& e) {
        // The window still shows; its start-up step finds no connection and ends the program.
        Ui::info(QStringLiteral("数据库连接失败!\r") + e.message());
    }

    // Marks the database as in use, so that the command-line companion does
    // not replace the file (compaction, restore, new password) under this run.
    std::optional<DatabaseLock> databaseLock;
    if (!data.databaseFile().isEmpty())
        databaseLock.emplace(data.databaseFile());
    closeOnTerminate(window);
    QObject::connect(window, &ClockWindow::closed, qApp, &QApplication::quit, Qt::QueuedConnection);
    keepOutOfTaskbar(window);
    window->show();
    const int rc = QApplication::exec();
    delete window;
    dm = nullptr;
    return rc;
}

} // namespace ProgramEntry
