#pragma once

#include <QString>
#include <QStringList>
#include <memory>

// One INI file opened for one read or write, in the manner of the program's
// settings files: the whole file is read on opening, and changed values are
// written back when the object is released (or save() is called). Section and
// key names are kept verbatim in UTF-8 (Chinese names included) and compared
// without regard to ASCII case, as profile files are.
class IniFile
{
public:
    explicit IniFile(const QString& path);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    const QString& path() const { return m_path; }
    // True when the file existed and could be parsed (a missing file is empty, not an error).
    bool loaded() const { return m_loaded; }

    QString readString(const QString& section, const QString& key, const QString& def = QString()) const;
    // A value that is not a whole number gives def.
    int readInteger(const QString& section, const QString& key, int def) const;
    // "1"/"0" (also "true"/"false"); anything else gives def.
    bool readBool(const QString& section, const QString& key, bool def) const;
    bool hasKey(const QString& section, const QString& key) const;
    QStringList keys(const QString& section) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);

    // Writes pending changes now (the folder is created when missing); false when writing failed.
    bool save();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    QString m_path;
    bool m_loaded = false;
    bool m_dirty = false;
};
