/*
 * Shows an analog clock in a frameless tool window that stays on top. The window is made round by
 * a mask and translucent by its opacity. One menu serves both the right click and the tray icon.
 * Start-up follows a chain: showEvent calls onShown, and the clock's first paint triggers
 * afterFirstPaint, which starts a 1 ms single-shot timer. runStartupStep then needs a connected
 * database, sets up the tray, restores the window state, applies the system configuration,
 * prepares the work-log days and starts the clock, the alarms and the sync, before posting the
 * start-up windows. Closing runs the weekly maintenance check, then stops everything and emits
 * closed once.
 */
#include "ClockWindow.h"

#include "AlarmActions.h"
#include "AlarmChecker.h"
#include "AnalogClock.h"
#include "DataModule.h"
#include "DefaultPicture.h"
#include "DesktopSession.h"
#include "Dialogs.h"
#include "NoticeWindow.h"
#include "ProgramHome.h"
#include "ReminderCommands.h"
#include "RemoteWorker.h"
#include "Skin.h"
#include "SyncController.h"
#include "SystemConfigStore.h"
#include "TimeSource.h"
#include "UserError.h"
#include "WindowState.h"
#include "WorkLogDays.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace {
// 137 × 137 pixels for the window and its clock. An alpha of 128 gives an opacity of 128 / 255 ≈
// 0.50.
constexpr int ClientSize = 137;
constexpr int DesignedAlpha = 128;
} // namespace

ClockWindow::ClockWindow(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("f_main"));
    setWindowTitle(QStringLiteral("岫禾桌面记事本提醒网址管理"));
    // Round by its mask and translucent by its opacity; the window itself stays
    // opaque, which needs no compositor and keeps each tick cheap.
    setFixedSize(ClientSize, ClientSize);
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(13);
    setFont(f);
    setWindowOpacity(DesignedAlpha / 255.0); // replaced from the settings below

    m_programDir = programHome();

    m_clock = new AnalogClock(this);
    m_clock->setObjectName(QStringLiteral("QvClock1"));
    m_clock->setGeometry(0, 0, ClientSize, ClientSize);
    // These are the clock's own defaults; readAppearance, called at the end of the constructor,
    // runs after them.
    m_clock->setBrush(QBrush(Qt::yellow));
    m_clock->setPen(QPen(QColor(0, 128, 0)));
    m_clock->setFont(f);
    m_clock->setFontColor(Qt::red);
    m_clock->setHourColor(Qt::red);
    m_clock->setMinuteColor(QColor(0, 128, 0));
    m_clock->setSecondColor(Qt::black);

    // m_pictureLabel lies transparent over the clock: it holds the default picture
    // until it is handed to the clock, then only catches the mouse.
    m_pictureLabel = new QLabel(this);
    m_pictureLabel->setObjectName(QStringLiteral("Image1"));
    m_pictureLabel->setGeometry(0, 0, ClientSize, ClientSize);
    // The default picture is drawn at the client size and then scaled to fill the label.
    m_pictureLabel->setPixmap(QPixmap::fromImage(defaultPicture(ClientSize)));
    m_pictureLabel->setScaledContents(true);
    m_pictureLabel->hide();

    m_startupTimer = new QTimer(this);
    m_startupTimer->setObjectName(QStringLiteral("Timer1"));
    // Started in afterFirstPaint; runStartupStep stops it on entry.
    m_startupTimer->setInterval(1);
    m_startupTimer->setSingleShot(true);
    connect(m_startupTimer, &QTimer::timeout, this, &ClockWindow::runStartupStep);
    // Without a data module there is nothing to check; a closed database is
    // reported by the check itself.
    m_alarms = new AlarmChecker([]() -> LocalDb* { return dm ? &dm->local : nullptr; },
                                Alarms::desktopActions(this), this);
    m_remote = new RemoteWorker(this);
    // Two workers with the same remote settings, set in applySystemConfig. m_remote drives the
    // sync and is shut down on close; m_viewerRemote is a separate worker.
    m_viewerRemote = new RemoteWorker(this);
    m_sync = new SyncController(*m_remote, this);
    connect(m_sync, &SyncController::notice, this,
            [](const QString& title, const QString& text) { NoticeWindow::showNotice(title, text); });
    connect(m_sync, &SyncController::failed, this,
            [this](const QString& message) { Ui::warning(message, this); });

    // Replaceable hooks that openStartupWindows calls only when they are set.
    openWorkLogEditor = [this] { openWorkLog(); };
    showStartupReminders = [this] {
        // Without a database the connection failure has been reported already.
        if (dm && dm->isConnected())
            ReminderCommands::showStartupReminders(programDatabase(), this);
    };

    // The first paint of the clock is followed by the start-up reminders (and
    // reported to the start-up benchmark).
    m_clock->installEventFilter(this);

    m_colorDialog = new QColorDialog(this);
    m_colorDialog->setObjectName(QStringLiteral("ColorDialog1"));
    // With the Window flag cleared, the dialog is a child widget of the clock rather than a
    // separate top-level window, and it starts hidden.
    m_colorDialog->setWindowFlag(Qt::Window, false);
    m_colorDialog->hide();

    buildMenu();
    // Must follow buildMenu, because it uses the actions that buildMenu creates.
    applyLoginLock();
    // Mouse tracking delivers MouseMove without a button held down, which eventFilter turns into
    // updateDateHint.
    m_pictureLabel->setMouseTracking(true);
    m_pictureLabel->installEventFilter(this);

    // The date hint shows on hover although this window is never the active one.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setWindowIcon(DesktopSession::programIcon());

    readAppearance();
    // The application title is not set as Qt's display name: on X11 that is
    // appended to the caption of every window and message box.
    m_clock->setAntialiased(true);
}

