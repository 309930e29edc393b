// The clock on a real X11 display: a virtual screen (Xvfb) with a window
// manager (openbox), started by the test itself. Skipped when those programs
// are missing (scripts/install-deps --test installs them).

#include "ClockWindow.h"
#include "DataModule.h"
#include "DesktopSession.h"
#include "ModalRunner.h"
#include "NoTaskbar.h"
#include "ScriptedDialogs.h"
#include "TestHome.h"
#include "WindowState.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QToolTip>
#include <QtTest>
#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
// Process ids of the servers started through spawn. stop removes one entry and stopAll empties the
// list, so main can end every server it started.
std::vector<pid_t> g_children;

// Forks and execs argv in the child, with stdout and stderr sent to /dev/null. Descriptors 3 to
// 255 are closed except keepFd, so only a pipe end meant for the child reaches the new program.
// Returns the child's pid. If fork failed it returns the negative value and records nothing.
pid_t spawn(const QList<QByteArray>& argv, int keepFd = -1)
{
    const pid_t pid = fork();
    if (pid == 0) {
        // The servers end with the test, also when it crashes.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // execvp wants a null-terminated array of char*. The byte arrays are still alive in the
        // child's copy of memory when exec runs.
        std::vector<char*> args;
        for (const QByteArray& a : argv)
            args.push_back(const_cast<char*>(a.constData()));
        args.push_back(nullptr);
        const int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
        // Without this loop the child would keep inherited descriptors. An inherited write end of
        // a pipe would keep its reader from ever seeing end of file.
        for (int fd = 3; fd < 256; ++fd) {
            if (fd != keepFd)
                ::close(fd);
        }
        // With args[0] as the file name, execvp searches PATH, as available does before any spawn.
        execvp(args[0], args.data());
        // Reached only when execvp failed. _exit skips the atexit handlers and static destructors
        // copied by fork. 127 is the shell's status for a command that could not run.
        _exit(127);
    }
    if (pid > 0)
        g_children.push_back(pid);
    return pid;
}

// SIGTERM is followed by waitpid so the child is reaped and leaves no zombie. A pid of zero or
// less, as a failed spawn returns, is ignored.
void stop(pid_t pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    std::erase(g_children, pid);
}

// Stops from the last started to the first, so in main openbox ends before the Xvfb it runs on.
void stopAll()
{
    while (!g_children.empty())
        stop(g_children.back());
}

// Starts Xvfb on a free display; returns the display name, empty on failure.
QByteArray startXvfb()
{
    // fds[1] goes to Xvfb, whose -displayfd option writes the number of the display it picked,
    // then a newline. fds[0] is read here.
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    // -noreset keeps the server alive when its last client disconnects, as each probe in
    // serverAnswers does.
    spawn({"Xvfb", "-displayfd", QByteArray::number(fds[1]), "-screen", "0", "1024x768x24", "-noreset",
           "-nolisten", "tcp"},
          fds[1]);
    ::close(fds[1]);
    // The parent's write end is closed first. read then returns 0 once Xvfb closes its end or
    // exits, so the loop cannot hang on a server that failed to start.
    QByteArray number;
    char c;
    // Reads one byte at a time until newline, end of file or error, and retries when a signal
    // interrupts the read. For example the bytes '1', '2', '\n' give "12" and the result ":12".
    for (;;) {
        const ssize_t n = ::read(fds[0], &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || c == '\n')
            break;
        number += c;
    }
    ::close(fds[0]);
    // Empty when Xvfb wrote nothing, for example because it could not be executed.
    if (number.isEmpty())
        return {};
    return ':' + number;
}

