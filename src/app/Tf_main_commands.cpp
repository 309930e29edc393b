// The clock window's menu commands: appearance, the lunar query, the login
// lock and the about window.

#include "AppearanceSettings.h"
#include "DesktopIntegration.h"
#include "Dialogs.h"
#include "ModalRunner.h"
#include "QvClock.h"
#include "QvCnCalendar.h"
#include "QvError.h"
#include "ReminderCommands.h"
#include "Tf_about.h"
#include "Tf_cktmd.h"
#include "Tf_login.h"
#include "Tf_main.h"
#include "Tf_note.h"
#include "Tf_tel.h"
#include "Tf_wzsz.h"
#include "Tf_yl.h"
#include "TimeSource.h"
#include "qvsoft2.h"

#include <QAction>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>

namespace {
// Setting names under which the colour choices and the stay-on-top switch are stored.
const QString KeyHour = QStringLiteral("时针颜色");
const QString KeyMinute = QStringLiteral("分针颜色");
const QString KeySecond = QStringLiteral("秒针颜色");
const QString KeyMark = QStringLiteral("表盘刻度颜色");
const QString KeyMarkOutline = QStringLiteral("表盘刻度边框颜色");
const QString KeyFont = QStringLiteral("字体颜色");
const QString KeyStayOnTop = QStringLiteral("窗口始终停留在最上面");

QString programFile()
{
    return QCoreApplication::applicationFilePath();
}
} // namespace

void Tf_main::ReadAppearance()
{
    // Each colour is applied only when a value is stored; otherwise the clock keeps its built-in
    // colour.
    const AppearanceSettings::Values v = AppearanceSettings::Read();
    N27->setChecked(v.shortcut);
    N28->setChecked(v.startUp);
    PictureFileName = v.image;
    if (v.hourColor)
        QvClock1->setHourColor(*v.hourColor);
    if (v.minuteColor)
        QvClock1->setMinuteColor(*v.minuteColor);
    if (v.secondColor)
        QvClock1->setSecondColor(*v.secondColor);
    if (v.markColor)
        QvClock1->setBrush(QBrush(*v.markColor));
    N9->setChecked(v.stayOnTop);
    // The window flag is set here, so a window that is not shown yet takes it on at its first show
    // without being hidden.
    ApplyStayOnTop(v.stayOnTop);
    if (v.markOutlineColor)
        QvClock1->setPen(QPen(*v.markOutlineColor));
    if (v.fontColor)
        QvClock1->setFontColor(*v.fontColor);
    BackupPath = v.backupPath;
    SetAlphaFromTmd(v.tmd);
    // Both are written on every start, so they follow the program when it moves.
    if (v.shortcut)
        DesktopIntegration::CreateShortcut(programFile(), ProgramDir);
    if (v.startUp)
        DesktopIntegration::WriteAutostart(programFile());
}

void Tf_main::SetAlphaFromTmd(int tmd)
{
    // The stored value is clamped to 0–80 before conversion, so 95 is treated as 80. The result is
    // an alpha on a 0–255 scale, divided by 255 to get Qt's 0.0–1.0 opacity.
    setWindowOpacity(AppearanceSettings::AlphaFromTmd(qBound(0, tmd, 80)) / 255.0);
}

void Tf_main::ApplyStayOnTop(bool on)
{
    // Returning when the flag already matches avoids the hide and re-show that changing window
    // flags causes.
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (shown)
        show(); // changing the flags hides the window
}

// Called after each dialog, because a modal window can leave the clock behind others; nothing
// happens while stay-on-top is off.
void Tf_main::StayOnTopAgain()
{
    if (N9->isChecked()) {
        ApplyStayOnTop(true);
        raise();
    }
}

