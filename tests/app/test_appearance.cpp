/*
 * Qt Test cases for the clock window's appearance and desktop behaviour: settings kept in the
 * myclock section of the appearance file, transparency, colours, background pictures, the desktop
 * launcher and autostart entry, the tray, Qt's Chinese texts, the date hint and the login lock.
 * Each test gets a fresh program home and data module from init, with no appearance, launcher or
 * autostart file left from a previous test. Tests set values with writeSettings before building a
 * ClockWindow, because the window reads them when it is constructed, and check what it wrote with
 * readSetting. ScriptedDialogs supplies dialog answers and records messages, ModalRunner::Scoped
 * drives modal dialogs from a lambda, and TimeSource::Fixed pins the clock.
 */
#include "AboutDialog.h"
#include "AnalogClock.h"
#include "AppearanceSettings.h"
#include "ClockWindow.h"
#include "DataModule.h"
#include "DesktopIntegration.h"
#include "DesktopSession.h"
#include "Dialogs.h"
#include "IniFile.h"
#include "LoginDialog.h"
#include "LoginPassword.h"
#include "ModalRunner.h"
#include "ScriptedDialogs.h"
#include "TestHome.h"
#include "TimeSource.h"
#include "TransparencyDialog.h"

#include <QAction>
#include <QColorDialog>
#include <QFile>
#include <QFontDialog>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSlider>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QtTest>

namespace {
// Every key that writeSettings and readSetting touch lives under this one section of the
// appearance file.
const QString Section = QStringLiteral("myclock");

// Each value is written as a string, so a test can also store damaged values that the window must
// reject on its own.
void writeSettings(const QList<std::pair<QString, QString>>& values)
{
    IniFile ini(AppearanceSettings::fileName());
    for (const auto& [k, v] : values)
        ini.writeString(Section, k, v);
}

// The "<missing>" default lets a test tell a key that was never written from one written with an
// empty value.
QString readSetting(const QString& key)
{
    IniFile ini(AppearanceSettings::fileName());
    return ini.readString(Section, key, QStringLiteral("<missing>"));
}

// Converts the window's 0–1 opacity back to the 0–255 scale of the settings. qRound absorbs the
// floating-point error, so an opacity of 128/255 gives back 128.
int alpha(const ClockWindow& w)
{
    return qRound(w.windowOpacity() * 255);
}
} // namespace

class TestAppearance : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> home;
    std::unique_ptr<DataModule> data;

