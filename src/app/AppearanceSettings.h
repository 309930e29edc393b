#pragma once

#include <QColor>
#include <QString>
#include <optional>

// The appearance settings of the clock window: section "myclock" of
// ~/.config/Quillmesa.ini, one file per user, separate from the program
// settings file. Every choice is written at the moment it is made; restoring
// the defaults deletes exactly this file.
class AppearanceSettings
{
public:
    struct Values
    {
        bool shortcut = true;                                      // "shortcut"
        bool startUp = false;                                      // "StartUp"
        QString image;                                             // "image"
        std::optional<QColor> hourColor, minuteColor, secondColor; // "时针颜色" ...
        std::optional<QColor> markColor;                           // "表盘刻度颜色"
        bool stayOnTop = true;                                     // "窗口始终停留在最上面"
        std::optional<QColor> markOutlineColor;                    // "表盘刻度边框颜色"
        std::optional<QColor> fontColor;                           // "字体颜色"
        int tmd = 0;                                               // transparency 0..80
        QString backupPath;                                        // "buckup"
        QStringList ignoredKeys;                                   // colour keys that held no whole number
    };

    static QString fileName();
    // Reads every key in the program's order; a missing file gives the defaults.
    static Values read();

    enum class Colour { Hour, Minute, Second, MarkFill, MarkOutline, Numeral };
    static void writeColour(Colour which, const QColor& c);
    static void writeShortcut(bool on);
    static void writeStartAtLogon(bool on);
    static void writeStayOnTop(bool on);
    static void writeImage(const QString& file);
    static void writeTransparency(int tmd);
    static void writeBackupPath(const QString& path);
    static int readTmd();
    // Deletes the file; true when it is gone.
    static bool deleteFile();

private:
    static void writeString(const QString& key, const QString& value);

public:
    // Colours are stored as the decimal number red + green*256 + blue*65536.
    static QString colorText(const QColor& c);
    static std::optional<QColor> colorFromText(const QString& text, bool* bad = nullptr);
    // Transparency 0..80 to the window's alpha, rounded half to even: 0 -> 255, 50 -> 128, 80 -> 51.
    static int alphaFromTmd(int tmd);
    static QString defaultBackupPath();
};