ClockWindow::~ClockWindow()
{
    // FormDestroy: the tray icon goes with the window.
    if (m_trayIcon)
        m_trayIcon->hide();
}

bool ClockWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pictureLabel && event->type() == QEvent::MouseMove)
        updateDateHint();
    // m_awaitingFirstPaint is set only by the first-show work in onShown and cleared here, so one
    // paint starts the start-up chain and later paints do not.
    if (watched == m_clock && event->type() == QEvent::Paint && m_awaitingFirstPaint) {
        m_awaitingFirstPaint = false;
        // After this paint has been delivered, so the clock is on the screen.
        QTimer::singleShot(0, this, [this] {
            // For start-up timing, the paint time is printed in milliseconds since the epoch. The
            // value "exit" then quits before any start-up step runs.
            if (qEnvironmentVariableIsSet("QUILLMESA_BENCH_STARTUP")) {
                std::printf("first-paint-ms-since-epoch %lld\n", QDateTime::currentMSecsSinceEpoch());
                std::fflush(stdout);
                if (qEnvironmentVariable("QUILLMESA_BENCH_STARTUP") == QLatin1String("exit")) {
                    QCoreApplication::exit(0);
                    return;
                }
            }
            afterFirstPaint();
        });
    }
    return QWidget::eventFilter(watched, event);
}