private slots:
    // The files are removed before the TestHome is built. Removing the launcher's whole folder
    // lets firstStartUsesEveryDefault check that the folder itself gets created.
    void init()
    {
        // Every test starts on a machine without the appearance file, desktop or autostart folder.
        QFile::remove(AppearanceSettings::fileName());
        QFile::remove(DesktopIntegration::shortcutFile());
        QFile::remove(DesktopIntegration::autostartFile());
        QDir(QFileInfo(DesktopIntegration::shortcutFile()).absolutePath()).removeRecursively();
        home = std::make_unique<TestHome>();
        DataModule::ensureFirstRun();
        data = std::make_unique<DataModule>();
        data->connect();
        // dm points at this test's module until cleanup clears it, which happens before the module
        // is destroyed.
        dm = data.get();
    }
    // Tears down in the reverse order of init.
    void cleanup()
    {
        dm = nullptr;
        data.reset();
        home.reset();
    }

    // The rows fit 255 × (100 − tmd) / 100 with halves rounded to the even neighbour. For example,
    // 30 gives 178.5, which becomes 178, while 10 gives 229.5, which becomes 230.
    void alphaFromTransparency_data()
    {
        QTest::addColumn<int>("tmd");
        QTest::addColumn<int>("alpha");
        QTest::newRow("0") << 0 << 255;
        QTest::newRow("10 (229.5 to even)") << 10 << 230;
        QTest::newRow("30 (178.5 to even)") << 30 << 178;
        QTest::newRow("50") << 50 << 128;
        QTest::newRow("80") << 80 << 51;
    }
    void alphaFromTransparency()
    {
        QFETCH(int, tmd);
        QFETCH(int, alpha);
        QCOMPARE(AppearanceSettings::alphaFromTmd(tmd), alpha);
    }

    // With no appearance file, the window must stay on top, want a launcher but no autostart
    // entry, be fully opaque, back up to the home folder and antialias.
    void firstStartUsesEveryDefault()
    {
        ClockWindow w;
        QVERIFY(w.actions().stayOnTop->isChecked());
        QVERIFY(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(w.actions().desktopShortcut->isChecked());
        QVERIFY(!w.actions().startAtLogon->isChecked());
        QCOMPARE(alpha(w), 255);
        // The backup path keeps a trailing slash.
        QCOMPARE(w.backupPath(), QDir::homePath() + QLatin1Char('/'));
        QVERIFY(w.clock()->antialiased());
        // The desktop launcher is created (with its folder), the autostart entry is not.
        QVERIFY(QFileInfo::exists(DesktopIntegration::shortcutFile()));
        // The launcher must be marked executable, as well as exist.
        QVERIFY(QFileInfo(DesktopIntegration::shortcutFile()).isExecutable());
        QVERIFY(!QFileInfo::exists(DesktopIntegration::autostartFile()));
    }

    void damagedValuesAreIgnoredOneByOne()
    {
        // Each value is judged on its own. "blue" is not a number and "-7" is negative, so those
        // two colours keep their red defaults. The number for the minute hand is applied, tmd 200
        // is clamped, and the misspelt "buckup" key is the one read as the backup path.
        writeSettings({{QStringLiteral("时针颜色"), QStringLiteral("blue")},
                       {QStringLiteral("分针颜色"), QStringLiteral("16711680")}, // blue
                       {QStringLiteral("窗口始终停留在最上面"), QStringLiteral("0")},
                       {QStringLiteral("字体颜色"), QStringLiteral("-7")},
                       {QStringLiteral("tmd"), QStringLiteral("200")},
                       {QStringLiteral("StartUp"), QStringLiteral("1")},
                       {QStringLiteral("shortcut"), QStringLiteral("0")},
                       {QStringLiteral("buckup"), QStringLiteral("/srv/备份/")}});
        ClockWindow w;
        QCOMPARE(w.clock()->hourColor(), QColor(Qt::red));     // kept
        QCOMPARE(w.clock()->minuteColor(), QColor(0, 0, 255)); // applied
        QCOMPARE(w.clock()->fontColor(), QColor(Qt::red));     // kept
        QVERIFY(!w.actions().stayOnTop->isChecked());
        QVERIFY(!w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(alpha(w), 51); // clamped to 80
        QVERIFY(w.actions().startAtLogon->isChecked());
        QVERIFY(QFileInfo::exists(DesktopIntegration::autostartFile()));
        QVERIFY(!QFileInfo::exists(DesktopIntegration::shortcutFile()));
        QCOMPARE(w.backupPath(), QStringLiteral("/srv/备份/"));
        QVERIFY(w.clock()->antialiased());

        // The autostart entry's Exec line must name this very program, in quotes, because the path
        // may hold spaces or non-ASCII characters.
        QFile f(DesktopIntegration::autostartFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray exec = "Exec=\"" + QCoreApplication::applicationFilePath().toUtf8() + '"';
        QVERIFY(f.readAll().contains(exec));
    }

    // A colour command must write the setting as soon as it is picked, not when the window closes.
    void colourCommandsWriteAtOnce()
    {
        ScriptedDialogs d;
        ClockWindow w;
        d.setNextColor(QColor(0x12, 0x34, 0x56));
        w.actions().hourHandColour->trigger();
        QCOMPARE(w.clock()->hourColor(), QColor(0x12, 0x34, 0x56));
        // The stored integer puts red in the low byte: 0x12, 0x34, 0x56 is stored as 0x563412. By
        // the same layout, 16711680 (0xFF0000) is blue.
        QCOMPARE(readSetting(QStringLiteral("时针颜色")), QString::number(0x563412));
        // The colour dialog starts from the colour last picked.
        QCOMPARE(w.colorDialog()->currentColor(), QColor(0x12, 0x34, 0x56));

        d.setNextColor(QColor(Qt::blue));
        w.actions().markFillColour->trigger(); // face colour: the face is rebuilt and the clock runs again
        QCOMPARE(w.clock()->brush().color(), QColor(Qt::blue));
        QVERIFY(w.clock()->isTicking());
        QCOMPARE(readSetting(QStringLiteral("表盘刻度颜色")), QStringLiteral("16711680"));

        // A cancelled dialog must leave the key unwritten, so readSetting still finds it missing.
        d.setNextColor(std::nullopt); // cancelled: nothing changes
        w.actions().numeralColour->trigger();
        QCOMPARE(readSetting(QStringLiteral("字体颜色")), QStringLiteral("<missing>"));

        ClockWindow again; // read back at the next start
        QCOMPARE(again.clock()->hourColor(), QColor(0x12, 0x34, 0x56));
        QCOMPARE(again.clock()->brush().color(), QColor(Qt::blue));
    }

    // Each toggle flips both the live state and the stored "0"/"1" value.
    void stayOnTopShortcutAndLogon()
    {
        ClockWindow w;
        w.actions().stayOnTop->trigger();
        QVERIFY(!w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(readSetting(QStringLiteral("窗口始终停留在最上面")), QStringLiteral("0"));
        w.actions().stayOnTop->trigger();
        QVERIFY(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(readSetting(QStringLiteral("窗口始终停留在最上面")), QStringLiteral("1"));

        w.actions().startAtLogon->trigger();
        QCOMPARE(readSetting(QStringLiteral("StartUp")), QStringLiteral("1"));
        QVERIFY(QFileInfo::exists(DesktopIntegration::autostartFile()));
        w.actions().startAtLogon->trigger();
        QCOMPARE(readSetting(QStringLiteral("StartUp")), QStringLiteral("0"));
        QVERIFY(!QFileInfo::exists(DesktopIntegration::autostartFile())); // unticked: the entry goes

        // An existing launcher is left untouched.
        QFile f(DesktopIntegration::shortcutFile());
        // A launcher that already exists, here holding "mine", must survive the shortcut being
        // switched off and then on again.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("mine");
        f.close();
        w.actions().desktopShortcut->trigger(); // off
        QCOMPARE(readSetting(QStringLiteral("shortcut")), QStringLiteral("0"));
        w.actions().desktopShortcut->trigger(); // on
        QCOMPARE(readSetting(QStringLiteral("shortcut")), QStringLiteral("1"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("mine"));
    }

    // The desktop's start-up settings switch the entry off: the next start
    // leaves it so and shows the item unticked.
    void autostartSwitchedOffByTheDesktopStaysOff()
    {
        writeSettings({{QStringLiteral("StartUp"), QStringLiteral("1")}});
        // writeAutostart returns an empty string when it succeeds. The entry deliberately points
        // at an old program path.
        QVERIFY(DesktopIntegration::writeAutostart(QStringLiteral("/old/place/qvdesktop")).isEmpty());
        {
            // The inner block destroys this window before the entry is read back, so the entry the
            // window rewrote to point at this program is on disk.
            ClockWindow moved; // an enabled entry follows the program
            QVERIFY(moved.actions().startAtLogon->isChecked());
        }
        QFile f(DesktopIntegration::autostartFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray entry = f.readAll();
        f.close();
        QVERIFY(!entry.contains("/old/place/"));
        QVERIFY(entry.contains(QCoreApplication::applicationFilePath().toUtf8()));
        // Hidden=true is how freedesktop autostart entries are switched off. The next window must
        // read the entry as unticked and leave the file byte for byte as it is.
        entry += "Hidden=true\n";
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(entry);
        f.close();
        ClockWindow w;
        QVERIFY(!w.actions().startAtLogon->isChecked());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), entry);
    }

    void pictureDialogOffersWhatCanBeRead()
    {
        const QString filter = ClockWindow::pictureFilter();
        const QList<QByteArray> readable = QImageReader::supportedImageFormats();
        static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
        QStringList offered;
        // Collects each "*.ext" pattern from the first filter entry only, the text before ";;".
        for (const QRegularExpressionMatch& m :
             pattern.globalMatch(filter.section(QStringLiteral(";;"), 0, 0)))
            offered << m.captured(1);
        // Every offered extension must be one QImageReader can actually read.
        for (const QString& ext : offered)
            QVERIFY2(readable.contains(ext.toLatin1()), qPrintable(ext));
        // With the image plugins of the set-up, the common formats are all there.
        for (const char* ext : {"bmp", "jpg", "gif", "png", "tif", "webp"})
            QVERIFY2(offered.contains(QLatin1String(ext)), ext);
    }

    void homePositionIsOnTheWorkArea_data()
    {
        QTest::addColumn<QRect>("workArea");
        QTest::addColumn<QPoint>("expected");
        // The home position is the work area's right edge minus the window width, and 15 pixels
        // below its top. For the third row, 1280 + 1920 − 137 gives x = 3063, with y = 0 + 15.
        QTest::newRow("whole screen") << QRect(0, 0, 1024, 768) << QPoint(1024 - 137, 15);
        QTest::newRow("top panel") << QRect(0, 28, 1920, 1052) << QPoint(1920 - 137, 43);
        QTest::newRow("primary right of another") << QRect(1280, 0, 1920, 1040) << QPoint(3200 - 137, 15);
    }
    void homePositionIsOnTheWorkArea()
    {
        QFETCH(QRect, workArea);
        QFETCH(QPoint, expected);
        QCOMPARE(ClockWindow::homePosition(workArea, QSize(137, 137)), expected);
    }

    void trayIconCarriesTheProgramIconAndMenu()
    {
        ClockWindow w;
        // The hook is replaced by a no-op, so anything runStartupStep calls through it does
        // nothing in the test.
        w.openWorkLogEditor = [] {};
        w.runStartupStep();
        // Also without a tray at start: it appears when one does.
        QVERIFY(w.trayIcon());
        QVERIFY(!w.trayIcon()->icon().isNull());
        QVERIFY(!w.windowIcon().isNull());
        QCOMPARE(w.trayIcon()->contextMenu(), w.menu());
    }

    // Qt's own buttons and pickers speak Chinese once its translations are loaded.
    void qtTextsAreChinese()
    {
        // Loading must report success before Qt's own widgets can be checked for Chinese texts.
        QVERIFY(DesktopSession::loadQtChineseTranslations());
        QMessageBox box(QMessageBox::Question, QStringLiteral("提示"), QStringLiteral("?"),
                        QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
        auto text = [&](QMessageBox::StandardButton b) {
            // Strips a trailing "(&X)" mnemonic or a lone "&", so that "确定(&O)" compares as "确定".
            static const QRegularExpression mnemonic(QStringLiteral("\\(&.\\)|&"));
            return box.button(b)->text().remove(mnemonic);
        };
        QCOMPARE(text(QMessageBox::Ok), QStringLiteral("确定"));
        QCOMPARE(text(QMessageBox::Cancel), QStringLiteral("取消"));
        QCOMPARE(text(QMessageBox::Yes), QStringLiteral("是"));
        QCOMPARE(text(QMessageBox::No), QStringLiteral("否"));
        QColorDialog colours;
        QCOMPARE(colours.windowTitle(), QStringLiteral("选择颜色"));
        QFontDialog fonts;
        QCOMPARE(fonts.windowTitle(), QStringLiteral("选择字体"));
    }

    // Every line of the about window fits whole, and nothing looks like a link.
    void aboutWindowShowsWholeLinesAndNoDeadLink()
    {
        AboutDialog about;
        about.show();
        // Waiting for exposure lets layouts settle, so contentsRect gives the width the user
        // actually sees.
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        for (QLabel* label : about.findChildren<QLabel*>()) {
            QVERIFY(!label->text().contains(QStringLiteral("<a")));
            for (const QString& line : label->text().split(QLatin1Char('\n')))
                QVERIFY2(label->fontMetrics().horizontalAdvance(line) <= label->contentsRect().width(),
                         qPrintable(line));
        }
    }

    void transparencyPreviewAndUndo()
    {
        writeSettings({{QStringLiteral("tmd"), QStringLiteral("50")}});
        ClockWindow w;
        QCOMPARE(alpha(w), 128);
        int previewed = -1;
        // The lambda stands in for the dialog's modal run, and its return value is taken as the
        // dialog's result.
        auto runner = std::make_unique<ModalRunner::Scoped>([&](QDialog& dlg) {
            auto& t = static_cast<TransparencyDialog&>(dlg);
            t.onShown();
            // QCOMPARE returns void on failure, so inside a lambda that returns int it must sit in
            // its own void lambda.
            [&] { QCOMPARE(t.slider()->value(), 50); }();
            t.slider()->setValue(80);
            // Read while the dialog is still open, so it captures the live preview: 80 gives 51.
            previewed = alpha(w);
            // Exiting must undo the preview, back to 128, and leave tmd at 50.
            t.exitButton()->click(); // "退出"
            return 0;
        });
        w.actions().transparency->trigger();
        QCOMPARE(previewed, 51);
        QCOMPARE(alpha(w), 128);
        QCOMPARE(readSetting(QStringLiteral("tmd")), QStringLiteral("50"));

        // The first runner is destroyed before the second is made, so two are never alive at once.
        runner.reset();
        runner = std::make_unique<ModalRunner::Scoped>([&](QDialog& dlg) {
            auto& t = static_cast<TransparencyDialog&>(dlg);
            t.onShown();
            t.slider()->setValue(20);
            t.okButton()->click(); // "确定"
            return 1;
        });
        w.actions().transparency->trigger();
        QCOMPARE(readSetting(QStringLiteral("tmd")), QStringLiteral("20"));
        // Accepting 20 stores it and applies 255 × 0.8 = 204.
        QCOMPARE(alpha(w), 204);
    }

    void restoreDefaults()
    {
        writeSettings({{QStringLiteral("tmd"), QStringLiteral("30")}});
        ScriptedDialogs d;
        ClockWindow w;
        QSignalSpy closed(&w, &ClockWindow::closed);
        w.show();
        // A cancelled confirmation must keep the file and the window.
        d.setNextAnswer(Dialogs::Cancel);
        w.actions().restoreDefaults->trigger();
        QVERIFY(QFileInfo::exists(AppearanceSettings::fileName()));
        QCOMPARE(closed.count(), 0);
        d.clearMessages();
        w.actions().restoreDefaults->trigger();
        // The second time, the question is confirmed: the file is removed, no backup is made on
        // close, and the window announces that it closed.
        QCOMPARE(d.messageTexts(), (QStringList{QStringLiteral("确实恢复缺省设置?"),
                                                QStringLiteral("重新启动程序后生效，退出程序!")}));
        QVERIFY(!QFileInfo::exists(AppearanceSettings::fileName()));
        QVERIFY(!w.backupOnClose());
        QCOMPARE(closed.count(), 1);
        ClockWindow next;
        // The next start uses the default opacity of 255, not the 178 that tmd 30 would give.
        QCOMPARE(alpha(next), 255);
    }

    void backgroundPictures()
    {
        const QString dir = programHome();
        // A PNG whose extension is in capitals, transparent on the left half.
        QImage png(40, 40, QImage::Format_ARGB32);
        png.fill(Qt::transparent);
        QPainter(&png).fillRect(20, 0, 20, 40, Qt::blue);
        QVERIFY(png.save(dir + QStringLiteral("face.PNG"), "PNG"));
        // A file with a .jpg name but no image data, used for the load-failure path.
        QFile junk(dir + QStringLiteral("junk.jpg"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("this is not a picture");
        junk.close();

        ScriptedDialogs d;
        ClockWindow w;
        // Before any picture is chosen, onShown must give the clock the built-in picture without a
        // message.
        w.onShown(); // the built-in picture goes to the clock
        QVERIFY(w.clock()->pictureAssigned());
        QVERIFY(d.messages().empty());

        d.setNextFileName(dir + QStringLiteral("face.PNG"));
        w.actions().backgroundPicture->trigger();
        QVERIFY(d.messages().empty());
        QCOMPARE(w.clock()->picture().pixelColor(5, 20), QColor(Qt::white)); // transparent shows white
        QCOMPARE(w.clock()->picture().pixelColor(30, 20), QColor(Qt::blue));
        QCOMPARE(readSetting(QStringLiteral("image")), dir + QStringLiteral("face.PNG"));
        QVERIFY(w.clock()->isTicking());

        d.setNextFileName(dir + QStringLiteral("junk.jpg"));
        w.actions().backgroundPicture->trigger();
        // A file that fails to load is reported as a warning.
        QCOMPARE(d.messageTexts(), QStringList{QStringLiteral("调用背景图片失败!")});
        QCOMPARE(d.messages()[0].caption, QStringLiteral("警告"));

        // At the next start the picture is gone: the built-in one is used.
        writeSettings({{QStringLiteral("image"), dir + QStringLiteral("gone.png")}});
        d.clearMessages();
        ClockWindow next;
        next.onShown();
        QCOMPARE(d.messageTexts(), QStringList{QStringLiteral("背景图片不存在,使用默认图片!")});
        QVERIFY(next.clock()->pictureAssigned());
    }

    void dateHintFollowsTheDay()
    {
        // Ten seconds before midnight on a day the hint shows as the first day of the lunar year.
        TimeSource::Fixed clock(QDateTime(QDate(2023, 1, 22), QTime(23, 59, 50)));
        ClockWindow w;
        w.updateDateHint();
        QCOMPARE(w.pictureLabel()->toolTip(), QStringLiteral("2023-01-22 星期日\n阴历:2023年正月初一"));
        clock.advanceSeconds(20); // past midnight: rebuilt only on the next mouse movement
        QVERIFY(w.pictureLabel()->toolTip().startsWith(QStringLiteral("2023-01-22")));
        // A mouse move sent to the picture label is what rebuilds the hint. After 20 seconds it
        // shows the next day, 2023-01-23.
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(w.pictureLabel(), &move);
        QCOMPARE(w.pictureLabel()->toolTip(), QStringLiteral("2023-01-23 星期一\n阴历:2023年正月初二"));
    }

    void loginLock()
    {
        ScriptedDialogs d;
        ClockWindow w;
        // These actions must be disabled until a login succeeds and again after logout.
        const QList<QAction*> locked = {w.actions().alarms,        w.actions().startupReminders,
                                        w.actions().bookmarks,     w.actions().notebook,
                                        w.actions().phoneBook,     w.actions().logout,
                                        w.actions().changePassword};
        // "Locked" means every listed action is off, the login action is on and no user is logged
        // in.
        auto lockedState = [&] {
            for (QAction* a : locked)
                if (a->isEnabled())
                    return false;
            return w.actions().login->isEnabled() && !w.isLoggedIn();
        };
        QVERIFY(lockedState());
        // Stores the hash of "pw" as the login password, so the dialog has something to check
        // typed text against.
        data->local.exec(QStringLiteral("insert into reg_pswd (password) values (?)"),
                         {LoginPassword::hash(QStringLiteral("pw"))});
        QString typed;
        // typed is captured by reference, so each trigger of the login action types whatever the
        // test set last.
        ModalRunner::Scoped runner([&](QDialog& dlg) {
            auto& login = static_cast<LoginDialog&>(dlg);
            login.prepareForShow();
            login.passwordEdit()->setText(typed);
            login.attemptLogin();
            if (login.result() == 0)
                login.giveUp(); // give up
            return login.result();
        });
        typed = QStringLiteral("wrong");
        w.actions().login->trigger();
        QVERIFY(lockedState()); // a failed login leaves everything locked
        typed = QStringLiteral("pw");
        w.actions().login->trigger();
        QVERIFY(w.isLoggedIn());
        for (QAction* a : locked)
            QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
        QVERIFY(!w.actions().login->isEnabled());
        // A successful login keeps the plain password that was typed.
        QCOMPARE(dm->loginPassword, QStringLiteral("pw"));
        w.actions().logout->trigger();
        QVERIFY(lockedState());
        QVERIFY(w.actions().workLog->isVisible()); // the work-log items are not locked
    }
};

// With QtWidgets, QTEST_MAIN creates the QApplication that the windows and dialogs need.
QTEST_MAIN(TestAppearance)
#include "test_appearance.moc"
