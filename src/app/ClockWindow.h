#pragma once

#include "AppearanceSettings.h"

#include <QLabel>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QColorDialog;
class QDialog;
class QMenu;
class QSystemTrayIcon;
class QTimer;
class AlarmChecker;
class RemoteWorker;
class SyncController;
struct SystemConfig;
class AnalogClock;

// The clock window: small, round, borderless, without a task-bar entry, at the
// top right of the screen. Everything else opens from its right-click menu or
// the tray icon.
class ClockWindow final : public QWidget
{
    Q_OBJECT

public:
    explicit ClockWindow(QWidget* parent = nullptr);
    ~ClockWindow() override;

    // The menu's commands, each known to the window-state file and the tests
    // by its objectName.
    struct MenuActions
    {
        QAction *restoreDefaults = nullptr, *backgroundPicture = nullptr, *hourHandColour = nullptr,
                *minuteHandColour = nullptr, *secondHandColour = nullptr, *markFillColour = nullptr,
                *markOutlineColour = nullptr, *numeralColour = nullptr, *lunarQuery = nullptr,
                *alarms = nullptr, *startupReminders = nullptr, *bookmarks = nullptr, *phoneBook = nullptr,
                *notebook = nullptr, *stayOnTop = nullptr, *transparency = nullptr, *startAtLogon = nullptr,
                *desktopShortcut = nullptr, *systemConfig = nullptr, *workLogMajorCategories = nullptr,
                *workLogMinorCategories = nullptr, *workLog = nullptr, *syncToRemote = nullptr,
                *remoteWorkLog = nullptr, *login = nullptr, *logout = nullptr, *changePassword = nullptr,
                *compactDatabase = nullptr, *backupFolder = nullptr, *backupNow = nullptr, *about = nullptr,
                *exit = nullptr;
    };
    const MenuActions& actions() const { return m_actions; }
    QMenu* menu() const { return m_menu; }
    QMenu* handsMenu() const { return m_handsMenu; }
    QMenu* faceMenu() const { return m_faceMenu; }
    QMenu* backupMenu() const { return m_backupMenu; }
    AnalogClock* clock() const { return m_clock; }
    // Lies transparent over the clock: holds the default picture until it is
    // handed to the clock, then only catches the mouse for the date hint.
    QLabel* pictureLabel() const { return m_pictureLabel; }
    AlarmChecker& alarms() const { return *m_alarms; }
    QTimer* alarmTimer() const;
    QTimer* syncTimer() const;
    QColorDialog* colorDialog() const { return m_colorDialog; }

    bool isFirstShow() const { return m_firstShow; }
    bool isLoggedIn() const { return m_loggedIn; }
    // Sets the login state and applies the lock to the menu.
    void setLoggedIn(bool on);
    bool backupOnClose() const { return m_backupOnClose; }
    const QString& backupPath() const { return m_backupPath; }
    // The user's identifier of the system parameters, as the synchronisation sends it.
    const QString& userFlag() const;

    // Hooks for the parts that plug into the start-up and the timers; tests
    // replace them to observe the calls.
    std::function<void()> showStartupReminders; // after the start-up step
    std::function<void()> openWorkLogEditor;    // when yesterday's log is empty

    // Every showing: the round shape; the first one also places the window
    // and waits for the clock's first paint.
    void onShown();
    // Once the clock is on the screen: arms the start-up step.
    void afterFirstPaint();
    // After the start-up step, with the clock ticking and the alarm check
    // running: the start-up reminders, then the work-log editor when
    // yesterday's log is empty.
    void openStartupWindows(bool yesterdayEmpty);
    // Where the window goes at the first showing: the right edge of the work
    // area, 15 pixels below its top.
    static QPoint homePosition(const QRect& workArea, const QSize& size);
    QSystemTrayIcon* trayIcon() const { return m_trayIcon; }
    // The one-time start-up step, right after the first showing.
    void runStartupStep();
    bool canClose();
    void finishClose();
    void addTrayIcon();
    // Enables the locked items only while logged in, "系统登陆" only while not.
    void applyLoginLock();
    void popupAt(const QPoint& globalPos);

    void confirmExit();
    void openWorkLog();

    // Appearance.
    void readAppearance(); // the appearance settings, read at creation
    void applyBackgroundPicture();
    void chooseBackgroundPicture();
    // The picture dialog's filter: the picture formats that can be read here.
    static QString pictureFilter();
    void chooseHourHandColour();
    void chooseMinuteHandColour();
    void chooseSecondHandColour();
    void chooseMarkFillColour();
    void chooseMarkOutlineColour();
    void chooseNumeralColour();
    void restoreDefaults();
    void toggleStayOnTop();
    void openTransparency();
    void toggleDesktopShortcut();
    void toggleStartAtLogon();
    // The picture's tool tip: today's date, weekday and lunar date.
    void updateDateHint();
    void setAlphaFromTmd(int tmd);
    void stayOnTopAgain();

    // Windows of the menu.
    void openLunarQuery();
    void openAbout();
    void logIn();
    void logOut();
    void changePassword();
    void openAlarms();
    void openStartupReminders();
    void openBookmarks();
    void openPhoneBook();
    void openNotebook();
    void openWorkLogMajorCategories();
    void openWorkLogMinorCategories();

    // The team server.
    void openSystemConfig();
    void syncNow();
    void openRemoteWorkLog();
    RemoteWorker& remoteWorker() const { return *m_remote; }
    RemoteWorker& viewerWorker() const { return *m_viewerRemote; }
    // Reads the system parameters and hands them to the synchronisation
    // (identity, server, timed runs): at start-up and after they were saved.
    SystemConfig applySystemConfig();
    SyncController& syncController() const { return *m_sync; }

    // Database maintenance (ClockWindowMaintenance.cpp).
    void compactDatabase();
    void chooseBackupFolder();
    // False only when the copy was attempted and failed (a refusal is not a failure).
    bool backupDatabase();
    // On closing: the weekly compaction and backup when due; false breaks the close off.
    bool runWeeklyMaintenance();

signals:
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void buildMenu();
    void applyStayOnTop(bool on);
    // Asks for a colour; applies it, rebuilding the face when it is a face colour, and stores it.
    void changeColour(AppearanceSettings::Colour which, bool face,
                      const std::function<void(const QColor&)>& apply);
    void applyRoundShape();
    void showBackupFolderInMenu();

    MenuActions m_actions;
    QMenu* m_menu = nullptr;
    QMenu* m_handsMenu = nullptr;
    QMenu* m_faceMenu = nullptr;
    QMenu* m_backupMenu = nullptr;
    AnalogClock* m_clock = nullptr;
    QLabel* m_pictureLabel = nullptr;
    QTimer* m_startupTimer = nullptr;
    AlarmChecker* m_alarms = nullptr;
    RemoteWorker* m_remote = nullptr;
    RemoteWorker* m_viewerRemote = nullptr; // the viewer's connection, apart from the synchronisation's
    SyncController* m_sync = nullptr;
    QSystemTrayIcon* m_trayIcon = nullptr;
    QColorDialog* m_colorDialog = nullptr; // holds the colour chosen last
    QString m_pictureFileName;             // the background picture chosen last

    bool m_firstShow = true;
    bool m_awaitingFirstPaint = false;
    bool m_loggedIn = false;
    bool m_backupOnClose = true;
    QString m_programDir;
    QString m_backupPath;
    bool m_closing = false;
    bool m_weeklyMaintenanceRan = false;
    bool m_dragging = false;
    QPoint m_dragOffset;
};