void ClockWindow::buildMenu()
{
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    auto item = [](QMenu* menu, const char* name, const QString& caption) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    // Both the submenu and its menu action get the name, so either can be found by it.
    auto sub = [](QMenu* menu, const char* name, const QString& caption) {
        QMenu* m = menu->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        return m;
    };
    auto separator = [](QMenu* menu, const char* name) {
        menu->addSeparator()->setObjectName(QString::fromLatin1(name));
    };
    QMenu* m = m_menu;
    m_actions.restoreDefaults = item(m, "N8", QStringLiteral("--恢复初始设置--"));
    m_actions.backgroundPicture = item(m, "N3", QStringLiteral("背景设置"));
    m_handsMenu = sub(m, "N4", QStringLiteral("表针"));
    m_actions.hourHandColour = item(m_handsMenu, "N34", QStringLiteral("时针颜色"));
    m_actions.minuteHandColour = item(m_handsMenu, "N36", QStringLiteral("分针颜色"));
    m_actions.secondHandColour = item(m_handsMenu, "N37", QStringLiteral("秒针颜色"));
    m_faceMenu = sub(m, "N7", QStringLiteral("表盘"));
    m_actions.markFillColour = item(m_faceMenu, "N5", QStringLiteral("刻度颜色"));
    m_actions.markOutlineColour = item(m_faceMenu, "N11", QStringLiteral("刻度边框颜色"));
    m_actions.numeralColour = item(m_faceMenu, "N12", QStringLiteral("字体颜色"));
    separator(m, "N15");
    m_actions.lunarQuery = item(m, "N14", QStringLiteral("阴历查询"));
    m_actions.alarms = item(m, "N18", QStringLiteral("闹钟设置"));
    m_actions.startupReminders = item(m, "N20", QStringLiteral("开机提醒设置"));
    m_actions.bookmarks = item(m, "N29", QStringLiteral("网址管理"));
    m_actions.phoneBook = item(m, "N31", QStringLiteral("电话本管理"));
    m_actions.notebook = item(m, "N30", QStringLiteral("记事本管理"));
    separator(m, "N2");
    m_actions.stayOnTop = item(m, "N9", QStringLiteral("窗口始终在上面"));
    // Starts checked, matching the stored default of stayOnTop, and the desktop shortcut below
    // starts checked for the same reason. restoreWindowState later sets the marks from what was
    // saved.
    m_actions.stayOnTop->setCheckable(true);
    m_actions.stayOnTop->setChecked(true);
    m_actions.transparency = item(m, "N24", QStringLiteral("窗口透明度设置"));
    m_actions.startAtLogon = item(m, "N28", QStringLiteral("开机启动"));
    m_actions.startAtLogon->setCheckable(true);
    m_actions.desktopShortcut = item(m, "N27", QStringLiteral("生成桌面快捷方式"));
    m_actions.desktopShortcut->setCheckable(true);
    m_actions.desktopShortcut->setChecked(true);
    separator(m, "N38");
    m_actions.systemConfig = item(m, "N41", QStringLiteral("系统参数设置"));
    m_actions.workLogMajorCategories = item(m, "N6", QStringLiteral("工作日志大类"));
    m_actions.workLogMinorCategories = item(m, "N40", QStringLiteral("工作日志小类"));
    m_actions.workLog = item(m, "N39", QStringLiteral("工作日志"));
    m_actions.syncToRemote = item(m, "N43", QStringLiteral("同步数据到远程数据库"));
    m_actions.remoteWorkLog = item(m, "N42", QStringLiteral("查看远程服务器工作日志"));
    separator(m, "N10");
    m_actions.login = item(m, "N19", QStringLiteral("系统登陆"));
    m_actions.logout = item(m, "N25", QStringLiteral("注销登陆"));
    m_actions.changePassword = item(m, "N26", QStringLiteral("修改登陆口令"));
    m_actions.compactDatabase = item(m, "N32", QStringLiteral("压缩数据库"));
    m_backupMenu = sub(m, "N33", QStringLiteral("备份数据库"));
    m_actions.backupFolder = item(m_backupMenu, "N13", QStringLiteral("指定备份路径"));
    m_actions.backupNow = item(m_backupMenu, "N35", QStringLiteral("备份数据库"));
    separator(m, "N21");
    m_actions.about = item(m, "N16", QStringLiteral("关于..."));
    separator(m, "N17");
    m_actions.exit = item(m, "N1", QStringLiteral("退出"));

    // The table holds only member functions of type void(), each connected to its action in one
    // loop. backupNow is connected separately, through a lambda.
    const std::pair<QAction*, void (ClockWindow::*)()> handlers[] = {
        {m_actions.restoreDefaults, &ClockWindow::restoreDefaults},
        {m_actions.backgroundPicture, &ClockWindow::chooseBackgroundPicture},
        {m_actions.hourHandColour, &ClockWindow::chooseHourHandColour},
        {m_actions.minuteHandColour, &ClockWindow::chooseMinuteHandColour},
        {m_actions.secondHandColour, &ClockWindow::chooseSecondHandColour},
        {m_actions.markFillColour, &ClockWindow::chooseMarkFillColour},
        {m_actions.markOutlineColour, &ClockWindow::chooseMarkOutlineColour},
        {m_actions.numeralColour, &ClockWindow::chooseNumeralColour},
        {m_actions.lunarQuery, &ClockWindow::openLunarQuery},
        {m_actions.stayOnTop, &ClockWindow::toggleStayOnTop},
        {m_actions.transparency, &ClockWindow::openTransparency},
        {m_actions.startAtLogon, &ClockWindow::toggleStartAtLogon},
        {m_actions.desktopShortcut, &ClockWindow::toggleDesktopShortcut},
        {m_actions.login, &ClockWindow::logIn},
        {m_actions.logout, &ClockWindow::logOut},
        {m_actions.changePassword, &ClockWindow::changePassword},
        {m_actions.about, &ClockWindow::openAbout},
        {m_actions.exit, &ClockWindow::confirmExit},
        {m_actions.alarms, &ClockWindow::openAlarms},
        {m_actions.startupReminders, &ClockWindow::openStartupReminders},
        {m_actions.bookmarks, &ClockWindow::openBookmarks},
        {m_actions.phoneBook, &ClockWindow::openPhoneBook},
        {m_actions.notebook, &ClockWindow::openNotebook},
        {m_actions.workLogMajorCategories, &ClockWindow::openWorkLogMajorCategories},
        {m_actions.workLogMinorCategories, &ClockWindow::openWorkLogMinorCategories},
        {m_actions.workLog, &ClockWindow::openWorkLog},
        {m_actions.systemConfig, &ClockWindow::openSystemConfig},
        {m_actions.syncToRemote, &ClockWindow::syncNow},
        {m_actions.remoteWorkLog, &ClockWindow::openRemoteWorkLog},
        {m_actions.compactDatabase, &ClockWindow::compactDatabase},
        {m_actions.backupFolder, &ClockWindow::chooseBackupFolder},
    };
    for (const auto& [action, handler] : handlers)
        connect(action, &QAction::triggered, this, handler);
    connect(m_actions.backupNow, &QAction::triggered, this, [this] { backupDatabase(); });
}

