#include "ClockWindow.h"

#include "Alarms.h"
#include "DefaultPicture.h"
#include "Dialogs.h"
#include "WindowState.h"
#include "Query.h"
#include "AnalogClock.h"
#include "UserError.h"
#include "Skin.h"
#include "StartupReminderCheck.h"
#include "SystemConfigStore.h"
#include "WorkLogDays.h"
#include "DataModule.h"
#include "TimeSource.h"
#include "ProgramHome.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>

#include <cstdio>

ClockWindow* f_main = nullptr;

namespace {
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

    SyncInfoShown = false;
    SyncErrorShown = false;
    FiredAlarms.clear();
    ProgramDir = programHome();

    QvClock1 = new AnalogClock(this);
    QvClock1->setObjectName(QStringLiteral("QvClock1"));
    QvClock1->setGeometry(0, 0, ClientSize, ClientSize);
    QvClock1->setBrush(QBrush(Qt::yellow));
    QvClock1->setPen(QPen(QColor(0, 128, 0)));
    QvClock1->setFont(f);
    QvClock1->setFontColor(Qt::red);
    QvClock1->setHourColor(Qt::red);
    QvClock1->setMinuteColor(QColor(0, 128, 0));
    QvClock1->setSecondColor(Qt::black);

    // Image1 lies transparent over the clock: it holds the default picture
    // until it is handed to the clock, then only catches the mouse.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, ClientSize, ClientSize);
    Image1->setPixmap(QPixmap::fromImage(defaultPicture(ClientSize)));
    Image1->setScaledContents(true);
    Image1->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &ClockWindow::Timer1Timer);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(20000);
    connect(Timer2, &QTimer::timeout, this, [this] {
        if (AlarmTick)
            AlarmTick();
    });
    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(60000);
    connect(Timer3, &QTimer::timeout, this, [this] {
        if (SyncTick)
            SyncTick();
    });

    OpenWorkLogEditor = [this] { N39Click(); };
    AlarmTick = [this] {
        if (!dm)
            return;
        if (!qry)
            qry = std::make_unique<Query>(programDatabase());
        Alarms::Timer2Timer(*Timer2, AlarmChecking, *qry, FiredAlarms, Alarms::desktopActions(this), this);
    };
    StartupReminders = [this] {
        // Without a database the connection failure has been reported already.
        if (dm && dm->isConnected())
            StartupReminderCheck::run(programDatabase(), this);
    };

    // Start-up benchmark: report the time of the first painted clock and end.
    if (qEnvironmentVariableIsSet("QUILLMESA_BENCH_STARTUP"))
        QvClock1->installEventFilter(this);

    ColorDialog1 = new QColorDialog(this);
    ColorDialog1->setObjectName(QStringLiteral("ColorDialog1"));
    ColorDialog1->setWindowFlag(Qt::Window, false);
    ColorDialog1->hide();

    buildMenu();
    applyLoginLock();
    Image1->setMouseTracking(true);
    Image1->installEventFilter(this);

    readAppearance();
    QApplication::setApplicationDisplayName(windowTitle());
    QvClock1->setAntialiased(true);
}

ClockWindow::~ClockWindow()
{
    // FormDestroy: the tray icon goes with the window.
    if (TrayIcon)
        TrayIcon->hide();
    if (f_main == this)
        f_main = nullptr;
}

bool ClockWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image1 && event->type() == QEvent::MouseMove)
        Image1MouseMove();
    if (watched == QvClock1 && event->type() == QEvent::Paint) {
        QvClock1->removeEventFilter(this);
        // After this paint has been delivered.
        QTimer::singleShot(0, this, [] {
            std::printf("first-paint-ms-since-epoch %lld\n", QDateTime::currentMSecsSinceEpoch());
            std::fflush(stdout);
            if (qEnvironmentVariable("QUILLMESA_BENCH_STARTUP") == QLatin1String("exit"))
                QCoreApplication::exit(0);
        });
    }
    return QWidget::eventFilter(watched, event);
}

