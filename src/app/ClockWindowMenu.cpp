// The clock window's menu commands: appearance, the lunar query, the login
// lock and the about window.

#include "AboutDialog.h"
#include "AnalogClock.h"
#include "AppearanceSettings.h"
#include "BookmarkManager.h"
#include "ChangePasswordDialog.h"
#include "ClockWindow.h"
#include "DataModule.h"
#include "DateTexts.h"
#include "DesktopIntegration.h"
#include "DesktopSession.h"
#include "Dialogs.h"
#include "Files.h"
#include "ImageFiles.h"
#include "LoginDialog.h"
#include "LunarCalendar.h"
#include "LunarDateDialog.h"
#include "MajorCategoryWindow.h"
#include "MinorCategoryWindow.h"
#include "ModalRunner.h"
#include "NotebookWindow.h"
#include "PhoneBookManager.h"
#include "ReminderCommands.h"
#include "RemoteWorkLogWindow.h"
#include "RemoteWorker.h"
#include "SyncController.h"
#include "SystemConfigWindow.h"
#include "TimeSource.h"
#include "TransparencyDialog.h"
#include "UserError.h"
#include "WorkLogTree.h"
#include "WorkLogWindow.h"

#include <QAction>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QWindow>

namespace {

// Full path of the running executable; the desktop shortcut and the log-on entry both point at it.
QString programFile()
{
    return QCoreApplication::applicationFilePath();
}
} // namespace

// Needs the menu actions and the clock to exist already. A colour is applied only when the
// settings hold one, otherwise the clock keeps its own. The picture name is only stored here;
// applyBackgroundPicture loads it later.
void ClockWindow::readAppearance()
{
    const AppearanceSettings::Values v = AppearanceSettings::read();
    m_actions.desktopShortcut->setChecked(v.shortcut);
    m_actions.startAtLogon->setChecked(v.startUp);
    m_pictureFileName = v.image;
    if (v.hourColor)
        m_clock->setHourColor(*v.hourColor);
    if (v.minuteColor)
        m_clock->setMinuteColor(*v.minuteColor);
    if (v.secondColor)
        m_clock->setSecondColor(*v.secondColor);
    if (v.markColor)
        m_clock->setBrush(QBrush(*v.markColor));
    m_actions.stayOnTop->setChecked(v.stayOnTop);
    applyStayOnTop(v.stayOnTop);
    if (v.markOutlineColor)
        m_clock->setPen(QPen(*v.markOutlineColor));
    if (v.fontColor)
        m_clock->setFontColor(*v.fontColor);
    m_backupPath = v.backupPath;
    setAlphaFromTmd(v.tmd);
    // With the box checked, the shortcut is written again at every start, so it follows the
    // program to a new place.
    if (v.shortcut)
        DesktopIntegration::createShortcut(programFile(), m_programDir);
    // The entry follows the program when it moves, but the desktop's own
    // start-up settings may switch it off; the check mark then shows that.
    if (v.startUp && !DesktopIntegration::refreshAutostart(programFile()))
        m_actions.startAtLogon->setChecked(false);
}

// The stored value is clamped to 0..80 before conversion, so 95 is treated as 80; the alpha
// (0..255) is divided by 255 to give Qt's opacity range, e.g. alpha 255 gives 1.0 (opaque).
void ClockWindow::setAlphaFromTmd(int tmd)
{
    setWindowOpacity(AppearanceSettings::alphaFromTmd(qBound(0, tmd, 80)) / 255.0);
}

void ClockWindow::applyStayOnTop(bool on)
{
    // Nothing to do when the flag already matches, so repeated calls leave the native window
    // untouched.
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    if (QWindow* window = windowHandle()) {
        // Changed in place: setWindowFlags would hide the window and give it a
        // new native window without the task-bar and pager states.
        overrideWindowFlags(flags);
        window->setFlags(flags);
        return;
    }
    // Before the first showing there is no native window yet, so the plain call has nothing to
    // hide or recreate.
    setWindowFlags(flags);
}