// The xcb connection of the running application. It exists only on the xcb platform, which
// initTestCase requires before any test runs.
xcb_connection_t* x11()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// Interns the atom and creates it if the server lacks it, since only_if_exists is 0. XCB_ATOM_NONE
// comes back when no reply arrives. xcb allocates the reply with malloc, hence std::free.
xcb_atom_t atom(const char* name)
{
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(x11(), xcb_intern_atom(x11(), 0, uint16_t(qstrlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

// The length argument counts 4-byte units, so up to 4096 × 4 = 16384 bytes are read. The result is
// empty when there is no reply.
QByteArray windowProperty(WId window, const char* name, xcb_atom_t type)
{
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        x11(), xcb_get_property(x11(), 0, xcb_window_t(window), atom(name), type, 0, 4096), nullptr);
    QByteArray value;
    if (r)
        value =
            QByteArray(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
    std::free(r);
    return value;
}

// _NET_WM_STATE is a list of atoms kept by the window manager. The bytes are read as xcb_atom_t
// values; for example 8 bytes hold two atoms to compare with the wanted one.
bool hasState(WId window, const char* state)
{
    const QByteArray v = windowProperty(window, "_NET_WM_STATE", XCB_ATOM_ATOM);
    const auto* atoms = reinterpret_cast<const xcb_atom_t*>(v.constData());
    const xcb_atom_t wanted = atom(state);
    for (qsizetype i = 0; i < v.size() / qsizetype(sizeof(xcb_atom_t)); ++i) {
        if (atoms[i] == wanted)
            return true;
    }
    return false;
}

// Looks the program up in PATH only; nothing is run.
bool available(const char* program)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty();
}
} // namespace

class TestDesktopX11 : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> home;
    std::unique_ptr<DataModule> data;

private slots:
    void initTestCase()
    {
        // main sets QT_QPA_PLATFORM to xcb only after it found and started Xvfb and openbox, so
        // any other platform means they were missing.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("Xvfb or openbox is missing: bash scripts/install-deps --test");
    }
    // A connected database, so the clock's start-up step keeps the window open.
    void init()
    {
        // TestHome comes first so that ensureFirstRun and the database use the test's own home.
        // The module is connected before any window is built.
        home = std::make_unique<TestHome>();
        DataModule::ensureFirstRun();
        data = std::make_unique<DataModule>();
        data->connect();
        dm = data.get();
    }
    void cleanup()
    {
        // Cleared before data is reset, so it never points at a destroyed module. home goes last,
        // after everything that may use its files.
        dm = nullptr;
        data.reset();
        home.reset();
    }

    // The captions are exactly the window's own: nothing appended by the
    // application's display name.
    void titlesAreTheCaptions()
    {
        ClockWindow clock;
        // A no-op, so the clock never opens the real work-log editor while the test runs.
        clock.openWorkLogEditor = [] {};
        QMessageBox box(QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("文本"),
                        QMessageBox::Ok);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // The title is read from the X server as UTF8_STRING, so this is what the window manager
        // gets, not Qt's own copy of the title.
        QCOMPARE(QString::fromUtf8(windowProperty(box.winId(), "_NET_WM_NAME", atom("UTF8_STRING"))),
                 QStringLiteral("提示"));
    }

    void stayOnTopToggledKeepsTheClockOutOfTheTaskbar()
    {
        ClockWindow w;
        w.openWorkLogEditor = [] {};
        // The test checks that the skip-taskbar and skip-pager states set here are still present
        // after stayOnTop has changed the window flags off and on again.
        keepOutOfTaskbar(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // QTRY_ because the window manager sets _NET_WM_STATE some time after the window is
        // mapped.
        QTRY_VERIFY(hasState(w.winId(), "_NET_WM_STATE_SKIP_TASKBAR"));
        w.actions().stayOnTop->trigger(); // off
        QTRY_VERIFY(!hasState(w.winId(), "_NET_WM_STATE_ABOVE"));
        w.actions().stayOnTop->trigger(); // on
        QTRY_VERIFY(hasState(w.winId(), "_NET_WM_STATE_ABOVE"));
        QVERIFY(hasState(w.winId(), "_NET_WM_STATE_SKIP_TASKBAR"));
        QVERIFY(hasState(w.winId(), "_NET_WM_STATE_SKIP_PAGER"));
    }

    // The real pointer rests on the clock while another window is active.
    void dateHintShowsOnHover()
    {
        QWidget other;
        other.setGeometry(100, 100, 200, 100);
        other.show();
        // The other window takes the focus before the clock shows, so the hover is tested on an
        // inactive clock.
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        ClockWindow w;
        w.openWorkLogEditor = [] {};
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_VERIFY(!w.isFirstShow()); // placed and restored
        QVERIFY(!w.isActiveWindow());
        QTest::qWait(200);
        const QPoint centre = w.geometry().center(); // frameless: the client area is the window
        // The first screen's root window. With XCB_NONE as source, xcb_warp_pointer moves the
        // pointer to absolute root coordinates.
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x11())).data;
        // Five moves one pixel apart and 50 ms apart give a run of motion events over the clock.
        // For example a centre at x 500 gives 500, 499, 498, 497, 496 on the same y.
        for (int step = 0; step < 5; ++step) {
            xcb_warp_pointer(x11(), XCB_NONE, screen->root, 0, 0, 0, 0, int16_t(centre.x() - step),
                             int16_t(centre.y()));
            xcb_flush(x11());
            QTest::qWait(50);
        }
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 5000);
        QVERIFY(QToolTip::text().contains(QStringLiteral("阴历:")));
    }

    void transparencyNeedsACompositor()
    {
        ScriptedDialogs d;
        ClockWindow w;
        w.openWorkLogEditor = [] {};
        int opened = 0;
        // Dialogs opened through ModalRunner are counted and answered with 0 instead of being
        // shown.
        ModalRunner::Scoped runner([&](QDialog&) {
            ++opened;
            return 0;
        });
        w.actions().transparency->trigger();
        // With no compositor running, the action only reports the need for one and opens no
        // dialog.
        QCOMPARE(opened, 0);
        QCOMPARE(int(d.messages().size()), 1);
        QVERIFY(d.messages()[0].text.startsWith(QStringLiteral("窗口透明度需要桌面合成器")));

        if (!available("xcompmgr"))
            QSKIP("xcompmgr is missing");
        const pid_t compositor = spawn({"xcompmgr"});
        // Waits until a compositor is managing the screen, so the second trigger is expected to
        // open the dialog.
        QTRY_VERIFY(DesktopSession::windowOpacityShows());
        d.clearMessages();
        w.actions().transparency->trigger();
        // The compositor is stopped before the checks, because a failing QCOMPARE returns from the
        // test and would skip this call.
        stop(compositor);
        QCOMPARE(opened, 1);
        QVERIFY(d.messages().empty());
    }

    // A window that fills the work area keeps its frame on the screen too.
    void filledWindowFitsWithItsFrame()
    {
        QDialog form;
        form.setObjectName(QStringLiteral("f_filled"));
        // The state file is new in the test's home, so nothing stored earlier affects the
        // placement.
        restoreWindowState(&form, home->path(QStringLiteral("state.ini")), false, 1, true);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QRect work = form.screen()->availableGeometry();
        QTRY_VERIFY2(work.contains(form.frameGeometry()),
                     qPrintable(QStringLiteral("frame %1,%2 %3x%4")
                                    .arg(form.frameGeometry().x())
                                    .arg(form.frameGeometry().y())
                                    .arg(form.frameGeometry().width())
                                    .arg(form.frameGeometry().height())));
        // The frame must be within 10 px of the work area's height, so the window really fills it
        // and does not just fit by being small.
        QVERIFY(form.frameGeometry().height() > work.height() - 10);
    }

    // Autostart often runs before the panel: the icon appears when a tray does.
    void trayIconAppearsWhenATrayStartsLater()
    {
        if (!available("trayer"))
            QSKIP("trayer is missing");
        // No tray runs yet, because trayer is started only below.
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        ClockWindow w;
        w.openWorkLogEditor = [] {};
        w.addTrayIcon();
        // The icon counts as visible even while no tray can show it.
        QVERIFY(w.trayIcon()->isVisible());
        const pid_t tray = spawn(
            {"trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width", "100"});
        QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 10000);
        // A valid, non-empty geometry appears only once the tray has embedded the icon.
        QTRY_VERIFY_WITH_TIMEOUT(w.trayIcon()->geometry().isValid() && !w.trayIcon()->geometry().isEmpty(),
                                 10000);
        stop(tray);
    }
};