void ClockWindow::buildMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto item = [](QMenu* menu, const char* name, const QString& caption) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    auto sub = [](QMenu* menu, const char* name, const QString& caption) {
        QMenu* m = menu->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        return m;
    };
    auto separator = [](QMenu* menu, const char* name) {
        menu->addSeparator()->setObjectName(QString::fromLatin1(name));
    };
    QMenu* m = PopupMenu1;
    N8 = item(m, "N8", QStringLiteral("--恢复初始设置--"));
    N3 = item(m, "N3", QStringLiteral("背景设置"));
    N4 = sub(m, "N4", QStringLiteral("表针"));
    N34 = item(N4, "N34", QStringLiteral("时针颜色"));
    N36 = item(N4, "N36", QStringLiteral("分针颜色"));
    N37 = item(N4, "N37", QStringLiteral("秒针颜色"));
    N7 = sub(m, "N7", QStringLiteral("表盘"));
    N5 = item(N7, "N5", QStringLiteral("刻度颜色"));
    N11 = item(N7, "N11", QStringLiteral("刻度边框颜色"));
    N12 = item(N7, "N12", QStringLiteral("字体颜色"));
    separator(m, "N15");
    N14 = item(m, "N14", QStringLiteral("阴历查询"));
    N18 = item(m, "N18", QStringLiteral("闹钟设置"));
    N20 = item(m, "N20", QStringLiteral("开机提醒设置"));
    N29 = item(m, "N29", QStringLiteral("网址管理"));
    N31 = item(m, "N31", QStringLiteral("电话本管理"));
    N30 = item(m, "N30", QStringLiteral("记事本管理"));
    separator(m, "N2");
    N9 = item(m, "N9", QStringLiteral("窗口始终在上面"));
    N9->setCheckable(true);
    N9->setChecked(true);
    N24 = item(m, "N24", QStringLiteral("窗口透明度设置"));
    N28 = item(m, "N28", QStringLiteral("开机启动"));
    N28->setCheckable(true);
    N27 = item(m, "N27", QStringLiteral("生成桌面快捷方式"));
    N27->setCheckable(true);
    N27->setChecked(true);
    separator(m, "N38");
    N41 = item(m, "N41", QStringLiteral("系统参数设置"));
    N6 = item(m, "N6", QStringLiteral("工作日志大类"));
    N40 = item(m, "N40", QStringLiteral("工作日志小类"));
    N39 = item(m, "N39", QStringLiteral("工作日志"));
    N43 = item(m, "N43", QStringLiteral("同步数据到远程数据库"));
    N42 = item(m, "N42", QStringLiteral("查看远程服务器工作日志"));
    separator(m, "N10");
    N19 = item(m, "N19", QStringLiteral("系统登陆"));
    N25 = item(m, "N25", QStringLiteral("注销登陆"));
    N26 = item(m, "N26", QStringLiteral("修改登陆口令"));
    N32 = item(m, "N32", QStringLiteral("压缩数据库"));
    N33 = sub(m, "N33", QStringLiteral("备份数据库"));
    N13 = item(N33, "N13", QStringLiteral("指定备份路径"));
    N35 = item(N33, "N35", QStringLiteral("备份数据库"));
    separator(m, "N21");
    N16 = item(m, "N16", QStringLiteral("关于..."));
    separator(m, "N17");
    N1 = item(m, "N1", QStringLiteral("退出"));

    // Commands whose windows are not part of this build yet stay visible but disabled.
    for (QAction* a : {N41, N6, N40, N39, N43, N42, N32, N13, N35})
        a->setEnabled(false);
    const std::pair<QAction*, void (ClockWindow::*)()> handlers[] = {
        {N8, &ClockWindow::N8Click},   {N3, &ClockWindow::N3Click},   {N34, &ClockWindow::N34Click},
        {N36, &ClockWindow::N36Click}, {N37, &ClockWindow::N37Click}, {N5, &ClockWindow::N5Click},
        {N11, &ClockWindow::N11Click}, {N12, &ClockWindow::N12Click}, {N14, &ClockWindow::N14Click},
        {N9, &ClockWindow::N9Click},   {N24, &ClockWindow::N24Click}, {N28, &ClockWindow::N28Click},
        {N27, &ClockWindow::N27Click}, {N19, &ClockWindow::N19Click}, {N25, &ClockWindow::N25Click},
        {N26, &ClockWindow::N26Click}, {N16, &ClockWindow::N16Click}, {N1, &ClockWindow::N1Click},
        {N18, &ClockWindow::N18Click}, {N20, &ClockWindow::N20Click}, {N29, &ClockWindow::N29Click},
        {N31, &ClockWindow::N31Click}, {N30, &ClockWindow::N30Click},
    };
    for (const auto& [action, handler] : handlers)
        connect(action, &QAction::triggered, this, handler);
}