QTimer* ClockWindow::alarmTimer() const
{
    // Points into the alarm checker, which is a child of this window, so the pointer lives as long
    // as the window.
    return &m_alarms->timer();
}

QTimer* ClockWindow::syncTimer() const
{
    return &m_sync->timer();
}

const QString& ClockWindow::userFlag() const
{
    return m_sync->identity().userFlag;
}

void ClockWindow::setLoggedIn(bool on)
{
    m_loggedIn = on;
    applyLoginLock();
}

void ClockWindow::applyLoginLock()
{
    // These actions work only while logged in, and login works only while logged out.
    for (QAction* a :
         {m_actions.logout, m_actions.changePassword, m_actions.alarms, m_actions.startupReminders,
          m_actions.bookmarks, m_actions.notebook, m_actions.phoneBook})
        a->setEnabled(m_loggedIn);
    m_actions.login->setEnabled(!m_loggedIn);
}

// Called on every show, because the mask follows the current size. For the 137-pixel window, the
// ellipse spans 138 by 138.
void ClockWindow::applyRoundShape()
{
    // A full ellipse over the client area, one pixel wider and taller as the
    // rounded-rectangle region of a window of this size is.
    setMask(QRegion(0, 0, width() + 1, height() + 1, QRegion::Ellipse));
}

void ClockWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    onShown();
}

void ClockWindow::onShown()
{
    applyRoundShape();
    // Later shows only reapply the mask. The picture, the position, the skin and the first-paint
    // wait happen only until runStartupStep clears m_firstShow.
    if (!m_firstShow)
        return;
    applyBackgroundPicture();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(homePosition(screen->availableGeometry(), size()));
    Skin::setActive(false);
    Skin::setActive(true);
    m_awaitingFirstPaint = true;
}

QPoint ClockWindow::homePosition(const QRect& workArea, const QSize& size)
{
    // The window sits against the right edge of the work area, 15 pixels below its top. For
    // example, a 1920 × 1040 work area at (0, 0) puts the window at (1783, 15).
    return QPoint(workArea.x() + workArea.width() - size.width(), workArea.y() + 15);
}

void ClockWindow::afterFirstPaint()
{
    m_alarms->closeQuery();
    m_startupTimer->start();
}

void ClockWindow::openStartupWindows(bool yesterdayEmpty)
{
    try {
        // A UserError from the reminders becomes a warning and does not stop the work-log editor
        // from opening.
        if (showStartupReminders)
            showStartupReminders();
    } catch (const UserError& e) {
        Ui::warning(e.message(), this);
    }
    if (yesterdayEmpty && openWorkLogEditor)
        openWorkLogEditor();
}

void ClockWindow::addTrayIcon()
{
    // A second call leaves the existing icon in place.
    if (m_trayIcon)
        return;
    // Created and shown also when no tray runs yet (the session may start the
    // panel after the program): the icon appears as soon as a tray does.
    // Without any tray the clock's own menu reaches everything.
    m_trayIcon = new QSystemTrayIcon(windowIcon(), this);
    m_trayIcon->setToolTip(QStringLiteral("岫禾桌面"));
    // Qt opens this menu on a right click, and trays that ask for an exported
    // menu get it too.
    m_trayIcon->setContextMenu(m_menu);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Only a Trigger activation brings the window back to the front; other activation reasons
        // are ignored, and the right click opens the context menu.
        if (reason == QSystemTrayIcon::Trigger) {
            show();
            raise();
            activateWindow();
        }
    });
    m_trayIcon->show();
}