// Called after dialogs and pickers close, since they can leave the clock behind other windows.
// When the flag is already set, applyStayOnTop returns at once and only raise() has any effect.
void ClockWindow::stayOnTopAgain()
{
    if (m_actions.stayOnTop->isChecked()) {
        applyStayOnTop(true);
        raise();
    }
}

void ClockWindow::applyBackgroundPicture()
{
    const QString file = m_pictureFileName;
    // Read before anything else: every path ends by clearing the label's pixmap, so only the first
    // call can fall back to the default picture.
    const bool hasDefault = !m_pictureLabel->pixmap().isNull();
    if (!file.isEmpty() && QFileInfo::exists(file)) {
        m_pictureLabel->hide();
        // Ticking stays off when this branch returns; chooseBackgroundPicture starts it again.
        m_clock->stopTicking();
        try {
            QImage picture;
            // Any other extension is read through the image-file helpers as frame 0, and the
            // resolution it reports is kept on the image.
            if (fileExtension(file, true) != QLatin1String(".png")) {
                const int dpi = loadImageFrame(file, picture, 0);
                setBitmapDpi(picture, dpi);
            } else {
                QImage png;
                if (!png.load(file, "PNG"))
                    throw UserError(file);
                // Transparent parts of a PNG show white, as on a sheet of paper.
                picture = QImage(png.size(), QImage::Format_RGB888);
                picture.fill(Qt::white);
                QPainter p(&picture);
                p.drawImage(0, 0, png);
            }
            m_clock->setPicture(picture);
        } catch (const UserError&) {
            Ui::warning(QStringLiteral("调用背景图片失败!"), this);
        }
        m_pictureLabel->setPixmap(QPixmap());
        m_pictureLabel->show();
        return;
    }
    // A stored name whose file is gone: use the default when there is one, and say which case
    // applies.
    if (!file.isEmpty()) {
        if (hasDefault) {
            m_clock->setPicture(m_pictureLabel->pixmap().toImage());
            Ui::warning(QStringLiteral("背景图片不存在,使用默认图片!"), this);
        } else {
            Ui::warning(QStringLiteral("背景图片不存在!"), this);
        }
    } else if (hasDefault) {
        m_clock->setPicture(m_pictureLabel->pixmap().toImage());
    }
    // From here on the label shows nothing and only carries the date tool tip.
    m_pictureLabel->setPixmap(QPixmap());
    m_pictureLabel->show();
}

// For example, without a WebP plugin "*.webp" is left out. The ";;" separates this filter from the
// catch-all one in Qt's file dialogs.
QString ClockWindow::pictureFilter()
{
    // Offer only what the installed image plugins can read.
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    QStringList patterns;
    for (const char* ext : {"bmp", "jpg", "jpeg", "gif", "png", "tif", "tiff", "ico", "webp"}) {
        if (readable.contains(QByteArray(ext)))
            patterns << QStringLiteral("*.") + QLatin1String(ext);
    }
    return QStringLiteral("图片文件 (") + patterns.join(QLatin1Char(' ')) + QStringLiteral(");;所有文件 (*)");
}

void ClockWindow::chooseBackgroundPicture()
{
    const QString file =
        Dialogs::instance().openFileName(this, QStringLiteral("背景设置"), m_programDir, pictureFilter());
    // Runs before the cancel check, so the window regains its place even when nothing was chosen.
    stayOnTopAgain();
    if (file.isEmpty())
        return;
    // Set before applyBackgroundPicture, which reads the member. The name is stored even when
    // loading it only produced a warning.
    m_pictureFileName = file;
    applyBackgroundPicture();
    AppearanceSettings::writeImage(file);
    if (!m_clock->isTicking())
        m_clock->startTicking();
}

// The shared colour dialog is only a memory: the picker opens on its current colour, and each
// accepted choice becomes the start of the next, whichever part is being coloured.
void ClockWindow::changeColour(AppearanceSettings::Colour which, bool face,
                               const std::function<void(const QColor&)>& apply)
{
    const std::optional<QColor> chosen = Dialogs::instance().color(this, m_colorDialog->currentColor());
    stayOnTopAgain();
    if (!chosen)
        return;
    m_colorDialog->setCurrentColor(*chosen);
    // Hand colours show at the next tick; the face is rebuilt for its colours.
    if (face)
        m_clock->stopTicking();
    apply(*chosen);
    if (face)
        m_clock->startTicking();
    AppearanceSettings::writeColour(which, *chosen);
}

