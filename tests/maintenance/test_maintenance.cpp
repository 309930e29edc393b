/*
 * Exercises the database maintenance operations through their library calls. Compaction writes a
 * temporary copy that replaces the file. Backup writes into a chosen folder and rotates dated
 * copies by BackupRetention. Other cases cover weekly scheduling from the stored backup date, key
 * changes and recovery of an interrupted change at the next connect, restore with an extra copy of
 * the replaced database, and integrity and shape checks. FilledDatabase builds the common start of
 * 150 live notes, optionally encrypted. Most tests disconnect before an operation that rewrites
 * the file, then compare raw bytes to show that a refusal or failure left the database unchanged.
 */
#include "Backup.h"
#include "BackupRetention.h"
#include "Compaction.h"
#include "DataModule.h"
#include "DatabaseCheck.h"
#include "DatabaseCopy.h"
#include "IniFile.h"
#include "KeyChange.h"
#include "LocalDb.h"
#include "MaintenanceFixture.h"
#include "PrintTo.h"
#include "Restore.h"
#include "Schema.h"
#include "Scramble.h"
#include "TestDatabase.h"
#include "UserError.h"
#include "WeeklyMaintenance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace MaintenanceFixture;

namespace {
// The fixed "today" fed to Backup::run, retention and isDue, so dated names and due decisions are
// reproducible. It falls on a Sunday, so the current week ends on it.
const QDate Today(2026, 12, 13);

// A database of 300 notes (about 300 KB), half of them deleted again so that
// compaction has pages to give back; encrypted when a key is given.
struct FilledDatabase
{
    // Encryption comes before the notes are added, so every note is written under the key.
    // Deleting even xh leaves 150 of the 300 rows and frees pages inside the file for compaction.
    explicit FilledDatabase(const QString& key = QString())
    {
        if (!key.isEmpty())
            encrypt(t, key);
        addNotes(t.db(), 300, 1000);
        t.db().exec(QStringLiteral("delete from note where xh % 2 = 0"));
    }
    TestDatabase t;
    QString file() const { return t.data.databaseFile(); }
    // The tests reopen the file with key(), so after encrypt() it must give back the key that was
    // passed in.
    QString key() const { return t.data.databasePassword; }
};
} // namespace

// An empty parameter makes FilledDatabase skip encryption, so one test body covers both the plain
// and the encrypted file.
class CompactionTest : public ::testing::TestWithParam<const char*>
{};

TEST_P(CompactionTest, WritesAVerifiedSmallerCopyWithTheSameKeyInPlace)
{
    FilledDatabase d{QString::fromUtf8(GetParam())};
    const qint64 before = QFileInfo(d.file()).size();
    // Compaction runs on a file the data module no longer holds open. Reconnecting at the end
    // checks that the result opens with the stored key.
    d.t.data.disconnect();
    // A stale copy of an interrupted compaction is removed first.
    const QString stale = Compaction::temporaryFileOf(d.file());
    EXPECT_TRUE(stale.endsWith(QStringLiteral("/NewQuillmesa.db")));
    // The leftover holds garbage bytes, so compact must delete it rather than open or reuse it.
    QFile junk(stale);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a database");
    junk.close();

    Compaction::compact(d.file(), d.key());

    EXPECT_FALSE(QFileInfo::exists(stale));
    // The file shrinks because the copy leaves out the pages freed by deleting half the notes.
    EXPECT_LT(QFileInfo(d.file()).size(), before);
    EXPECT_EQ(noteCount(d.file(), d.key()), 150);
    if (!d.key().isEmpty()) {
        // Opening without a key must fail, which shows the compacted copy kept the encryption.
        EXPECT_THROW(noteCount(d.file(), QString()), UserError); // still encrypted
    }
    d.t.data.connect();
    // The schema version and the two gzrzlb rows present after setup must survive, so compaction
    // carries more than the note table.
    EXPECT_EQ(Schema::version(d.t.db()), Schema::CurrentVersion);
    EXPECT_EQ(d.t.db().scalar(QStringLiteral("select count(*) from gzrzlb")).toInt(), 2);
}