void ClockWindow::runStartupStep()
{
    m_startupTimer->stop();
    // From here on, showing the window again no longer repeats the first-show work in onShown.
    m_firstShow = false;
    // Without a connected database, the program closes. That close still passes through closeEvent
    // and canClose.
    if (!dm || !dm->isConnected()) {
        close();
        return;
    }
    addTrayIcon();
    showBackupFolderInMenu();
    // Where the user left the window, and the menu's check marks.
    restoreWindowState(this, QString(), true, 1, false);
    // Ticking stops during the configuration and the day preparation, then restarts below once the
    // alarms have run closeQuery.
    m_clock->stopTicking();

    const SystemConfig config = applySystemConfig();

    bool yesterdayEmpty = false;
    // If preparing the days fails, yesterdayEmpty stays false, so the work log does not open by
    // itself.
    try {
        const QDate today = TimeSource::today();
        WorkLogDays days(programDatabase());
        days.precreate(today, config.days);
        yesterdayEmpty = days.yesterdayEmpty(today);
    } catch (const UserError& e) {
        Ui::warning(e.message(), this);
    }

    m_alarms->closeQuery();
    m_clock->startTicking();
    m_alarms->start();
    // The configuration chooses whether sync runs on its timer.
    if (config.autoSync)
        m_sync->startTimedRuns();
    else
        m_sync->stopTimedRuns();
    // The start-up windows are modal: they open once this step has returned,
    // with the clock ticking and the alarms checked while they are open.
    QTimer::singleShot(0, this, [this, yesterdayEmpty] { openStartupWindows(yesterdayEmpty); });
}

SystemConfig ClockWindow::applySystemConfig()
{
    QString warning;
    SystemConfig config;
    // If ensure throws, the default-constructed config is still applied to the identity and the
    // remote settings. A warning that ensure returns is shown after any error.
    try {
        config = SystemConfigStore(programDatabase()).ensure(&warning);
    } catch (const UserError& e) {
        Ui::warning(e.message(), this);
    }
    if (!warning.isEmpty())
        Ui::warning(warning, this);
    m_sync->setIdentity({config.userFlag, config.department, config.group});
    m_remote->setSettings(config.remoteSettings());
    m_viewerRemote->setSettings(config.remoteSettings());
    return config;
}

void ClockWindow::confirmExit()
{
    // Once the user confirms, close() leads to closeEvent, which may still refuse.
    if (Ui::confirm(QStringLiteral("确实退出系统?"), this))
        close();
}

bool ClockWindow::canClose()
{
    return runWeeklyMaintenance();
}

void ClockWindow::finishClose()
{
    m_alarms->stop();
    m_sync->stopTimedRuns();
    m_remote->shutdown(); // a pending connect is left behind, not waited for
    Skin::setActive(false);
    // Saved with the same empty name that restoreWindowState reads at start-up.
    saveWindowState(this, QString(), 1);
    m_clock->stopTicking();
}

void ClockWindow::closeEvent(QCloseEvent* event)
{
    // After the first accepted close, any later close event is accepted without repeating the
    // maintenance or finishClose.
    if (m_closing) {
        event->accept();
        return;
    }
    // If runWeeklyMaintenance returns false, the close is refused and the window stays open.
    if (!canClose()) {
        event->ignore();
        return;
    }
    m_closing = true;
    finishClose();
    event->accept();
    // Emitted only on the accepted path, after everything has been stopped and saved.
    emit closed();
}

void ClockWindow::popupAt(const QPoint& globalPos)
{
    m_menu->popup(globalPos);
}

void ClockWindow::contextMenuEvent(QContextMenuEvent* event)
{
    // Opens the same menu the tray icon uses, at the cursor's screen position.
    popupAt(event->globalPos());
}

void ClockWindow::mousePressEvent(QMouseEvent* event)
{
    // Only the left button drags. If the window manager takes over the move, this window tracks
    // nothing itself.
    if (event->button() != Qt::LeftButton)
        return;
    // Let the window manager move the window; without one, follow the mouse ourselves.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    m_dragging = true;
    // The cursor's offset from the window corner is kept, so the window does not jump. For
    // example, pressing at (1800, 50) on a window at (1783, 15) gives an offset of (17, 35);
    // moving to (1700, 100) then puts the window at (1683, 65).
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void ClockWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        move(event->globalPosition().toPoint() - m_dragOffset);
}

void ClockWindow::mouseReleaseEvent(QMouseEvent*)
{
    // Any release ends the manual drag.
    m_dragging = false;
}
