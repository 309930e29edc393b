#include "AppearanceSettings.h"

#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {
const QString Section = QStringLiteral("myclock");
}

QString AppearanceSettings::fileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Quillmesa.ini");
}

QString AppearanceSettings::defaultBackupPath()
{
    return QDir::homePath() + QLatin1Char('/');
}

QString AppearanceSettings::colorText(const QColor& c)
{
    return QString::number(c.red() + c.green() * 256 + c.blue() * 65536);
}

std::optional<QColor> AppearanceSettings::colorFromText(const QString& text, bool* bad)
{
    if (bad)
        *bad = false;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (!ok || v < 0 || v > 0xFFFFFF) {
        if (bad)
            *bad = true;
        return std::nullopt;
    }
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

int AppearanceSettings::alphaFromTmd(int tmd)
{
    // (100 - tmd) / 100 x 255 in whole numbers, so that halves are exact and go to the even neighbour.
    const int n = (100 - tmd) * 255;
    const int q = n / 100;
    const int r = n % 100;
    return q + ((r > 50 || (r == 50 && q % 2 == 1)) ? 1 : 0);
}

AppearanceSettings::Values AppearanceSettings::read()
{
    IniFile ini(fileName());
    Values v;
    auto color = [&](const QString& key, std::optional<QColor>& out) {
        bool bad = false;
        out = colorFromText(ini.readString(Section, key), &bad);
        if (bad)
            v.ignoredKeys << key;
    };
    v.shortcut = ini.readString(Section, QStringLiteral("shortcut"), QStringLiteral("1")) == QLatin1String("1");
    v.startUp = ini.readString(Section, QStringLiteral("StartUp"), QStringLiteral("0")) == QLatin1String("1");
    v.image = ini.readString(Section, QStringLiteral("image"));
    color(QStringLiteral("时针颜色"), v.hourColor);
    color(QStringLiteral("分针颜色"), v.minuteColor);
    color(QStringLiteral("秒针颜色"), v.secondColor);
    color(QStringLiteral("表盘刻度颜色"), v.markColor);
    v.stayOnTop = ini.readString(Section, QStringLiteral("窗口始终停留在最上面"), QStringLiteral("1")) ==
                  QLatin1String("1");
    color(QStringLiteral("表盘刻度边框颜色"), v.markOutlineColor);
    color(QStringLiteral("字体颜色"), v.fontColor);
    v.tmd = qBound(0, ini.readInteger(Section, QStringLiteral("tmd"), 0), 80);
    v.backupPath = ini.readString(Section, QStringLiteral("buckup"), defaultBackupPath());
    return v;
}

int AppearanceSettings::readTmd()
{
    IniFile ini(fileName());
    return qBound(0, ini.readInteger(Section, QStringLiteral("tmd"), 0), 80);
}

void AppearanceSettings::writeString(const QString& key, const QString& value)
{
    IniFile ini(fileName());
    ini.writeString(Section, key, value);
}

void AppearanceSettings::writeColor(const QString& key, const QColor& c)
{
    writeString(key, colorText(c));
}

bool AppearanceSettings::deleteFile()
{
    QFile::remove(fileName());
    return !QFile::exists(fileName());
}