void ClockWindow::chooseHourHandColour()
{
    changeColour(AppearanceSettings::Colour::Hour, false,
                 [this](const QColor& c) { m_clock->setHourColor(c); });
}

void ClockWindow::chooseMinuteHandColour()
{
    changeColour(AppearanceSettings::Colour::Minute, false,
                 [this](const QColor& c) { m_clock->setMinuteColor(c); });
}

void ClockWindow::chooseSecondHandColour()
{
    changeColour(AppearanceSettings::Colour::Second, false,
                 [this](const QColor& c) { m_clock->setSecondColor(c); });
}

void ClockWindow::chooseMarkFillColour()
{
    changeColour(AppearanceSettings::Colour::MarkFill, true,
                 [this](const QColor& c) { m_clock->setBrush(QBrush(c)); });
}

void ClockWindow::chooseMarkOutlineColour()
{
    // Only the pen's colour changes; its width and style stay as the clock has them.
    changeColour(AppearanceSettings::Colour::MarkOutline, true, [this](const QColor& c) {
        QPen pen = m_clock->pen();
        pen.setColor(c);
        m_clock->setPen(pen);
    });
}

void ClockWindow::chooseNumeralColour()
{
    changeColour(AppearanceSettings::Colour::Numeral, true,
                 [this](const QColor& c) { m_clock->setFontColor(c); });
}

void ClockWindow::toggleStayOnTop()
{
    // The action has already toggled its check mark.
    m_clock->stopTicking();
    // The state is read from the action, so this must run after the click, never before it.
    const bool on = m_actions.stayOnTop->isChecked();
    applyStayOnTop(on);
    m_clock->startTicking();
    AppearanceSettings::writeStayOnTop(on);
}

void ClockWindow::openTransparency()
{
    // Without a compositor the opacity does not show: say so rather than
    // offer a slider that silently does nothing.
    if (!DesktopSession::windowOpacityShows()) {
        Ui::info(QStringLiteral("窗口透明度需要桌面合成器:当前桌面没有运行合成器,透明度设置不起作用。"),
                 this);
        return;
    }
    {
        // Scoped so the dialog is gone before the stored value is read back.
        TransparencyDialog w(this);
        ModalRunner::run(w);
    }
    setAlphaFromTmd(AppearanceSettings::readTmd()); // undoes a preview that was not confirmed
}

void ClockWindow::toggleDesktopShortcut()
{
    // Unchecking only stores the choice; a shortcut already on the desktop stays.
    const bool on = m_actions.desktopShortcut->isChecked();
    AppearanceSettings::writeShortcut(on);
    if (!on)
        return;
    const QString error = DesktopIntegration::createShortcut(programFile(), m_programDir);
    if (!error.isEmpty())
        Ui::warning(QStringLiteral("桌面快捷方式创建失败!\r") + error, this);
}

void ClockWindow::toggleStartAtLogon()
{
    const bool on = m_actions.startAtLogon->isChecked();
    // Stored before the desktop entry is changed, so after a failure the setting and check mark
    // show the new state while the entry does not.
    AppearanceSettings::writeStartAtLogon(on);
    const QString error =
        on ? DesktopIntegration::writeAutostart(programFile()) : DesktopIntegration::removeAutostart();
    if (!error.isEmpty())
        Ui::warning(QStringLiteral("开机启动设置失败!\r") + error, this);
}

void ClockWindow::restoreDefaults()
{
    if (!Ui::confirm(QStringLiteral("确实恢复缺省设置?"), this))
        return;
    AppearanceSettings::deleteFile();
    Ui::info(QStringLiteral("重新启动程序后生效，退出程序!"), this);
    // With this off, runWeeklyMaintenance returns at once, so the close runs no compaction or
    // backup against the deleted settings.
    m_backupOnClose = false;
    close();
}

