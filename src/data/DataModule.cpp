#include "DataModule.h"

#include "IniFile.h"
#include "ProgramHome.h"
#include "Schema.h"
#include "Scramble.h"
#include "UserError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

DataModule* dm = nullptr;

LocalDb& programDatabase()
{
    if (!dm || !dm->local.isOpen())
        throw UserError(QStringLiteral("数据库未连接!"));
    return dm->local;
}

namespace {
// The program settings file's stored names.
const QString Section = QStringLiteral("database");
const QString DatabaseNameKey = QStringLiteral("databaseName");
const QString PasswordKey = QStringLiteral("Password");
} // namespace

DataModule::DataModule()
{
    local.close();
}

DataModule::~DataModule()
{
    local.close();
}

QString DataModule::settingsFileName()
{
    return programHome() + QStringLiteral("Quillmesa.ini");
}

QString DataModule::settingsSection()
{
    return Section;
}

QString DataModule::passwordKey()
{
    return PasswordKey;
}

QString DataModule::pendingKeyChangeFile(const QString& databaseFile)
{
    return databaseFile + QStringLiteral(".rekey");
}

namespace {
bool opensWith(const QString& file, const QString& key)
{
    try {
        LocalDb probe;
        probe.open(file, key, LocalDb::OpenMode::ExistingReadWrite);
        return true;
    } catch (const UserError&) {
        return false;
    }
}

// The engine's rollback journal beside a database file.
QString journalOf(const QString& file)
{
    return file + QStringLiteral("-journal");
}

void removeWithJournal(const QString& file)
{
    QFile::remove(file);
    QFile::remove(journalOf(file));
}

// A key change writes the re-encrypted copy first, then the settings file,
// then renames the copy over the database. Whichever step an interruption
// stopped at, the file that opens with the settings file's key is kept.
void finishPendingKeyChange(const QString& database, const QString& key)
{
    const QString pending = DataModule::pendingKeyChangeFile(database);
    if (!QFileInfo::exists(pending))
        return;
    if (opensWith(database, key)) {
        removeWithJournal(pending); // the settings file still has the old key: the change never happened
        return;
    }
    if (opensWith(pending, key)) {
        // A journal beside the old file must not be applied to the new one.
        QFile::remove(journalOf(database));
        ::rename(QFile::encodeName(pending).constData(), QFile::encodeName(database).constData());
    }
}
} // namespace

void DataModule::restrictHomeAccess(const QString& databaseFile)
{
    constexpr QFile::Permissions FileMode = QFile::ReadOwner | QFile::WriteOwner;
    const QString home = programHome();
    // A portable home is the program's own folder, which others may need to
    // run it from: there only the files are made private.
    const bool portable =
        QCoreApplication::instance() &&
        QDir(home).canonicalPath() == QDir(QCoreApplication::applicationDirPath()).canonicalPath();
    if (QFileInfo::exists(home) && !portable)
        QFile::setPermissions(home, FileMode | QFile::ExeOwner);
    QStringList files{settingsFileName()};
    if (!databaseFile.isEmpty()) {
        // SQLite gives its journals the database file's mode.
        files << databaseFile << databaseFile + QStringLiteral("-wal")
              << databaseFile + QStringLiteral("-shm") << databaseFile + QStringLiteral("-journal")
              << pendingKeyChangeFile(databaseFile);
    }
    for (const QString& f : files)
        if (QFileInfo::exists(f))
            QFile::setPermissions(f, FileMode);
}

QString DataModule::databaseFile() const
{
    return databaseName.isEmpty() ? QString() : programHome() + databaseName;
}

void DataModule::readSettings()
{
    QString raw;
    {
        IniFile ini(settingsFileName());
        databaseName = ini.readString(Section, DatabaseNameKey).trimmed();
        raw = ini.readString(Section, PasswordKey).trimmed();
    }
    local.close();
    try {
        databasePassword = unscrambleIniPassword(raw);
    } catch (const UserError&) {
        databasePassword.clear();
    }
    m_connectPassword = databasePassword;
}

void DataModule::connect()
{
    disconnect();
    readSettings();
    // The database name is a file in the program home, never a path elsewhere.
    if (databaseName.isEmpty() || databaseName.contains(QLatin1Char('/')) ||
        databaseName == QLatin1String("..") || databaseName == QLatin1String("."))
        throw UserError(QStringLiteral("unable to open database file"));
    restrictHomeAccess(databaseFile());
    finishPendingKeyChange(databaseFile(), m_connectPassword);
    // An empty file (a copy that failed) would be laid out as a new, empty
    // database: report it and leave it for the user to restore.
    const QFileInfo file(databaseFile());
    if (file.exists() && file.size() == 0)
        throw UserError(QStringLiteral("数据库文件是空文件(0 字节),可能是复制失败,请恢复备份:") +
                        file.filePath());
    local.open(databaseFile(), m_connectPassword, LocalDb::OpenMode::ExistingReadWrite);
    try {
        Schema::migrate(local);
    } catch (...) {
        local.close();
        throw;
    }
}

void DataModule::disconnect()
{
    local.close();
}

bool DataModule::ensureFirstRun()
{
    const QString settings = settingsFileName();
    if (QFileInfo::exists(settings))
        return false;
    const QString name = QStringLiteral("Quillmesa.db");
    QDir().mkpath(programHome());
    restrictHomeAccess(QString());
    const QString file = programHome() + name;
    if (!QFileInfo::exists(file)) {
        // Build the new database beside its final name and move it into place
        // only when complete, so an interrupted first start leaves no half file.
        const QString part = file + QStringLiteral(".part");
        QFile::remove(part);
        {
            LocalDb fresh;
            fresh.open(part, QString(), LocalDb::OpenMode::CreateIfMissing);
            Schema::create(fresh);
        }
        if (!QFile::rename(part, file)) {
            QFile::remove(part);
            throw UserError(QStringLiteral("数据库文件创建失败:") + file);
        }
    }
    IniFile ini(settings);
    ini.writeString(Section, DatabaseNameKey, name);
    ini.writeString(Section, PasswordKey, QString());
    if (!ini.save())
        throw UserError(QStringLiteral("设置文件写入失败:") + settings);
    restrictHomeAccess(file);
    return true;
}