// Waits until the new server accepts connections.
bool serverAnswers(const QByteArray& display)
{
    // Up to 100 tries 50 ms apart, about 5 s in all. xcb_connect returns a connection object even
    // when it fails, so each one is disconnected.
    for (int i = 0; i < 100; ++i) {
        xcb_connection_t* c = xcb_connect(display.constData(), nullptr);
        const bool ok = !xcb_connection_has_error(c);
        xcb_disconnect(c);
        if (ok)
            return true;
        ::usleep(50000);
    }
    return false;
}

int main(int argc, char** argv)
{
    int rc = 0;
    // Without Xvfb and openbox the application starts on whatever platform the environment gives,
    // and initTestCase skips every test.
    if (available("Xvfb") && available("openbox")) {
        const QByteArray display = startXvfb();
        if (display.isEmpty() || !serverAnswers(display)) {
            std::fprintf(stderr, "FAIL: Xvfb did not start (display '%s')\n", display.constData());
            stopAll();
            return 1;
        }
        // Set before QApplication is built, so it connects to the new display through xcb.
        qputenv("DISPLAY", display);
        qputenv("QT_QPA_PLATFORM", "xcb");
        spawn({"openbox", "--sm-disable"});
        ::usleep(500000); // let the window manager take the screen
    }
    {
        // The inner scope destroys QApplication, and with it the X connection, before stopAll ends
        // the servers.
        QApplication app(argc, argv);
        // Assumes 96 DPI instead of the resolution the display reports.
        app.setAttribute(Qt::AA_Use96Dpi, true);
        TestDesktopX11 test;
        rc = QTest::qExec(&test, argc, argv);
    }
    stopAll();
    return rc;
}

#include "test_desktop_x11.moc"