void ClockWindow::updateDateHint()
{
    const QDate today = TimeSource::today();
    const QString day = dateText(today);
    // Rebuilds only when the first ten characters differ from today's date text, so calling it
    // every tick costs little once the day is set.
    if (m_pictureLabel->toolTip().left(10) == day)
        return;
    m_pictureLabel->setToolTip(day + QLatin1Char(' ') + weekdayText(today) + QLatin1Char('\n') +
                               QStringLiteral("阴历:") + lunarDateText(today));
}

void ClockWindow::openLunarQuery()
{
    {
        LunarDateDialog w;
        ModalRunner::run(w);
    }
    stayOnTopAgain();
}

void ClockWindow::openAbout()
{
    {
        AboutDialog w;
        ModalRunner::run(w);
    }
    stayOnTopAgain();
}

void ClockWindow::logIn()
{
    {
        LoginDialog w;
        ModalRunner::run(w);
        // Only ever sets the flag: a cancelled dialog while logged in leaves the session as it
        // was.
        if (w.loggedIn())
            m_loggedIn = true;
    }
    if (m_loggedIn)
        applyLoginLock();
}

void ClockWindow::logOut()
{
    // The lock is applied unconditionally, so locked items are disabled again at once.
    m_loggedIn = false;
    applyLoginLock();
}

void ClockWindow::openAlarms()
{
    // No alarm is checked while the alarm list is being edited.
    ReminderCommands::runAlarmEditor(this, m_programDir, *m_alarms);
    stayOnTopAgain();
}

void ClockWindow::openStartupReminders()
{
    ReminderCommands::runReminderEditor(this);
    stayOnTopAgain();
}

void ClockWindow::openBookmarks()
{
    // The window is built inside the try, so a UserError from its construction is reported the
    // same way as one from running it.
    try {
        BookmarkManager w;
        ModalRunner::run(w);
    } catch (const UserError& e) {
        Ui::warning(e.message(), this);
    }
    stayOnTopAgain();
}

void ClockWindow::openPhoneBook()
{
    try {
        PhoneBookManager w;
        ModalRunner::run(w);
    } catch (const UserError& e) {
        Ui::warning(e.message(), this);
    }
    stayOnTopAgain();
}

void ClockWindow::openNotebook()
{
    // Checks the login itself as well as relying on the menu lock.
    if (!m_loggedIn)
        return;
    try {
        NotebookWindow w;
        ModalRunner::run(w);
    } catch (const UserError& e) {
        Ui::warning(e.message(), this);
    }
    stayOnTopAgain();
}

void ClockWindow::openWorkLog()
{
    try {
        WorkLogWindow w;
        // A timed run that marks days meanwhile recolours them in the tree.
        connect(m_sync, &SyncController::dayChanged, &w,
                [&w](const QString& day) { w.tree()->refreshSyncState(day, programDatabase()); });
        ModalRunner::run(w);
    } catch (const UserError& e) {
        Ui::warning(e.message(), this);
    }
    stayOnTopAgain();
}

void ClockWindow::openWorkLogMajorCategories()
{
    MajorCategoryWindow w;
    ModalRunner::run(w);
}

void ClockWindow::openWorkLogMinorCategories()
{
    MinorCategoryWindow w;
    ModalRunner::run(w);
}

void ClockWindow::openSystemConfig()
{
    SystemConfigWindow w;
    // Only a confirmed window re-reads the parameters; a cancelled one leaves the synchronisation
    // as it was.
    if (ModalRunner::run(w) == QDialog::Accepted)
        m_sync->applyConfig(applySystemConfig()); // from the next run on, timed runs too
    stayOnTopAgain();
}

void ClockWindow::syncNow()
{
    m_sync->start(false); // while a run is in progress it says so
}

void ClockWindow::openRemoteWorkLog()
{
    // Opens whether or not the server answers; the window shows its error.
    // Its own worker: a synchronisation stuck on the server does not hold it up.
    m_viewerRemote->setSettings(m_remote->settings());
    RemoteWorkLogWindow w(*m_viewerRemote);
    ModalRunner::run(w);
    stayOnTopAgain();
}

void ClockWindow::changePassword()
{
    // Same login check as openNotebook, for calls that do not come through the locked menu.
    if (!m_loggedIn)
        return;
    ChangePasswordDialog w;
    ModalRunner::run(w);
}