void Tf_main::ApplyBackgroundPicture()
{
    const QString file = PictureFileName;
    // Image1 holds the default face until the first call; its pixmap is cleared on every path
    // below, so the default can be handed to the clock only once.
    const bool hasDefault = !Image1->pixmap().isNull();
    if (!file.isEmpty() && QFileInfo::exists(file)) {
        Image1->hide();
        QvClock1->StopTicking();
        try {
            QImage picture;
            if (FileExtension(file, true) != QLatin1String(".png")) {
                // Non-PNG files go through LoadImageFrame, taking frame 0, and keep the resolution
                // it reports.
                const int dpi = LoadImageFrame(file, picture, 0);
                SetBitmapDpi(picture, dpi);
            } else {
                QImage png;
                if (!png.load(file, "PNG"))
                    throw QvError(file);
                // Transparent parts of a PNG show white, as on a sheet of paper.
                picture = QImage(png.size(), QImage::Format_RGB888);
                picture.fill(Qt::white);
                QPainter p(&picture);
                p.drawImage(0, 0, png);
            }
            QvClock1->setPicture(picture);
        } catch (const QvError&) {
            Ui::warning(QStringLiteral("调用背景图片失败!"), this);
        }
        Image1->setPixmap(QPixmap());
        Image1->show();
        return;
    }
    // A stored name whose file is gone falls back to the default only while Image1 still holds it.
    if (!file.isEmpty()) {
        if (hasDefault) {
            QvClock1->setPicture(Image1->pixmap().toImage());
            Ui::warning(QStringLiteral("背景图片不存在,使用默认图片!"), this);
        } else {
            Ui::warning(QStringLiteral("背景图片不存在!"), this);
        }
    } else if (hasDefault) {
        QvClock1->setPicture(Image1->pixmap().toImage());
    }
    Image1->setPixmap(QPixmap());
    Image1->show();
}

void Tf_main::N3Click()
{
    const QString file = Dialogs::instance().openFileName(
        this, QStringLiteral("背景设置"), ProgramDir,
        QStringLiteral("图片文件 (*.bmp *.jpg *.jpeg *.gif *.png *.tif *.tiff *.ico *.webp);;所有文件 (*)"));
    // Runs whether or not a file was chosen, since the file dialog may have covered the clock.
    StayOnTopAgain();
    if (file.isEmpty())
        return;
    PictureFileName = file;
    ApplyBackgroundPicture();
    // The name is saved even when loading it failed.
    AppearanceSettings::WriteString(QStringLiteral("image"), file);
    // The ticking stopped in ApplyBackgroundPicture is restarted here.
    if (!QvClock1->acitve())
        QvClock1->StartTicking();
}

void Tf_main::ChangeColor(const QString& key, bool face, const std::function<void(const QColor&)>& apply)
{
    // The dialog opens on the last colour chosen, which ColorDialog1 keeps; cancelling returns
    // empty and nothing changes.
    const std::optional<QColor> chosen = Dialogs::instance().color(this, ColorDialog1->currentColor());
    StayOnTopAgain();
    if (!chosen)
        return;
    ColorDialog1->setCurrentColor(*chosen);
    // Hand colours show at the next tick; the face is rebuilt for its colours.
    if (face)
        QvClock1->StopTicking();
    apply(*chosen);
    if (face)
        QvClock1->StartTicking();
    AppearanceSettings::WriteColor(key, *chosen);
}

void Tf_main::N34Click()
{
    ChangeColor(KeyHour, false, [this](const QColor& c) { QvClock1->setHourColor(c); });
}

void Tf_main::N36Click()
{
    ChangeColor(KeyMinute, false, [this](const QColor& c) { QvClock1->setMinuteColor(c); });
}

void Tf_main::N37Click()
{
    ChangeColor(KeySecond, false, [this](const QColor& c) { QvClock1->setSecondColor(c); });
}

void Tf_main::N5Click()
{
    ChangeColor(KeyMark, true, [this](const QColor& c) { QvClock1->setBrush(QBrush(c)); });
}

void Tf_main::N11Click()
{
    ChangeColor(KeyMarkOutline, true, [this](const QColor& c) {
        // Only the colour changes; the pen's width and style stay as they were.
        QPen pen = QvClock1->Pen();
        pen.setColor(c);
        QvClock1->setPen(pen);
    });
}

void Tf_main::N12Click()
{
    ChangeColor(KeyFont, true, [this](const QColor& c) { QvClock1->setFontColor(c); });
}

void Tf_main::N9Click()
{
    // The action has already toggled its check mark.
    QvClock1->StopTicking();
    const bool on = N9->isChecked();
    ApplyStayOnTop(on);
    QvClock1->StartTicking();
    // Saved as "1" or "0", the same form used by the other switches.
    AppearanceSettings::WriteString(KeyStayOnTop, on ? QStringLiteral("1") : QStringLiteral("0"));
}

