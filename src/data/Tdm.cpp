/*
 * Owns the program's local connection and the settings-file entries that lead to it. Connect runs
 * Disconnect, then dbBeforeConnect to reread the file name and unscramble the stored password,
 * checks that the name is a bare file name, opens the existing file and migrates it, and closes
 * again if migration throws. EnsureFirstRun is static and needs no instance: on a first start it
 * builds the database under a temporary name and only then writes the settings file that Connect
 * later reads.
 */
#include "Tdm.h"

#include "IniFile.h"
#include "QvError.h"
#include "Schema.h"
#include "Scramble.h"
#include "qvsoft2.h"

#include <QFile>
#include <QFileInfo>

Tdm* dm = nullptr;

namespace {
const QString Section = QStringLiteral("database");
}

Tdm::Tdm()
{
    db.close();
}

Tdm::~Tdm()
{
    db.close();
}

QString Tdm::SettingsFileName()
{
    return ExeDir() + QStringLiteral("Quillmesa.ini");
}

// An empty name yields an empty path rather than the bare program home.
QString Tdm::DatabaseFile() const
{
    return DatabaseName.isEmpty() ? QString() : ExeDir() + DatabaseName;
}

void Tdm::dbBeforeConnect()
{
    QString raw;
    {
        IniFile ini(SettingsFileName());
        DatabaseName = ini.readString(Section, QStringLiteral("databaseName")).trimmed();
        raw = ini.readString(Section, QStringLiteral("Password")).trimmed();
    }
    db.close();
    try {
        // A stored value that cannot be unscrambled gives an empty password instead of an error.
        DatabasePassword = UnscrambleIniPassword(raw);
    } catch (const QvError&) {
        DatabasePassword.clear();
    }
    m_connectPassword = DatabasePassword;
}

void Tdm::Connect()
{
    Disconnect();
    dbBeforeConnect();
    // The database name is a file in the program home, never a path elsewhere.
    if (DatabaseName.isEmpty() || DatabaseName.contains(QLatin1Char('/')) || DatabaseName == QLatin1String("..") ||
        DatabaseName == QLatin1String("."))
        throw QvError(QStringLiteral("unable to open database file"));
    // ExistingReadWrite: a missing file is an error here, not a new empty database.
    db.open(DatabaseFile(), m_connectPassword, LocalDb::OpenMode::ExistingReadWrite);
    try {
        Schema::migrate(db);
    } catch (...) {
        db.close();
        throw;
    }
}

void Tdm::Disconnect()
{
    db.close();
}

bool Tdm::EnsureFirstRun()
{
    const QString settings = SettingsFileName();
    if (QFileInfo::exists(settings))
        return false;
    const QString name = QStringLiteral("Quillmesa.db");
    const QString file = ExeDir() + name;
    if (!QFileInfo::exists(file)) {
        // Build the new database beside its final name and move it into place
        // only when complete, so an interrupted first start leaves no half file.
        const QString part = file + QStringLiteral(".part");
        // Clears a leftover from an interrupted earlier start.
        QFile::remove(part);
        {
            LocalDb fresh;
            fresh.open(part, QString(), LocalDb::OpenMode::CreateIfMissing);
            Schema::create(fresh);
        }
        if (!QFile::rename(part, file)) {
            QFile::remove(part);
            throw QvError(QStringLiteral("数据库文件创建失败:") + file);
        }
    }
    IniFile ini(settings);
    ini.writeString(Section, QStringLiteral("databaseName"), name);
    ini.writeString(Section, QStringLiteral("Password"), QString());
    // The settings file is written last, so if saving fails the next start runs this again and
    // keeps the database already in place.
    if (!ini.save())
        throw QvError(QStringLiteral("设置文件写入失败:") + settings);
    return true;
}

void Tdm::ConfigureSqlServerConnection(const QString& server, const QString& database, const QString& user,
                                       const QString& password)
{
    db_sqlserver.configure({server, database, user, password});
}
