// The clock window's menu commands: appearance, the lunar query, the login
// lock and the about window.

#include "AppearanceSettings.h"
#include "DesktopIntegration.h"
#include "Dialogs.h"
#include "ModalRunner.h"
#include "AnalogClock.h"
#include "LunarCalendar.h"
#include "UserError.h"
#include "ReminderCommands.h"
#include "AboutDialog.h"
#include "TransparencyDialog.h"
#include "ChangePasswordDialog.h"
#include "LoginDialog.h"
#include "ClockWindow.h"
#include "NotebookWindow.h"
#include "PhoneBookManager.h"
#include "BookmarkManager.h"
#include "LunarDateDialog.h"
#include "TimeSource.h"
#include "DateTexts.h"
#include "Files.h"
#include "ImageFiles.h"

#include <QAction>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>

namespace {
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

void ClockWindow::readAppearance()
{
    const AppearanceSettings::Values v = AppearanceSettings::read();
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
    applyStayOnTop(v.stayOnTop);
    if (v.markOutlineColor)
        QvClock1->setPen(QPen(*v.markOutlineColor));
    if (v.fontColor)
        QvClock1->setFontColor(*v.fontColor);
    BackupPath = v.backupPath;
    setAlphaFromTmd(v.tmd);
    // Both are written on every start, so they follow the program when it moves.
    if (v.shortcut)
        DesktopIntegration::createShortcut(programFile(), ProgramDir);
    if (v.startUp)
        DesktopIntegration::writeAutostart(programFile());
}

void ClockWindow::setAlphaFromTmd(int tmd)
{
    setWindowOpacity(AppearanceSettings::alphaFromTmd(qBound(0, tmd, 80)) / 255.0);
}

void ClockWindow::applyStayOnTop(bool on)
{
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (shown)
        show(); // changing the flags hides the window
}

void ClockWindow::stayOnTopAgain()
{
    if (N9->isChecked()) {
        applyStayOnTop(true);
        raise();
    }
}

void ClockWindow::applyBackgroundPicture()
{
    const QString file = PictureFileName;
    const bool hasDefault = !Image1->pixmap().isNull();
    if (!file.isEmpty() && QFileInfo::exists(file)) {
        Image1->hide();
        QvClock1->stopTicking();
        try {
            QImage picture;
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
            QvClock1->setPicture(picture);
        } catch (const UserError&) {
            Ui::warning(QStringLiteral("调用背景图片失败!"), this);
        }
        Image1->setPixmap(QPixmap());
        Image1->show();
        return;
    }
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

void ClockWindow::N3Click()
{
    const QString file = Dialogs::instance().openFileName(
        this, QStringLiteral("背景设置"), ProgramDir,
        QStringLiteral("图片文件 (*.bmp *.jpg *.jpeg *.gif *.png *.tif *.tiff *.ico *.webp);;所有文件 (*)"));
    stayOnTopAgain();
    if (file.isEmpty())
        return;
    PictureFileName = file;
    applyBackgroundPicture();
    AppearanceSettings::writeString(QStringLiteral("image"), file);
    if (!QvClock1->isTicking())
        QvClock1->startTicking();
}

void ClockWindow::changeColor(const QString& key, bool face, const std::function<void(const QColor&)>& apply)
{
    const std::optional<QColor> chosen = Dialogs::instance().color(this, ColorDialog1->currentColor());
    stayOnTopAgain();
    if (!chosen)
        return;
    ColorDialog1->setCurrentColor(*chosen);
    // Hand colours show at the next tick; the face is rebuilt for its colours.
    if (face)
        QvClock1->stopTicking();
    apply(*chosen);
    if (face)
        QvClock1->startTicking();
    AppearanceSettings::writeColor(key, *chosen);
}

void ClockWindow::N34Click()
{
    changeColor(KeyHour, false, [this](const QColor& c) { QvClock1->setHourColor(c); });
}

void ClockWindow::N36Click()
{
    changeColor(KeyMinute, false, [this](const QColor& c) { QvClock1->setMinuteColor(c); });
}

void ClockWindow::N37Click()
{
    changeColor(KeySecond, false, [this](const QColor& c) { QvClock1->setSecondColor(c); });
}

void ClockWindow::N5Click()
{
    changeColor(KeyMark, true, [this](const QColor& c) { QvClock1->setBrush(QBrush(c)); });
}

void ClockWindow::N11Click()
{
    changeColor(KeyMarkOutline, true, [this](const QColor& c) {
        QPen pen = QvClock1->pen();
        pen.setColor(c);
        QvClock1->setPen(pen);
    });
}

void ClockWindow::N12Click()
{
    changeColor(KeyFont, true, [this](const QColor& c) { QvClock1->setFontColor(c); });
}

void ClockWindow::N9Click()
{
    // The action has already toggled its check mark.
    QvClock1->stopTicking();
    const bool on = N9->isChecked();
    applyStayOnTop(on);
    QvClock1->startTicking();
    AppearanceSettings::writeString(KeyStayOnTop, on ? QStringLiteral("1") : QStringLiteral("0"));
}

void ClockWindow::N24Click()
{
    {
        TransparencyDialog w(this);
        ModalRunner::run(w);
    }
    setAlphaFromTmd(AppearanceSettings::readTmd()); // undoes a preview that was not confirmed
}

void ClockWindow::N27Click()
{
    const bool on = N27->isChecked();
    AppearanceSettings::writeString(QStringLiteral("shortcut"), on ? QStringLiteral("1") : QStringLiteral("0"));
    if (!on)
        return;
    const QString error = DesktopIntegration::createShortcut(programFile(), ProgramDir);
    if (!error.isEmpty())
        Ui::warning(QStringLiteral("桌面快捷方式创建失败!\r") + error, this);
}

void ClockWindow::N28Click()
{
    const bool on = N28->isChecked();
    AppearanceSettings::writeString(QStringLiteral("StartUp"), on ? QStringLiteral("1") : QStringLiteral("0"));
    if (!on)
        return;
    const QString error = DesktopIntegration::writeAutostart(programFile());
    if (!error.isEmpty())
        Ui::warning(QStringLiteral("开机启动设置失败!\r") + error, this);
}

void ClockWindow::N8Click()
{
    if (!Ui::confirm(QStringLiteral("确实恢复缺省设置?"), this))
        return;
    AppearanceSettings::deleteFile();
    Ui::info(QStringLiteral("重新启动程序后生效，退出程序!"), this);
    BackupOnClose = false;
    close();
}

void ClockWindow::Image1MouseMove()
{
    const QDate today = TimeSource::today();
    const QString day = dateText(today);
    if (Image1->toolTip().left(10) == day)
        return;
    Image1->setToolTip(day + QLatin1Char(' ') + weekdayText(today) + QLatin1Char('\n') + QStringLiteral("阴历:") +
                       lunarDateText(today));
}

void ClockWindow::N14Click()
{
    {
        LunarDateDialog w;
        ModalRunner::run(w);
    }
    stayOnTopAgain();
}

void ClockWindow::N16Click()
{
    {
        AboutDialog w;
        ModalRunner::run(w);
    }
    stayOnTopAgain();
}

void ClockWindow::N19Click()
{
    {
        LoginDialog w;
        ModalRunner::run(w);
        if (w.loggedIn())
            LoggedIn = true;
    }
    if (LoggedIn)
        applyLoginLock();
}

void ClockWindow::N25Click()
{
    LoggedIn = false;
    applyLoginLock();
}

void ClockWindow::N18Click()
{
    // No alarm is checked while the alarm list is being edited.
    ReminderCommands::runAlarmEditor(this, ProgramDir, AlarmChecking, qry.get(), *Timer2);
    stayOnTopAgain();
}

void ClockWindow::N20Click()
{
    ReminderCommands::runReminderEditor(this);
    stayOnTopAgain();
}

void ClockWindow::N29Click()
{
    try {
        BookmarkManager w;
        ModalRunner::run(w);
    } catch (const UserError& e) {
        Ui::warning(e.message(), this);
    }
    stayOnTopAgain();
}

void ClockWindow::N31Click()
{
    try {
        PhoneBookManager w;
        ModalRunner::run(w);
    } catch (const UserError& e) {
        Ui::warning(e.message(), this);
    }
    stayOnTopAgain();
}

void ClockWindow::N30Click()
{
    if (!LoggedIn)
        return;
    try {
        NotebookWindow w;
        ModalRunner::run(w);
    } catch (const UserError& e) {
        Ui::warning(e.message(), this);
    }
    stayOnTopAgain();
}

void ClockWindow::N26Click()
{
    if (!LoggedIn)
        return;
    ChangePasswordDialog w;
    ModalRunner::run(w);
}