void Tf_main::N24Click()
{
    {
        // The block destroys the dialog before the saved value is read back below.
        Tf_cktmd w(this);
        ModalRunner::Run(w);
    }
    SetAlphaFromTmd(AppearanceSettings::ReadTmd()); // undoes a preview that was not confirmed
}

void Tf_main::N27Click()
{
    const bool on = N27->isChecked();
    AppearanceSettings::WriteString(QStringLiteral("shortcut"), on ? QStringLiteral("1") : QStringLiteral("0"));
    // Switching off only records the choice; an existing launcher stays on the desktop.
    if (!on)
        return;
    const QString error = DesktopIntegration::CreateShortcut(programFile(), ProgramDir);
    if (!error.isEmpty())
        Ui::warning(QStringLiteral("桌面快捷方式创建失败!\r") + error, this);
}

void Tf_main::N28Click()
{
    const bool on = N28->isChecked();
    AppearanceSettings::WriteString(QStringLiteral("StartUp"), on ? QStringLiteral("1") : QStringLiteral("0"));
    // Switching off only records the choice; an existing autostart entry stays.
    if (!on)
        return;
    const QString error = DesktopIntegration::WriteAutostart(programFile());
    if (!error.isEmpty())
        Ui::warning(QStringLiteral("开机启动设置失败!\r") + error, this);
}

void Tf_main::N8Click()
{
    if (!Ui::confirm(QStringLiteral("确实恢复缺省设置?"), this))
        return;
    AppearanceSettings::Delete();
    Ui::info(QStringLiteral("重新启动程序后生效，退出程序!"), this);
    // Cleared so the close that follows runs with BackupOnClose off.
    BackupOnClose = false;
    close();
}

void Tf_main::Image1MouseMove()
{
    const QDate today = TimeSource::today();
    const QString day = DateText(today);
    // The tooltip begins with the 10-character date text, so it is rebuilt, lunar date included,
    // only when the day changes and not on every mouse move.
    if (Image1->toolTip().left(10) == day)
        return;
    Image1->setToolTip(day + QLatin1Char(' ') + WeekdayText(today) + QLatin1Char('\n') + QStringLiteral("阴历:") +
                       LunarDateText(today));
}

void Tf_main::N14Click()
{
    {
        // The block ends the dialog's lifetime before the window is raised again.
        Tf_yl w;
        ModalRunner::Run(w);
    }
    StayOnTopAgain();
}

void Tf_main::N16Click()
{
    {
        Tf_about w;
        ModalRunner::Run(w);
    }
    StayOnTopAgain();
}

void Tf_main::N19Click()
{
    {
        Tf_login w;
        ModalRunner::Run(w);
        // A tag of 1 means the login was accepted; any other result leaves LoggedIn as it was.
        if (w.tag() == 1)
            LoggedIn = true;
    }
    // The lock is applied only after a login; logging out goes through N25Click.
    if (LoggedIn)
        ApplyLoginLock();
}

void Tf_main::N25Click()
{
    LoggedIn = false;
    ApplyLoginLock();
}

void Tf_main::N18Click()
{
    // No alarm is checked while the alarm list is being edited.
    ReminderCommands::RunAlarmEditor(this, ProgramDir, AlarmChecking, qry.get(), *Timer2);
    StayOnTopAgain();
}

void Tf_main::N20Click()
{
    ReminderCommands::RunReminderEditor(this);
    StayOnTopAgain();
}

void Tf_main::N29Click()
{
    // An error while the dialog is built or run is shown as a warning, and the window is still
    // brought back on top.
    try {
        Tf_wzsz w;
        ModalRunner::Run(w);
    } catch (const QvError& e) {
        Ui::warning(e.message(), this);
    }
    StayOnTopAgain();
}

void Tf_main::N31Click()
{
    try {
        Tf_tel w;
        ModalRunner::Run(w);
    } catch (const QvError& e) {
        Ui::warning(e.message(), this);
    }
    StayOnTopAgain();
}

void Tf_main::N30Click()
{
    // Without a login the command does nothing.
    if (!LoggedIn)
        return;
    try {
        Tf_note w;
        ModalRunner::Run(w);
    } catch (const QvError& e) {
        Ui::warning(e.message(), this);
    }
    StayOnTopAgain();
}

void Tf_main::N26Click()
{
    // Without a login the command does nothing.
    if (!LoggedIn)
        return;
    Tf_xgmm w;
    ModalRunner::Run(w);
}
