/*
 * Reads and writes the system parameters, which live in two places: most in the single row of the
 * local parameter table, and the encryption choice in the program settings file. ensure creates
 * the row with defaults when the table is empty, then reads the first row into a SystemConfig.
 * save writes a SystemConfig back, scrambling the password, and then stores the encryption choice.
 * kindName and kindFromName map the server kind to the text kept in the row and back.
 */
#include "SystemConfigStore.h"

#include "DataModule.h"
#include "IniFile.h"
#include "Query.h"
#include "Scramble.h"
#include "Tables.h"
#include "UserError.h"

namespace {
// The team server's "加密连接" choice: program settings file, section
// "database", one of RemoteConnection::encryptionName's words.
constexpr auto EncryptionKey = "remoteEncryption";

// A missing or unrecognised word reads as Prefer, the same choice a new SystemConfig starts with.
RemoteConnection::Encryption storedEncryption()
{
    const IniFile ini(DataModule::settingsFileName());
    return RemoteConnection::encryptionFromName(
               ini.readString(DataModule::settingsSection(), QLatin1String(EncryptionKey)))
        .value_or(RemoteConnection::Encryption::Prefer);
}

void storeEncryption(RemoteConnection::Encryption e)
{
    IniFile ini(DataModule::settingsFileName());
    ini.writeString(DataModule::settingsSection(), QLatin1String(EncryptionKey),
                    RemoteConnection::encryptionName(e));
    // A failed save throws, but the table row that save posted just before stays written.
    if (!ini.save())
        throw UserError(QStringLiteral("无法写入设置文件 ") + ini.path());
}
} // namespace

SystemConfig SystemConfigStore::ensure(QString* warning)
{
    namespace T = SystemConfigTable;
    Query q(m_db);
    q.openTable(storedName(T::Name));
    // Only the user flag and days are given here, the two values ensure promises for a new row.
    if (q.isEmpty()) {
        q.append();
        q.setValue(storedName(T::UserFlag), QString::fromLatin1(SystemConfig::DefaultUserFlag));
        q.setValue(storedName(T::Days), 1);
        q.post();
    }
    // Only the first row is read, even if the table holds more.
    q.first();
    SystemConfig c;
    c.days = int(q.field(storedName(T::Days)).asInt());
    c.autoSync = q.field(storedName(T::AutoSync)).asBool();
    const QString stored = q.field(storedName(T::Password)).asString();
    // An empty stored password skips unscrambling and stays empty.
    if (!stored.isEmpty()) {
        try {
            c.password = unscrambleText(stored);
        } catch (const UserError& e) {
            // The failure is swallowed even when no warning is asked for; the password then stays
            // empty and reading goes on.
            if (warning)
                *warning = QStringLiteral("远程数据库密码无法读取,按空密码处理\r") + e.message();
        }
    }
    c.department = q.field(storedName(T::Department)).asString();
    c.group = q.field(storedName(T::Group)).asString();
    c.userFlag = q.field(storedName(T::UserFlag)).asString();
    c.user = q.field(storedName(T::User)).asString();
    c.database = q.field(storedName(T::Database)).asString();
    c.server = q.field(storedName(T::Server)).asString();
    // A kind name that is neither known word falls back to SqlServer instead of stopping the read.
    c.kind = kindFromName(q.field(storedName(T::ServerKind)).asString())
                 .value_or(RemoteConnection::ServerKind::SqlServer);
    c.port = int(q.field(storedName(T::Port)).asInt());
    c.encryption = storedEncryption();
    return c;
}

void SystemConfigStore::save(const SystemConfig& c)
{
    namespace T = SystemConfigTable;
    Query q(m_db);
    q.openTable(storedName(T::Name));
    // Otherwise the row the query stands on after openTable is edited.
    if (q.isEmpty())
        q.append();
    else
        q.edit();
    q.setValue(storedName(T::UserFlag), c.userFlag);
    q.setValue(storedName(T::Department), c.department);
    q.setValue(storedName(T::Group), c.group);
    q.setValue(storedName(T::Server), c.server);
    q.setValue(storedName(T::Database), c.database);
    q.setValue(storedName(T::User), c.user);
    q.setValue(storedName(T::Password), scrambleText(c.password));
    // Days are clamped to 0–999: -3 is stored as 0 and 1500 as 999.
    q.setValue(storedName(T::Days), qBound(0, c.days, 999));
    q.setValue(storedName(T::AutoSync), c.autoSync ? 1 : 0);
    q.setValue(storedName(T::ServerKind), kindName(c.kind));
    // A port of 0 or below is stored as NULL, which stands for the kind's default port.
    q.setValue(storedName(T::Port), c.port > 0 ? QVariant(c.port) : QVariant());
    q.post();
    // This is written after the row is posted, so a settings-file failure leaves the row already
    // saved.
    storeEncryption(c.encryption);
}

QString SystemConfigStore::kindName(RemoteConnection::ServerKind kind)
{
    // Any kind other than PostgreSql is stored under the SqlServer name.
    return storedName(kind == RemoteConnection::ServerKind::PostgreSql ? SystemConfigTable::PostgreSqlKind
                                                                       : SystemConfigTable::SqlServerKind);
}

std::optional<RemoteConnection::ServerKind> SystemConfigStore::kindFromName(const QString& name)
{
    // The name is trimmed and lowercased, so case and surrounding spaces do not matter; an empty
    // name counts as SqlServer.
    const QString n = name.trimmed().toLower();
    if (n.isEmpty() || n == QLatin1String(SystemConfigTable::SqlServerKind))
        return RemoteConnection::ServerKind::SqlServer;
    if (n == QLatin1String(SystemConfigTable::PostgreSqlKind))
        return RemoteConnection::ServerKind::PostgreSql;
    return std::nullopt;
}
