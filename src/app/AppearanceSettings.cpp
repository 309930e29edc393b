/*
 * Reads and writes the keys of one INI section through IniFile. Each write opens the file and
 * writes a single key, so each setting is stored as soon as it changes. Colours are stored as
 * decimal numbers that colorText builds and colorFromText parses. read gathers every key into
 * Values, applies the defaults and collects colour keys whose text is not a valid number.
 */
#include "AppearanceSettings.h"

#include "AppearanceFile.h"
#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {
// The stored names of the appearance settings (Chinese keys and the spelling
// "buckup" as users' files have them).
const QString Section = QString::fromLatin1(AppearanceFile::Section);
const QString ShortcutKey = QStringLiteral("shortcut");
const QString StartAtLogonKey = QStringLiteral("StartUp");
const QString ImageKey = QStringLiteral("image");
const QString HourColourKey = QStringLiteral("时针颜色");
const QString MinuteColourKey = QStringLiteral("分针颜色");
const QString SecondColourKey = QStringLiteral("秒针颜色");
const QString MarkFillColourKey = QStringLiteral("表盘刻度颜色");
const QString StayOnTopKey = QStringLiteral("窗口始终停留在最上面");
const QString MarkOutlineColourKey = QStringLiteral("表盘刻度边框颜色");
const QString NumeralColourKey = QStringLiteral("字体颜色");
const QString TransparencyKey = QStringLiteral("tmd");
const QString BackupPathKey = QString::fromLatin1(AppearanceFile::BackupPathKey);

// Maps each colour to its stored key. The empty result is reached only for a value outside the
// enum.
QString keyOf(AppearanceSettings::Colour which)
{
    switch (which) {
    case AppearanceSettings::Colour::Hour:
        return HourColourKey;
    case AppearanceSettings::Colour::Minute:
        return MinuteColourKey;
    case AppearanceSettings::Colour::Second:
        return SecondColourKey;
    case AppearanceSettings::Colour::MarkFill:
        return MarkFillColourKey;
    case AppearanceSettings::Colour::MarkOutline:
        return MarkOutlineColourKey;
    case AppearanceSettings::Colour::Numeral:
        return NumeralColourKey;
    }
    return {};
}

QString flagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}
} // namespace

QString AppearanceSettings::fileName()
{
    return AppearanceFile::fileName();
}

QString AppearanceSettings::defaultBackupPath()
{
    return AppearanceFile::defaultBackupPath();
}

QString AppearanceSettings::colorText(const QColor& c)
{
    // For example, red 255, green 128, blue 0 is stored as 255 + 128 × 256 = 33023.
    return QString::number(c.red() + c.green() * 256 + c.blue() * 65536);
}

std::optional<QColor> AppearanceSettings::colorFromText(const QString& text, bool* bad)
{
    if (bad)
        *bad = false;
    const QString t = text.trimmed();
    // Empty text gives no colour without setting `bad`, so a missing key is not reported as
    // ignored.
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    // Text that is not a whole number, or that lies outside 0..0xFFFFFF, sets `bad`.
    if (!ok || v < 0 || v > 0xFFFFFF) {
        if (bad)
            *bad = true;
        return std::nullopt;
    }
    // Reverses colorText: 33023 gives red 33023 & 0xFF = 255, green (33023 >> 8) & 0xFF = 128 and
    // blue 0.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

int AppearanceSettings::alphaFromTmd(int tmd)
{
    // (100 - tmd) / 100 x 255 in whole numbers, so that halves are exact and go to the even neighbour.
    const int n = (100 - tmd) * 255;
    // Worked values: tmd 80 gives n = 5100, q = 51, r = 0, so 51. tmd 50 gives n = 12750, q = 127,
    // r = 50; q is odd, so the result is 128. tmd 30 gives n = 17850, q = 178, r = 50; q is even,
    // so the result stays 178.
    const int q = n / 100;
    const int r = n % 100;
    return q + ((r > 50 || (r == 50 && q % 2 == 1)) ? 1 : 0);
}

AppearanceSettings::Values AppearanceSettings::read()
{
    IniFile ini(fileName());
    Values v;
    // Keys whose colour text is bad are added to ignoredKeys; they still leave the colour unset.
    auto color = [&](const QString& key, std::optional<QColor>& out) {
        bool bad = false;
        out = colorFromText(ini.readString(Section, key), &bad);
        if (bad)
            v.ignoredKeys << key;
    };
    // Any stored text other than "1" counts as off. The defaults are "1" for shortcut and
    // stayOnTop and "0" for StartUp.
    v.shortcut = ini.readString(Section, ShortcutKey, QStringLiteral("1")) == QLatin1String("1");
    v.startUp = ini.readString(Section, StartAtLogonKey, QStringLiteral("0")) == QLatin1String("1");
    v.image = ini.readString(Section, ImageKey);
    color(HourColourKey, v.hourColor);
    color(MinuteColourKey, v.minuteColor);
    color(SecondColourKey, v.secondColor);
    color(MarkFillColourKey, v.markColor);
    v.stayOnTop = ini.readString(Section, StayOnTopKey, QStringLiteral("1")) == QLatin1String("1");
    color(MarkOutlineColourKey, v.markOutlineColor);
    color(NumeralColourKey, v.fontColor);
    // A stored value outside 0..80 is clamped, so 95 reads as 80. readTmd clamps the same way,
    // while writeTransparency stores the number as given.
    v.tmd = qBound(0, ini.readInteger(Section, TransparencyKey, 0), 80);
    v.backupPath = ini.readString(Section, BackupPathKey, defaultBackupPath());
    return v;
}

void AppearanceSettings::writeBackupPath(const QString& path)
{
    writeString(BackupPathKey, path);
}

int AppearanceSettings::readTmd()
{
    IniFile ini(fileName());
    return qBound(0, ini.readInteger(Section, TransparencyKey, 0), 80);
}

void AppearanceSettings::writeString(const QString& key, const QString& value)
{
    IniFile ini(fileName());
    ini.writeString(Section, key, value);
}

void AppearanceSettings::writeColour(Colour which, const QColor& c)
{
    writeString(keyOf(which), colorText(c));
}

void AppearanceSettings::writeShortcut(bool on)
{
    writeString(ShortcutKey, flagText(on));
}

void AppearanceSettings::writeStartAtLogon(bool on)
{
    writeString(StartAtLogonKey, flagText(on));
}

void AppearanceSettings::writeStayOnTop(bool on)
{
    writeString(StayOnTopKey, flagText(on));
}

void AppearanceSettings::writeImage(const QString& file)
{
    writeString(ImageKey, file);
}

void AppearanceSettings::writeTransparency(int tmd)
{
    writeString(TransparencyKey, QString::number(tmd));
}

bool AppearanceSettings::deleteFile()
{
    QFile::remove(fileName());
    // Success is judged by whether the file exists afterwards, so a file that was already missing
    // also counts as deleted.
    return !QFile::exists(fileName());
}
