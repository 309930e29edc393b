#pragma once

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
class Query;
class AnalogClock;

// The clock window: small, round, borderless, without a task-bar entry, at the
// top right of the screen. Everything else opens from its right-click menu or
// the tray icon. It also keeps the program-wide flags the other windows use.
class ClockWindow final : public QWidget
{
    Q_OBJECT

public:
    explicit ClockWindow(QWidget* parent = nullptr);
    ~ClockWindow() override;

    // ---- program-wide flags and values ----
    bool AlarmChecking = true;
    bool FirstShow = true;
    bool LoggedIn = false;
    bool BackupOnClose = true;
    QString ProgramDir;
    QString BackupPath;
    QStringList FiredAlarms;
    bool SyncInfoShown = false;
    bool SyncErrorShown = false;
    QString UserFlag;
    QString Department;
    QString Group;

    // ---- components ----
    AnalogClock* QvClock1 = nullptr;
    QLabel* Image1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QTimer* Timer1 = nullptr; // the one-time start-up step
    QTimer* Timer2 = nullptr; // alarm checks, every 20 s
    QTimer* Timer3 = nullptr; // automatic synchronisation
    std::unique_ptr<Query> qry; // shared by the first showing, the start-up step and the alarm checks
    QSystemTrayIcon* TrayIcon = nullptr;
    QColorDialog* ColorDialog1 = nullptr; // holds the colour chosen last
    QString PictureFileName;              // the background picture chosen last

    // Menu items, named as in the menu table.
    QAction *N8 = nullptr, *N3 = nullptr, *N34 = nullptr, *N36 = nullptr, *N37 = nullptr, *N5 = nullptr,
            *N11 = nullptr, *N12 = nullptr, *N14 = nullptr, *N18 = nullptr, *N20 = nullptr, *N29 = nullptr,
            *N31 = nullptr, *N30 = nullptr, *N9 = nullptr, *N24 = nullptr, *N28 = nullptr, *N27 = nullptr,
            *N41 = nullptr, *N6 = nullptr, *N40 = nullptr, *N39 = nullptr, *N43 = nullptr, *N42 = nullptr,
            *N19 = nullptr, *N25 = nullptr, *N26 = nullptr, *N32 = nullptr, *N13 = nullptr, *N35 = nullptr,
            *N16 = nullptr, *N1 = nullptr;
    QMenu *N4 = nullptr, *N7 = nullptr, *N33 = nullptr;

    // Hooks for the parts that plug into the start-up and the timers; tests
    // replace them to observe the calls.
    std::function<void()> StartupReminders; // at the first showing
    std::function<void()> OpenWorkLogEditor; // when yesterday's log is empty
    std::function<void()> AlarmTick;        // Timer2
    std::function<void()> SyncTick;         // Timer3

    // Handlers.
    void FormShow();
    void Timer1Timer();
    bool FormCloseQuery();
    void FormClose();
    void addTrayIcon();
    // Enables the locked items only while logged in, "系统登陆" only while not.
    void applyLoginLock();
    void popupAt(const QPoint& globalPos);

    void N1Click();
    void N39Click();

    // Appearance.
    void readAppearance(); // the "myclock" settings, read at creation
    void applyBackgroundPicture();
    void N3Click();  // background picture
    void N34Click(); // hour hand colour
    void N36Click(); // minute hand colour
    void N37Click(); // second hand colour
    void N5Click();  // mark fill colour
    void N11Click(); // mark outline colour
    void N12Click(); // numeral colour
    void N8Click();  // restore defaults
    void N9Click();  // stay on top
    void N24Click(); // transparency
    void N27Click(); // desktop shortcut
    void N28Click(); // start at logon
    void Image1MouseMove();
    void setAlphaFromTmd(int tmd);
    void stayOnTopAgain();

    // Windows of the menu.
    void N14Click(); // lunar date query
    void N16Click(); // about
    void N19Click(); // log in
    void N25Click(); // log out
    void N26Click(); // change the login password
    void N18Click(); // alarms
    void N20Click(); // start-up reminders
    void N29Click(); // bookmarks
    void N31Click(); // phone book
    void N30Click(); // notebook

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
    // Asks for a colour; applies it, rebuilding the face when it is a face colour, and writes key.
    void changeColor(const QString& key, bool face, const std::function<void(const QColor&)>& apply);
    void applyRoundShape();
    bool m_closing = false;
    bool m_dragging = false;
    QPoint m_dragOffset;
};

extern ClockWindow* f_main;
