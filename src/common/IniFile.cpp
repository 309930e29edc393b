/*
 * Wraps a SimpleIni document kept in UTF-8. The constructor loads the whole file into it. Reads go
 * through readString, and the integer and boolean readers parse its text. Each of the three
 * writers marks the object dirty. save serialises the document and replaces the file through
 * QSaveFile. The destructor calls save only while unsaved changes remain, so use for reading alone
 * never rewrites the file.
 */
#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#define SI_CONVERT_ICU
#include <SimpleIni.h>

#include <list>

struct IniFile::Impl
{
    // With multi-key off, setting an existing key replaces its value rather than adding a second
    // entry.
    CSimpleIniA ini{true /* UTF-8 */, false /* no multi-key */, false /* no multi-line */};
};

namespace {
QByteArray u8(const QString& s)
{
    return s.toUtf8();
}
} // namespace

IniFile::IniFile(const QString& path) : d(std::make_unique<Impl>()), m_path(path)
{
    QFile f(path);
    // A file that cannot be opened, or one that fails to parse, leaves m_loaded false; the
    // document then starts empty.
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray data = f.readAll();
        m_loaded = d->ini.LoadData(data.constData(), size_t(data.size())) >= 0;
    }
}

IniFile::~IniFile()
{
    // A failed save is not reported here; call save() directly to learn the result.
    if (m_dirty)
        save();
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    const char* v = d->ini.GetValue(u8(section).constData(), u8(key).constData(), nullptr);
    // A null pointer means the key is absent; a value stored as empty text is still returned
    // instead of def.
    return v ? QString::fromUtf8(v) : def;
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const
{
    bool ok = false;
    // Example: " 42 " gives 42, while "4.2", an empty value or a missing key fail toInt and give
    // def.
    const int v = readString(section, key).trimmed().toInt(&ok);
    return ok ? v : def;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const
{
    const QString v = readString(section, key).trimmed().toLower();
    if (v == QLatin1String("1") || v == QLatin1String("true"))
        return true;
    if (v == QLatin1String("0") || v == QLatin1String("false"))
        return false;
    return def;
}

bool IniFile::hasKey(const QString& section, const QString& key) const
{
    return d->ini.GetValue(u8(section).constData(), u8(key).constData(), nullptr) != nullptr;
}

QStringList IniFile::keys(const QString& section) const
{
    CSimpleIniA::TNamesDepend names;
    d->ini.GetAllKeys(u8(section).constData(), names);
    // Sorting by load order returns the keys in the order they appear in the file.
    names.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList out;
    for (const auto& n : names)
        out << QString::fromUtf8(n.pItem);
    return out;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    d->ini.SetValue(u8(section).constData(), u8(key).constData(), u8(value).constData());
    m_dirty = true;
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::save()
{
    std::string out;
    // The document is serialised first, so a failure here leaves the file and the dirty flag
    // untouched.
    if (d->ini.Save(out, false /* no BOM */) < 0)
        return false;
    const QFileInfo info(m_path);
    QDir().mkpath(info.absolutePath());
    // Write a new file and rename it over the old one, so a crash never leaves
    // a half-written settings file behind.
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(out.data(), qint64(out.size()));
    // Until commit the old file stays intact; a failed commit keeps m_dirty set, so the destructor
    // tries again.
    if (!f.commit())
        return false;
    m_dirty = false;
    return true;
}