// The second key has non-ASCII characters and a space, and it must reach the compacted copy
// unchanged.
INSTANTIATE_TEST_SUITE_P(PlainAndEncrypted, CompactionTest, ::testing::Values("", "口令 k1"));

TEST(Compaction, AWrongKeyLeavesTheDatabaseUntouched)
{
    FilledDatabase d{QStringLiteral("right")};
    d.t.data.disconnect();
    const QByteArray before = bytesOf(d.file());
    // A wrong key makes compact throw before it replaces anything: the file stays byte-identical
    // and no temporary copy is left behind.
    EXPECT_THROW(Compaction::compact(d.file(), QStringLiteral("wrong")), UserError);
    EXPECT_EQ(bytesOf(d.file()), before);
    EXPECT_FALSE(QFileInfo::exists(Compaction::temporaryFileOf(d.file())));
}

TEST(Backup, FolderChecksInTheirOrder)
{
    TestHome home;
    QTemporaryDir elsewhere;
    const QString program = home.path();
    const QString link = elsewhere.path() + QStringLiteral("/link-to-program");
    // The link resolves to the program folder, so the refusal must compare resolved paths, not
    // strings.
    ASSERT_TRUE(QFile::link(QDir(program).absolutePath(), link));
    QFile file(elsewhere.path() + QStringLiteral("/a-file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    // The cases follow checkFolder's order. First come empty or blank folders. Next, the program
    // folder itself: upper-cased, with its last character dropped, or reached through the link.
    // Then a missing path or a regular file, both refused as FolderMissing. Last, a folder that is
    // accepted.
    const struct
    {
        QString folder;
        Backup::Refusal expected;
    } cases[] = {
        {QString(), Backup::Refusal::NoFolder},
        {QStringLiteral("   "), Backup::Refusal::NoFolder},
        {program, Backup::Refusal::SameAsProgramFolder},
        {program.toUpper(), Backup::Refusal::SameAsProgramFolder},
        {program.chopped(1), Backup::Refusal::SameAsProgramFolder},
        {link, Backup::Refusal::SameAsProgramFolder},
        {elsewhere.path() + QStringLiteral("/missing/"), Backup::Refusal::FolderMissing},
        {file.fileName(), Backup::Refusal::FolderMissing},
        {elsewhere.path(), Backup::Refusal::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Backup::checkFolder(c.folder, program), c.expected) << c.folder.toStdString();
    // Each refusal maps to one fixed message text.
    EXPECT_EQ(Backup::refusalMessage(Backup::Refusal::NoFolder), QStringLiteral("请先设置备份路径!"));
    EXPECT_EQ(Backup::refusalMessage(Backup::Refusal::SameAsProgramFolder),
              QStringLiteral("备份路径不能和当前路径相同!"));
    EXPECT_EQ(Backup::refusalMessage(Backup::Refusal::FolderMissing),
              QStringLiteral("备份路径不存在,备份失败!"));
}

TEST(Backup, CopiesUnderTheDatabaseNameWithDatedCopiesAndRotatesThem)
{
    FilledDatabase d{QStringLiteral("k")};
    QTemporaryDir folder;
    const QString dir = folder.path() + QLatin1Char('/');
    // Copies of earlier days, some of them old enough to be rotated out.
    for (const QDate& day : {QDate(2025, 1, 5), QDate(2026, 11, 2), QDate(2026, 12, 1), QDate(2026, 12, 12)})
        ASSERT_TRUE(QFile::copy(d.file(), dir + Backup::datedFileName(QStringLiteral("Quillmesa.db"), day)));
    // A file outside the dated pattern must be left alone by rotation.
    QFile other(dir + QStringLiteral("notes.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    const Backup::Result r =
        Backup::run(d.t.db(), d.key(), dir, QStringLiteral("Quillmesa.db"), Today, BackupRetention{2, 1, 2});

    EXPECT_EQ(r.file, dir + QStringLiteral("Quillmesa.db"));
    EXPECT_EQ(r.datedFile, dir + QStringLiteral("Quillmesa-2026-12-13.db"));
    EXPECT_EQ(noteCount(r.file, d.key()), 150);
    EXPECT_EQ(noteCount(r.datedFile, d.key()), 150);
    // Kept: the last two days, the newest of this week, of this month and of last month.
    QStringList left = QDir(dir).entryList(QDir::Files);
    left.sort();
    // With {2, 1, 2}, days keep 12-13 and 12-12. The single week is this one, whose newest is
    // 12-13. The two months are December, newest 12-13, and November, newest 11-02. So 12-01 and
    // 2025-01-05 are removed, and removed.size() is 2.
    EXPECT_EQ(left, (QStringList{"Quillmesa-2026-11-02.db", "Quillmesa-2026-12-12.db",
                                 "Quillmesa-2026-12-13.db", "Quillmesa.db", "notes.txt"}));
    EXPECT_EQ(r.removed.size(), 2);
}

TEST(Backup, IsConsistentWhileTheProgramWrites)
{
    FilledDatabase d;
    // Adds 2000 more notes, so 2150 live rows exist before the writer starts.
    addNotes(d.t.db(), 2000, 1000, 10000); // long enough for the writer to run during the copy
    QTemporaryDir folder;
    std::atomic<bool> stop = false;
    std::atomic<int> written = 0;
    // The writer inserts 3000-byte notes through the same d.t.db() until stop is set, counting
    // each finished insert.
    std::thread writer([&] {
        for (int i = 0; !stop; ++i) {
            d.t.db().exec(QStringLiteral("insert into note (xh, nm, lb, jllx, bz) values (?, 'w', 0, 0, ?)"),
                          {100000 + i, QByteArray(3000, 'w')});
            ++written;
        }
    });
    // The copy starts only once the writer is under way, so they overlap
    // however the two threads are scheduled.
    while (written == 0)
        std::this_thread::yield();
    // Rows written before the backup call; the copy cannot hold fewer than these.
    const int writtenBefore = written;
    Backup::Result r;
    try {
        r = Backup::run(d.t.db(), QString(), folder.path(), QStringLiteral("Quillmesa.db"), Today,
                        BackupRetention{});
    } catch (...) {
        stop = true;
        writer.join();
        throw;
    }
    stop = true;
    writer.join();
    // The copy passed its verification and holds a state the database was in.
    const qint64 copied = noteCount(r.file, QString());
    // The count must lie between the rows present when the backup began and those present when the
    // writer stopped.
    EXPECT_GE(copied, 2150 + writtenBefore);
    EXPECT_LE(copied, 2150 + written);
}

TEST(Backup, AFailedCopyKeepsTheOlderBackupWhole)
{
    FilledDatabase d;
    QTemporaryDir folder;
    const QString dir = folder.path() + QLatin1Char('/');
    // A first backup dated the day before leaves Quillmesa.db and its dated twin. Their bytes are
    // the baseline that later failures must not change.
    Backup::run(d.t.db(), QString(), dir, QStringLiteral("Quillmesa.db"), Today.addDays(-1),
                BackupRetention{});
    const QByteArray older = bytesOf(dir + QStringLiteral("Quillmesa.db"));
    // New notes make a successful second backup differ in bytes, so any overwrite would be
    // detected.
    addNotes(d.t.db(), 10, 100, 1000);

    // A folder where the temporary copy goes makes the copy fail, whoever runs the test.
    ASSERT_TRUE(QDir(dir).mkdir(QStringLiteral("Quillmesa.db.part")));
    // With a directory in the temporary file's place, Backup::run throws UserError, and the
    // plain-named copy keeps the older bytes.
    EXPECT_THROW(
        Backup::run(d.t.db(), QString(), dir, QStringLiteral("Quillmesa.db"), Today, BackupRetention{}),
        UserError);
    ASSERT_TRUE(QDir(dir).rmdir(QStringLiteral("Quillmesa.db.part")));
    EXPECT_EQ(bytesOf(dir + QStringLiteral("Quillmesa.db")), older);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), 2); // the older copy and its dated twin, no leftovers

    // A read-only folder (which the superuser may write to all the same).
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0555), 0);
    // Write access is checked after chmod, so the assertions run only when the folder really
    // refuses writes.
    if (::access(QFile::encodeName(folder.path()).constData(), W_OK) != 0) {
        EXPECT_THROW(
            Backup::run(d.t.db(), QString(), dir, QStringLiteral("Quillmesa.db"), Today, BackupRetention{}),
            UserError);
        EXPECT_EQ(bytesOf(dir + QStringLiteral("Quillmesa.db")), older);
    }
    ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
}

TEST(Backup, WorksOntoAnotherFileSystem)
{
    struct stat home
    {
    }, shm{};
    FilledDatabase d;
    // Compares the device numbers of /dev/shm and the test home. The test runs only if /dev/shm
    // exists, is writable and sits on another device, so the backup really crosses file systems.
    if (::stat("/dev/shm", &shm) != 0 || ::access("/dev/shm", W_OK) != 0 ||
        ::stat(QFile::encodeName(d.t.path()).constData(), &home) != 0 || home.st_dev == shm.st_dev)
        GTEST_SKIP() << "no second writable file system";
    // QTemporaryDir replaces XXXXXX with a unique suffix.
    QTemporaryDir folder(QStringLiteral("/dev/shm/quillmesa-backup-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    const Backup::Result r = Backup::run(d.t.db(), QString(), folder.path(), QStringLiteral("Quillmesa.db"),
                                         Today, BackupRetention{});
    EXPECT_EQ(noteCount(r.file, QString()), 150);
}

TEST(BackupRetention, KeepsTheNewestPerDayWeekAndMonth)
{
    QList<QDate> days;
    // One backup per day from 1 January up to Today, 347 dates in all.
    for (QDate d(2026, 1, 1); d <= Today; d = d.addDays(1))
        days << d;
    // {7, 4, 12} keeps the 7 newest days plus the newest of each of 4 weeks and 12 months,
    // counting the current ones. This week's and this month's newest are Today, already kept,
    // which leaves 3 week ends and 11 month ends.
    const QList<QDate> kept = BackupRetention{7, 4, 12}.keep(days);
    // 7 days (07..13 Dec), week ends of the 3 weeks before, month ends of the 11 months before.
    EXPECT_EQ(kept.size(), 7 + 3 + 11);
    EXPECT_EQ(kept.first(), Today);
    // 12-06 and 11-22 are Sundays, which shows that weeks end on Sunday.
    EXPECT_TRUE(kept.contains(QDate(2026, 12, 6)) && kept.contains(QDate(2026, 11, 22)));
    // January keeps only its last day, so each month keeps just its newest date.
    EXPECT_TRUE(kept.contains(QDate(2026, 1, 31)) && !kept.contains(QDate(2026, 1, 30)));
    const QList<QDate> newestOnly{Today};
    // Even with all counts at zero, the newest date is kept.
    EXPECT_EQ((BackupRetention{0, 0, 0}.keep(days)), newestOnly); // the newest always stays
}

TEST(WeeklyMaintenance, DueSevenDaysEitherWayOrWhenTheDateIsNotADate)
{
    const struct
    {
        const char* stored;
        bool due;
    } cases[] = {{"2026-12-13", false}, {"2026-12-07", false}, {"2026-12-06", true}, {"2026-12-19", false},
                 {"2026-12-20", true},  {"2025-01-01", true},  {"", true},           {"13/12/2026", true},
                 {"2026-13-01", true}};
    for (const auto& c : cases)
        EXPECT_EQ(WeeklyMaintenance::isDue(QString::fromLatin1(c.stored), Today), c.due) << c.stored;

    TestHome home;
    // readLastBackupDate then returns Today, for which isDue is false, so a fresh settings file
    // does not trigger a run at once.
    DataModule::ensureFirstRun();
    EXPECT_EQ(WeeklyMaintenance::readLastBackupDate(Today), QStringLiteral("2026-12-13")); // no key: today
    WeeklyMaintenance::writeLastBackupDate(QDate(2026, 12, 1));
    // The date is stored as yyyy-MM-dd under backupdate in the database section.
    EXPECT_EQ(IniFile(DataModule::settingsFileName())
                  .readString(QStringLiteral("database"), QStringLiteral("backupdate")),
              QStringLiteral("2026-12-01"));
}

TEST(KeyChange, EncryptsChangesAndDecryptsKeepingEveryRow)
{
    FilledDatabase d;
    // Three changes in a row: to a non-ASCII key, to another key, then to no key. The last change
    // leaves the file readable as plain SQLite.
    for (const QString& key : {QStringLiteral("第一个密码"), QStringLiteral("second"), QString()}) {
        d.t.data.disconnect();
        // Blanks around the key are given on purpose; both the stored key and the working key must
        // be the trimmed one.
        KeyChange::change(QStringLiteral("  ") + key + QStringLiteral(" "));
        const QString stored = IniFile(DataModule::settingsFileName())
                                   .readString(QStringLiteral("database"), QStringLiteral("Password"));
        // An empty Password entry means no key. Otherwise the entry holds the scrambled key, which
        // must unscramble to the trimmed one.
        EXPECT_EQ(stored.isEmpty() ? QString() : unscrambleIniPassword(stored), key);
        EXPECT_EQ(noteCount(d.file(), key), 150);
        // A completed change leaves no pending file next to the database.
        EXPECT_FALSE(QFileInfo::exists(DataModule::pendingKeyChangeFile(d.file())));
        d.t.data.connect();
    }
    EXPECT_TRUE(bytesOf(d.file()).startsWith("SQLite format 3")); // plain again
}

TEST(KeyChange, AnInterruptedChangeIsFinishedOrDiscardedByTheNextConnect)
{
    FilledDatabase d{QStringLiteral("old")};
    d.t.data.disconnect();
    const QString pending = DataModule::pendingKeyChangeFile(d.file());
    {
        // Builds the state of a change stopped after its copy was written: a compacted copy under
        // the new key at the pending path. The scope ends source before the data module connects.
        LocalDb source;
        source.open(d.file(), QStringLiteral("old"));
        DatabaseCopy::compactedCopy(source, pending, QStringLiteral("new"));
    }
    // Stopped before the settings file was written: the old database stays, the copy goes.
    EXPECT_EQ(noteCountThroughSettings(), 150);
    EXPECT_FALSE(QFileInfo::exists(pending));

    {
        LocalDb source;
        source.open(d.file(), QStringLiteral("old"));
        DatabaseCopy::compactedCopy(source, pending, QStringLiteral("new"));
    }
    // Second round: the settings file now names the new key while the pending copy still exists.
    // This is the state between the two steps of a change.
    IniFile ini(DataModule::settingsFileName());
    ini.writeString(QStringLiteral("database"), QStringLiteral("Password"),
                    scrambleIniPassword(QStringLiteral("new")));
    ASSERT_TRUE(ini.save());
    // Stopped after it: the copy with the new key takes the database's place.
    EXPECT_EQ(noteCountThroughSettings(), 150);
    EXPECT_FALSE(QFileInfo::exists(pending));
    // The file itself now opens with the new key.
    EXPECT_EQ(noteCount(d.file(), QStringLiteral("new")), 150);
}

TEST(Restore, RefusesFilesThatAreNotAGoodDatabaseOfThisKey)
{
    FilledDatabase d{QStringLiteral("k")};
    QTemporaryDir dir;
    const QByteArray current = bytesOf(d.file());

    const QString text = dir.path() + QStringLiteral("/text.db");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 8192 bytes of 'x', which cannot be read as a database.
    f.write(QByteArray(8192, 'x'));
    f.close();

    const QString otherKey = dir.path() + QStringLiteral("/other-key.db");
    // A sound copy, but under a different key.
    DatabaseCopy::compactedCopy(d.t.db(), otherKey, QStringLiteral("other"));

    const QString newer = dir.path() + QStringLiteral("/newer.db");
    const QString foreign = dir.path() + QStringLiteral("/foreign.db");
    // Both copies open with the right key. newer then gets user_version 99 and foreign loses table
    // gzrz, so restore must judge more than the key.
    for (const QString& file : {newer, foreign})
        DatabaseCopy::compactedCopy(d.t.db(), file, QStringLiteral("k"));
    {
        LocalDb db;
        db.open(newer, QStringLiteral("k"));
        db.execScript(QStringLiteral("pragma user_version = 99"));
        db.open(foreign, QStringLiteral("k"));
        db.execScript(QStringLiteral("drop table gzrz"));
    }
    // Restore runs only with the data module disconnected.
    d.t.data.disconnect();
    for (const QString& file :
         QStringList{text, otherKey, newer, foreign, dir.path() + QStringLiteral("/missing.db")})
        EXPECT_THROW(Restore::restore(file), UserError) << file.toStdString();
    // None of the five refusals, including the missing file, may change the current database.
    EXPECT_EQ(bytesOf(d.file()), current);
}

TEST(Restore, PutsTheBackupInPlaceAndKeepsASafetyCopy)
{
    FilledDatabase d{QStringLiteral("k")};
    QTemporaryDir folder;
    const Backup::Result r = Backup::run(d.t.db(), d.key(), folder.path(), QStringLiteral("Quillmesa.db"),
                                         Today, BackupRetention{});
    // Five notes added after the backup raise the live rows to 155, telling them apart from the
    // backup's 150.
    addNotes(d.t.db(), 5, 10, 5000);
    d.t.data.disconnect();

    // restore returns the path of the copy it kept of the replaced database.
    const QString safety = Restore::restore(r.file);

    // That copy still holds the 155 rows under the same key, while the settings file now opens the
    // 150 of the backup.
    EXPECT_EQ(noteCount(safety, QStringLiteral("k")), 155);
    EXPECT_EQ(noteCountThroughSettings(), 150);
}

TEST(DatabaseCheck, FindsDamageAndForeignShapes)
{
    FilledDatabase d;
    EXPECT_TRUE(DatabaseCheck::integrityProblems(d.t.db()).isEmpty());
    EXPECT_TRUE(DatabaseCheck::shapeProblems(d.t.db()).isEmpty());
    d.t.db().execScript(QStringLiteral("alter table url rename to url_old"));
    // Renaming url makes shapeProblems report exactly one missing table. Renaming it back restores
    // the shape before the damage check.
    EXPECT_EQ(DatabaseCheck::shapeProblems(d.t.db()), QStringList{QStringLiteral("缺少数据表 url")});
    d.t.db().execScript(QStringLiteral("alter table url_old rename to url"));
    d.t.data.disconnect();

    // Overwrite pages in the middle of the file: the notes' tree no longer adds up.
    QFile f(d.file());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(f.size() / 2);
    // Overwrites 4096 bytes at mid-file. Opening without a key works here because this
    // FilledDatabase is unencrypted.
    f.write(QByteArray(4096, '\x5a'));
    f.close();
    LocalDb damaged;
    damaged.open(d.file(), QString(), LocalDb::OpenMode::ReadOnly);
    EXPECT_FALSE(DatabaseCheck::integrityProblems(damaged).isEmpty());
}
