/*
 * Drives DataModule against a temporary program home. ensureFirstRun writes the settings file and,
 * unless one is there, the database. connect then reads those settings and opens the database. The
 * tests cover the seeded content, the owner-only permissions on the home and its files, the
 * refusals that leave no file behind, and a reconnect that picks up changed settings.
 */
#include "DataModule.h"
#include "IniFile.h"
#include "PrintTo.h"
#include "Query.h"
#include "Schema.h"
#include "Scramble.h"
#include "TestHome.h"
#include "UserError.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

TEST(DataModule, FirstRunWritesSettingsAndDatabaseOnce)
{
    TestHome home;
    // The first call reports that it did work. The second returns false because the settings
    // already exist.
    EXPECT_TRUE(DataModule::ensureFirstRun());
    IniFile ini(DataModule::settingsFileName());
    EXPECT_EQ(ini.readString(QStringLiteral("database"), QStringLiteral("databaseName")),
              QStringLiteral("Quillmesa.db"));
    EXPECT_TRUE(ini.hasKey(QStringLiteral("database"), QStringLiteral("Password")));
    EXPECT_FALSE(DataModule::ensureFirstRun());

    DataModule d;
    d.connect();
    EXPECT_TRUE(d.isConnected());
    // A first-run database is created at the current schema version, so connect has nothing to
    // migrate.
    EXPECT_EQ(Schema::version(d.local), Schema::CurrentVersion);
    Query q(d.local);
    q.open(
        QStringLiteral(
            "select b.name from gzrzlb2 b join gzrzlb a on a.code=b.lbcode where a.name=? order by b.code"),
        {QStringLiteral("工作")});
    // The seeded category 工作 has exactly two subcategories, ordered by code with 正常上班 first.
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.field(QStringLiteral("name")).asString(), QStringLiteral("正常上班"));
    q.next();
    EXPECT_EQ(q.field(QStringLiteral("name")).asString(), QStringLiteral("请假"));
    EXPECT_EQ(
        d.local.scalar(QStringLiteral("select count(*) from gzrzlb where name=?"), {QStringLiteral("生活")})
            .toInt(),
        1);
}

TEST(DataModule, FirstRunKeepsAnExistingDatabase)
{
    TestHome home;
    {
        // The inner scope closes this handle before DataModule opens the same file.
        LocalDb db;
        db.open(home.path(QStringLiteral("Quillmesa.db")), QString(), LocalDb::OpenMode::CreateIfMissing);
        Schema::create(db);
        db.exec(QStringLiteral("insert into note (xh, nm, lb, jllx) values (1, '留着', 0, 0)"));
    }
    // Still true, since the settings file was missing. The database with its 留着 row is kept and
    // not recreated.
    EXPECT_TRUE(DataModule::ensureFirstRun());
    DataModule d;
    d.connect();
    EXPECT_EQ(d.local.scalar(QStringLiteral("select nm from note")).toString(), QStringLiteral("留着"));
}