void ClockWindow::applyLoginLock()
{
    for (QAction* a : {N25, N26, N18, N20, N29, N30, N31})
        a->setEnabled(LoggedIn);
    N19->setEnabled(!LoggedIn);
}

void ClockWindow::applyRoundShape()
{
    // A full ellipse over the client area, one pixel wider and taller as the
    // rounded-rectangle region of the original window was.
    setMask(QRegion(0, 0, width() + 1, height() + 1, QRegion::Ellipse));
}

void ClockWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormShow();
}

void ClockWindow::FormShow()
{
    applyRoundShape();
    if (!FirstShow)
        return;
    applyBackgroundPicture();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().width() - width(), 15);
    Skin::setActive(false);
    Skin::setActive(true);
    try {
        if (StartupReminders)
            StartupReminders();
    } catch (const UserError& e) {
        Ui::warning(e.message(), this);
    }
    if (qry)
        qry->close();
    Timer1->start();
}

void ClockWindow::addTrayIcon()
{
    if (TrayIcon || !QSystemTrayIcon::isSystemTrayAvailable())
        return; // without a tray the clock's own menu reaches everything
    TrayIcon = new QSystemTrayIcon(windowIcon(), this);
    TrayIcon->setToolTip(QStringLiteral("岫禾桌面"));
    connect(TrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Context) {
            popupAt(QCursor::pos());
        } else if (reason == QSystemTrayIcon::Trigger) {
            show();
            raise();
            activateWindow();
        }
    });
    TrayIcon->show();
}

void ClockWindow::Timer1Timer()
{
    Timer1->stop();
    FirstShow = false;
    if (!dm || !dm->isConnected()) {
        close();
        return;
    }
    addTrayIcon();
    N33->setTitle(QStringLiteral("备份数据库--") + BackupPath);
    N33->menuAction()->setToolTip(N33->title());
    // Where the user left the window, and the menu's check marks.
    restoreWindowState(this, QString(), true, 1, false);
    QvClock1->stopTicking();

    QString warning;
    SystemConfig config;
    try {
        config = SystemConfigStore(programDatabase()).ensure(&warning);
    } catch (const UserError& e) {
        Ui::warning(e.message(), this);
    }
    if (!warning.isEmpty())
        Ui::warning(warning, this);
    Department = config.department;
    Group = config.group;
    UserFlag = config.userFlag;
    dm->configureRemote(config.server, config.database, config.user, config.password);

    bool yesterdayEmpty = false;
    try {
        const QDate today = TimeSource::today();
        WorkLogDays days(programDatabase());
        days.precreate(today, config.days);
        yesterdayEmpty = days.yesterdayEmpty(today);
    } catch (const UserError& e) {
        Ui::warning(e.message(), this);
    }
    if (yesterdayEmpty && OpenWorkLogEditor)
        OpenWorkLogEditor();

    if (qry)
        qry->close();
    QvClock1->startTicking();
    Timer2->stop();
    Timer2->start();
    Timer3->stop();
    if (config.autoSync)
        Timer3->start();
}

void ClockWindow::N39Click()
{
    // The work-log editor opens here once it is part of the program.
}

void ClockWindow::N1Click()
{
    if (Ui::confirm(QStringLiteral("确实退出系统?"), this))
        close();
}

bool ClockWindow::FormCloseQuery()
{
    // The weekly compaction and backup run here once database maintenance is part of the program.
    return true;
}

void ClockWindow::FormClose()
{
    FiredAlarms.clear();
    AlarmChecking = false;
    Timer2->stop();
    Timer3->stop();
    Skin::setActive(false);
    saveWindowState(this, QString(), 1);
    QvClock1->stopTicking();
}

void ClockWindow::closeEvent(QCloseEvent* event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    m_closing = true;
    FormClose();
    event->accept();
    emit closed();
}

void ClockWindow::popupAt(const QPoint& globalPos)
{
    PopupMenu1->popup(globalPos);
}

void ClockWindow::contextMenuEvent(QContextMenuEvent* event)
{
    popupAt(event->globalPos());
}

void ClockWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Let the window manager move the window; without one, follow the mouse ourselves.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    m_dragging = true;
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void ClockWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        move(event->globalPosition().toPoint() - m_dragOffset);
}

void ClockWindow::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
}
