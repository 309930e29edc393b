/*
 * Checks Tdm's first-run setup and its connection against a temporary home in each test.
 * EnsureFirstRun writes the settings file and, when missing, the database. Each Connect call
 * rereads the settings and opens the named database. In the failing cases shown, Connect throws
 * QvError without creating the missing file. The last test covers the SQL Server connection string
 * built by ConfigureSqlServerConnection.
 */
#include "IniFile.h"
#include "Query.h"
#include "QvError.h"
#include "Schema.h"
#include "Scramble.h"
#include "Tdm.h"
#include "TestHome.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

TEST(Tdm, FirstRunWritesSettingsAndDatabaseOnce)
{
    TestHome home;
    // True on the first call, false on the second, when nothing is left to write.
    EXPECT_TRUE(Tdm::EnsureFirstRun());
    IniFile ini(Tdm::SettingsFileName());
    EXPECT_EQ(ini.readString(QStringLiteral("database"), QStringLiteral("databaseName")), QStringLiteral("Quillmesa.db"));
    EXPECT_TRUE(ini.hasKey(QStringLiteral("database"), QStringLiteral("Password")));
    EXPECT_FALSE(Tdm::EnsureFirstRun());

    Tdm d;
    d.Connect();
    EXPECT_TRUE(d.Connected());
    EXPECT_EQ(Schema::version(d.db), Schema::CurrentVersion);
    Query q(d.db);
    // The seeded categories: one category has exactly two subentries, listed in code order.
    q.open(QStringLiteral("select b.name from gzrzlb2 b join gzrzlb a on a.code=b.lbcode where a.name=? order by b.code"),
           {QStringLiteral("工作")});
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.field(QStringLiteral("name")).asString(), QStringLiteral("正常上班"));
    q.next();
    EXPECT_EQ(q.field(QStringLiteral("name")).asString(), QStringLiteral("请假"));
    EXPECT_EQ(d.db.scalar(QStringLiteral("select count(*) from gzrzlb where name=?"), {QStringLiteral("生活")}).toInt(), 1);
}

TEST(Tdm, FirstRunKeepsAnExistingDatabase)
{
    TestHome home;
    {
        LocalDb db;
        db.open(home.path(QStringLiteral("Quillmesa.db")), QString(), LocalDb::OpenMode::CreateIfMissing);
        Schema::create(db);
        db.exec(QStringLiteral("insert into note (xh, nm, lb, jllx) values (1, '留着', 0, 0)"));
    }
    // Still true because the settings file was missing, yet the row survives, so first run keeps a
    // database that is already there.
    EXPECT_TRUE(Tdm::EnsureFirstRun());
    Tdm d;
    d.Connect();
    EXPECT_EQ(d.db.scalar(QStringLiteral("select nm from note")).toString(), QStringLiteral("留着"));
}

TEST(Tdm, ConnectFailuresNeverCreateOrOverwrite)
{
    TestHome home;
    Tdm::EnsureFirstRun();
    const QString dbFile = home.path(QStringLiteral("Quillmesa.db"));
    ASSERT_TRUE(QFile::remove(dbFile));
    Tdm d;
    // With the file removed, Connect throws instead of creating an empty database and leaves Tdm
    // disconnected.
    EXPECT_THROW(d.Connect(), QvError);
    EXPECT_FALSE(QFileInfo::exists(dbFile));
    EXPECT_FALSE(d.Connected());

    // A settings file without the section, or naming a file outside the home.
    {
        IniFile ini(Tdm::SettingsFileName());
        // A name that reaches outside the home through .. is refused.
        ini.writeString(QStringLiteral("database"), QStringLiteral("databaseName"), QStringLiteral("../elsewhere.db"));
    }
    EXPECT_THROW(d.Connect(), QvError);
    QFile::remove(Tdm::SettingsFileName());
    QFile garbage(Tdm::SettingsFileName());
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // Bytes that do not form valid settings; the thrown error must still carry a message, and
    // DatabaseName stays empty.
    garbage.write("\xff\xfe\x00garbage[[[\n=\n");
    garbage.close();
    try {
        d.Connect();
        FAIL();
    } catch (const QvError& e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
    EXPECT_TRUE(d.DatabaseName.isEmpty());
}

TEST(Tdm, ReconnectReadsTheSettingsAfresh)
{
    TestHome home;
    Tdm::EnsureFirstRun();
    {
        LocalDb other;
        other.open(home.path(QStringLiteral("other.db")), QStringLiteral("pw 1"), LocalDb::OpenMode::CreateIfMissing);
        Schema::create(other);
        other.exec(QStringLiteral("insert into reg_pswd (password) values ('x')"));
    }
    Tdm d;
    d.Connect();
    EXPECT_EQ(d.db.scalar(QStringLiteral("select count(*) from reg_pswd")).toInt(), 0);
    {
        IniFile ini(Tdm::SettingsFileName());
        // The blanks around the name are trimmed on reading, and the password is stored scrambled,
        // as the checks below show.
        ini.writeString(QStringLiteral("database"), QStringLiteral("databaseName"), QStringLiteral(" other.db "));
        ini.writeString(QStringLiteral("database"), QStringLiteral("Password"), ScrambleIniPassword(QStringLiteral("pw 1")));
    }
    // The same Tdm rereads the file and switches to other.db, which holds one row.
    d.Connect();
    EXPECT_EQ(d.DatabaseName, QStringLiteral("other.db"));
    EXPECT_EQ(d.DatabasePassword, QStringLiteral("pw 1"));
    EXPECT_EQ(d.db.scalar(QStringLiteral("select count(*) from reg_pswd")).toInt(), 1);

    // A damaged password value reads as empty, and the encrypted file then refuses.
    {
        IniFile ini(Tdm::SettingsFileName());
        ini.writeString(QStringLiteral("database"), QStringLiteral("Password"), QStringLiteral("not-hex"));
    }
    // The undecodable password becomes empty, and opening a database created with a password then
    // fails.
    EXPECT_THROW(d.Connect(), QvError);
    EXPECT_TRUE(d.DatabasePassword.isEmpty());
}

TEST(RemoteConnection, BracesEveryValue)
{
    Tdm d;
    d.ConfigureSqlServerConnection(QStringLiteral("10.0.0.5,1500"), QStringLiteral("logs"), QStringLiteral("u"),
                                   QStringLiteral("p;w}d"));
    const QString s = d.db_sqlserver.odbcConnectionString();
    // The comma in the host splits off the port, and each value is wrapped in braces.
    EXPECT_TRUE(s.contains(QStringLiteral("SERVER={10.0.0.5};PORT={1500};")));
    // A closing brace inside a value is doubled so the outer braces still delimit it; the
    // semicolon needs nothing more.
    EXPECT_TRUE(s.contains(QStringLiteral("PWD={p;w}}d};")));
    // Configuring only builds the string; no connection is opened.
    EXPECT_FALSE(d.db_sqlserver.connected());
}