// The program home holds the database (with the team server's password,
// scrambled only) and the settings: readable by the user alone, from the first
// start on; the files of an older start are tightened when it connects.
TEST(DataModule, TheProgramHomeIsTheUsersAlone)
{
    TestHome home;
    const QString dir = home.path(QString());
    const QString settings = DataModule::settingsFileName(),
                  database = home.path(QStringLiteral("Quillmesa.db"));
    constexpr QFile::Permissions Private = QFile::ReadOwner | QFile::WriteOwner;
    constexpr QFile::Permissions Others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // The User bits stand for whoever runs the test, so they are masked out. The comparison then
    // sees only the owner, group and other bits.
    auto mode = [](const QString& f) {
        return QFile::permissions(f) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    };
    // The home starts readable by group and others, so the expected owner-only mode proves that
    // ensureFirstRun narrowed it.
    ASSERT_TRUE(QFile::setPermissions(dir, Private | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                               QFile::ReadOther | QFile::ExeOther));
    ASSERT_TRUE(DataModule::ensureFirstRun());
    EXPECT_EQ(mode(dir), Private | QFile::ExeOwner);
    EXPECT_EQ(mode(settings), Private);
    EXPECT_EQ(mode(database), Private);

    // An older start left them open to everybody: connecting tightens them.
    for (const QString& f : {settings, database})
        ASSERT_TRUE(QFile::setPermissions(f, Private | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_TRUE(QFile::setPermissions(dir, Private | QFile::ExeOwner | Others));
    DataModule d;
    d.connect();
    EXPECT_EQ(mode(dir), Private | QFile::ExeOwner);
    EXPECT_EQ(mode(settings), Private);
    EXPECT_EQ(mode(database), Private);
    // Saving the settings again keeps them private.
    IniFile ini(settings);
    ini.writeString(QStringLiteral("database"), QStringLiteral("x"), QStringLiteral("y"));
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(mode(settings), Private);
}

TEST(DataModule, ConnectFailuresNeverCreateOrOverwrite)
{
    TestHome home;
    DataModule::ensureFirstRun();
    const QString dbFile = home.path(QStringLiteral("Quillmesa.db"));
    // With the database gone, connect must throw UserError rather than create an empty file under
    // the settings' name.
    ASSERT_TRUE(QFile::remove(dbFile));
    DataModule d;
    EXPECT_THROW(d.connect(), UserError);
    EXPECT_FALSE(QFileInfo::exists(dbFile));
    EXPECT_FALSE(d.isConnected());

    // A settings file without the section, or naming a file outside the home.
    {
        IniFile ini(DataModule::settingsFileName());
        // A name with a parent-directory step points outside the home and is refused.
        ini.writeString(QStringLiteral("database"), QStringLiteral("databaseName"),
                        QStringLiteral("../elsewhere.db"));
    }
    EXPECT_THROW(d.connect(), UserError);
    QFile::remove(DataModule::settingsFileName());
    QFile garbage(DataModule::settingsFileName());
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // The bytes are not valid text, let alone a settings file. The error must still carry a
    // message, and databaseName stays empty afterwards.
    garbage.write("\xff\xfe\x00garbage[[[\n=\n");
    garbage.close();
    try {
        d.connect();
        FAIL();
    } catch (const UserError& e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
    EXPECT_TRUE(d.databaseName.isEmpty());
}

TEST(DataModule, ReconnectReadsTheSettingsAfresh)
{
    TestHome home;
    DataModule::ensureFirstRun();
    {
        LocalDb other;
        // A second database encrypted with a password that contains a space. Its one reg_pswd row
        // tells it apart from the default database.
        other.open(home.path(QStringLiteral("other.db")), QStringLiteral("pw 1"),
                   LocalDb::OpenMode::CreateIfMissing);
        Schema::create(other);
        other.exec(QStringLiteral("insert into reg_pswd (password) values ('x')"));
    }
    DataModule d;
    d.connect();
    EXPECT_EQ(d.local.scalar(QStringLiteral("select count(*) from reg_pswd")).toInt(), 0);
    {
        IniFile ini(DataModule::settingsFileName());
        // The surrounding spaces are trimmed: databaseName reads back as "other.db".
        ini.writeString(QStringLiteral("database"), QStringLiteral("databaseName"),
                        QStringLiteral(" other.db "));
        ini.writeString(QStringLiteral("database"), QStringLiteral("Password"),
                        scrambleIniPassword(QStringLiteral("pw 1")));
    }
    d.connect();
    EXPECT_EQ(d.databaseName, QStringLiteral("other.db"));
    EXPECT_EQ(d.databasePassword, QStringLiteral("pw 1"));
    EXPECT_EQ(d.local.scalar(QStringLiteral("select count(*) from reg_pswd")).toInt(), 1);

    // A damaged password value reads as empty, and the encrypted file then refuses.
    {
        IniFile ini(DataModule::settingsFileName());
        ini.writeString(QStringLiteral("database"), QStringLiteral("Password"), QStringLiteral("not-hex"));
    }
    EXPECT_THROW(d.connect(), UserError);
    EXPECT_TRUE(d.databasePassword.isEmpty());
}
