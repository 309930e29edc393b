/*
 * Exercises LocalDb, Query, Transaction and Schema on files in a temporary program home. The
 * covered ground is bound parameters and text round trips, refusal of missing, foreign, wrong-key
 * and read-only files, and all-or-nothing transactions including nested ones. Query's append, edit
 * and post over a table are tested too. Schema creation is checked, along with migration of
 * unversioned and version 2 files, which includes checking the query plans behind the work-log
 * indexes. Most tests write a file with makeDb, then reopen it with the default mode, which only
 * opens an existing file for writing.
 */
#include "LocalDb.h"
#include "Query.h"
#include "Schema.h"
#include "TestHome.h"
#include "UserError.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
// The handle closes when db leaves scope, so callers can reopen the file with other options.
void makeDb(const QString& path, const QString& key = QString())
{
    LocalDb db;
    db.open(path, key, LocalDb::OpenMode::CreateIfMissing);
    Schema::create(db);
}
} // namespace

TEST(LocalDb, TextsWithQuotesAndChineseRoundTrip)
{
    TestHome home;
    makeDb(home.path(QStringLiteral("a.db")));
    LocalDb db;
    db.open(home.path(QStringLiteral("a.db")), QString());
    const QString tricky = QStringLiteral("O'Brien's \"笔记\"; drop table url; --");
    // Values go in as bound parameters, so quotes and the statement-like text are stored as plain
    // text.
    db.exec(QStringLiteral("insert into url (xh, bt, jllx, lb) values (?, ?, ?, ?)"), {1, tricky, 1, 0});
    Query q(db);
    q.open(QStringLiteral("select * from url where bt=?"), {tricky});
    ASSERT_EQ(q.recordCount(), 1);
    // Lookup is by name regardless of case: "BT" finds column bt.
    EXPECT_EQ(q.field(QStringLiteral("BT")).asString(), tricky); // names are case-insensitive
    EXPECT_EQ(q.field(QStringLiteral("xh")).asInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("select len(bt) from url")).toInt(), tricky.size());
}

TEST(LocalDb, RefusesWhatIsNotItsDatabase)
{
    TestHome home;
    const QString missing = home.path(QStringLiteral("missing.db"));
    LocalDb db;
    // The default open mode requires an existing file and throws UserError otherwise.
    EXPECT_THROW(db.open(missing, QString()), UserError);
    EXPECT_FALSE(QFileInfo::exists(missing)); // never created in place of a missing file

    const QString junk = home.path(QStringLiteral("junk.db"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x', which no database header matches. The open must fail with "not a
    // database" and leave the file at its original size.
    f.write(QByteArray(4096, 'x'));
    f.close();
    try {
        db.open(junk, QString());
        FAIL() << "opened a file that is not a database";
    } catch (const UserError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("not a database"))) << e.what();
    }
    EXPECT_EQ(QFile(junk).size(), 4096);                      // untouched
    EXPECT_THROW(db.open(home.path(), QString()), UserError); // a folder
}

TEST(LocalDb, PasswordEncryptsTheFile)
{
    TestHome home;
    const QString path = home.path(QStringLiteral("enc.db"));
    makeDb(path, QStringLiteral("s3cret'口令"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // With a key the file neither starts with the plain database header nor shows table names such
    // as gzrzlb in clear.
    EXPECT_FALSE(bytes.startsWith("SQLite format 3"));
    EXPECT_FALSE(bytes.contains("gzrzlb"));

    LocalDb db;
    EXPECT_THROW(db.open(path, QStringLiteral("wrong")), UserError);
    // Neither a wrong key nor an empty one opens the file, and a failed open leaves the handle
    // closed.
    EXPECT_THROW(db.open(path, QString()), UserError);
    EXPECT_FALSE(db.isOpen());
    db.open(path, QStringLiteral("s3cret'口令"));
    // The schema seeds gzrzlb with two rows, readable once the right key is given.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from gzrzlb")).toInt(), 2);
}

TEST(LocalDb, TransactionIsAllOrNothing)
{
    TestHome home;
    makeDb(home.path(QStringLiteral("t.db")));
    LocalDb db;
    db.open(home.path(QStringLiteral("t.db")), QString());
    db.exec(QStringLiteral("insert into nzsz (xh, sj) values (1, '07:30')"));
    try {
        // No commit is reached, because the insert into the missing table throws UserError first.
        // The Transaction is destroyed during unwinding and rolls back the delete and the 08:00
        // insert, so 07:30 remains.
        Transaction t(db);
        db.exec(QStringLiteral("delete  from nzsz"));
        db.exec(QStringLiteral("insert into nzsz (xh, sj) values (?, ?)"), {1, QStringLiteral("08:00")});
        db.exec(QStringLiteral("insert into no_such_table values (1)"));
        t.commit();
    } catch (const UserError&) {
    }
    EXPECT_EQ(db.scalar(QStringLiteral("select sj from nzsz")).toString(), QStringLiteral("07:30"));
    EXPECT_FALSE(db.inTransaction());

    { // nested: the inner part rolls back alone
        Transaction outer(db);
        db.exec(QStringLiteral("insert into nzsz (xh, sj) values (2, '09:00')"));
        {
            // Leaving scope without commit undoes only row 3. The outer commit keeps row 2, giving
            // 2 rows with the first.
            Transaction inner(db);
            db.exec(QStringLiteral("insert into nzsz (xh, sj) values (3, '10:00')"));
        }
        outer.commit();
    }
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from nzsz")).toInt(), 2);
}

TEST(Query, AppendEditPostAndFieldKinds)
{
    TestHome home;
    makeDb(home.path(QStringLiteral("q.db")));
    LocalDb db;
    db.open(home.path(QStringLiteral("q.db")), QString());
    Query q(db);
    // openTable selects from one table with a where clause and bound values, which makes the
    // result editable. Here no row matches yet.
    q.openTable(QStringLiteral("gzrz"), QStringLiteral("rq=?"), {QStringLiteral("2026-12-12")});
    EXPECT_TRUE(q.isEmpty());
    q.append();
    q.setValue(QStringLiteral("rq"), QStringLiteral("2026-12-12"));
    q.setValue(QStringLiteral("bz"), QStringLiteral("休息"));
    q.post();
    EXPECT_EQ(q.recordCount(), 1);
    EXPECT_FALSE(q.field(QStringLiteral("tb")).asBool());           // the column default applies
    EXPECT_EQ(q.field(QStringLiteral("lb")).asString(), QString()); // null reads as empty text

    q.edit();
    q.setValue(QStringLiteral("tb"), true);
    // Ten bytes including an embedded NUL, which must come back whole through asBytes.
    q.setValue(QStringLiteral("bz_text"), QByteArray("bytes\0kept", 10));
    q.post();
    Query r(db);
    r.open(QStringLiteral("select * from gzrz"));
    ASSERT_EQ(r.recordCount(), 1);
    EXPECT_TRUE(r.field(QStringLiteral("tb")).asBool());
    EXPECT_EQ(r.field(QStringLiteral("bz_text")).asBytes(), QByteArray("bytes\0kept", 10));
    EXPECT_EQ(r.field(QStringLiteral("bz")).asString(), QStringLiteral("休息"));
    EXPECT_THROW(r.field(QStringLiteral("nope")), UserError);
    // A Query opened from free SQL cannot append and throws UserError.
    EXPECT_THROW(r.append(), UserError); // a plain select is read-only

    // A unique day: a second row for the same day is refused and nothing changes.
    q.append();
    q.setValue(QStringLiteral("rq"), QStringLiteral("2026-12-12"));
    EXPECT_THROW(q.post(), UserError);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from gzrz")).toInt(), 1);
}

TEST(Schema, CreatesEveryTableAndMigratesAnOlderFile)
{
    TestHome home;
    const QString path = home.path(QStringLiteral("old.db"));
    {
        // An older file: the tables in their original shape, with no version.
        LocalDb db;
        db.open(path, QString(), LocalDb::OpenMode::CreateIfMissing);
        db.execScript(
            QStringLiteral("create table gzrz (rq text, nd text, yf text, bz text, bz_text text, lb text, "
                           "lb2 text, tb integer);"
                           "create table gzrz_xm (rq text, xmmc text, gzl real, gznr text);"
                           "create table gzrzlb (code text, name text);"
                           "insert into gzrz values ('2020-01-02','2020','01','x','x','01','0101',1);"
                           "insert into gzrz_xm values ('2020-01-02','项目''A',1.5,'做');"
                           "insert into gzrz_xm values ('2020-01-02','B',2,'');"
                           "insert into gzrzlb values ('09','自定义');"));
    }
    LocalDb db;
    db.open(path, QString());
    EXPECT_EQ(Schema::version(db), 0);
    // Migration must bring the file to the current version. It must create every table listed by
    // Schema::tableNames, keep the existing rows, and number the gzrz_xm rows through autoid
    // starting at 1.
    Schema::migrate(db);
    EXPECT_EQ(Schema::version(db), Schema::CurrentVersion);
    for (int i = 0; i < Schema::tableCount(); ++i)
        EXPECT_NO_THROW(
            db.scalar(QStringLiteral("select count(*) from ") + QString::fromUtf8(Schema::tableNames()[i])));
    Query q(db);
    q.open(QStringLiteral("select * from gzrz_xm order by autoid"));
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.field(QStringLiteral("xmmc")).asString(), QStringLiteral("项目'A"));
    EXPECT_EQ(q.field(QStringLiteral("autoid")).asInt(), 1);
    // A gzrzlb that already exists keeps its single user row. The seed categories are not added to
    // it.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from gzrzlb")).toInt(), 1); // the user's own kept
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from gzrz")).toInt(), 1);
}

namespace {
// What the engine plans for a statement, one line per step.
QString queryPlan(LocalDb& db, const QString& sql, const QVariantList& params = {})
{
    // Each row of the engine's plan output has its step description in column 3. The steps are
    // joined with newlines for substring checks.
    Statement st(db, QStringLiteral("explain query plan ") + sql);
    st.bindAll(params);
    QStringList steps;
    while (st.step())
        steps << st.value(3).toString();
    return steps.join(QLatin1Char('\n'));
}
} // namespace

// A file of version 2 (the same tables, without the indexes of the tree and
// of the project names) is upgraded: the opening statements of the work-log
// editor read indexes only, and the days' plain text loses the characters
// that stood for pictures.
TEST(Schema, VersionTwoFileGetsTheWorkLogIndexesAndCleanPlainText)
{
    TestHome home;
    const QString path = home.path(QStringLiteral("v2.db"));
    const QString picture = QString(QChar(QChar::ObjectReplacementCharacter));
    {
        LocalDb db;
        db.open(path, QString(), LocalDb::OpenMode::CreateIfMissing);
        // A current schema with the two indexes dropped and user_version set back to 2 stands for
        // a version 2 file.
        Schema::create(db);
        db.execScript(
            QStringLiteral("drop index gzrz_xm_xmmc; drop index gzrz_nd_yf; pragma user_version = 2"));
        db.exec(QStringLiteral("insert into gzrz (rq, nd, yf, bz, bz_text) values (?, ?, ?, ?, ?)"),
                {QStringLiteral("2020-01-02"), QStringLiteral("2020"), QStringLiteral("01"),
                 QStringLiteral("x"),
                 QString(QStringLiteral("图") + picture + QStringLiteral("一") + picture + picture)});
        db.exec(QStringLiteral("insert into gzrz (rq, nd, yf, bz, bz_text) values (?, ?, ?, ?, ?)"),
                {QStringLiteral("2020-01-03"), QStringLiteral("2020"), QStringLiteral("01"),
                 QStringLiteral("x"), QStringLiteral("没有图")});
        // The fault the step removes: the project names were sorted through a temporary tree.
        EXPECT_TRUE(queryPlan(db, QStringLiteral("select xmmc from gzrz_xm group by xmmc order by xmmc"))
                        .contains(QStringLiteral("TEMP B-TREE")));
    }
    LocalDb db;
    db.open(path, QString());
    Schema::migrate(db);
    // Version 2 moves to 3.
    EXPECT_EQ(Schema::version(db), 3);
    EXPECT_EQ(db.scalar(QStringLiteral("select bz_text from gzrz where rq='2020-01-02'")).toString(),
              QStringLiteral("图一"));
    EXPECT_EQ(db.scalar(QStringLiteral("select bz_text from gzrz where rq='2020-01-03'")).toString(),
              QStringLiteral("没有图"));

    struct Case
    {
        QString sql;
        QVariantList params;
        const char* index;
    };
    // Each statement must be answered from the named covering index alone, with no temporary sort
    // tree.
    const Case cases[] = {
        {QStringLiteral("select xmmc from gzrz_xm group by xmmc order by xmmc"), {}, "gzrz_xm_xmmc"},
        {QStringLiteral("select nd from gzrz group by nd order by nd"), {}, "gzrz_nd_yf"},
        {QStringLiteral("select distinct yf from gzrz where nd=? order by yf"),
         {QStringLiteral("2020")},
         "gzrz_nd_yf"},
        {QStringLiteral("select rq from gzrz where nd=? and yf=? order by rq"),
         {QStringLiteral("2020"), QStringLiteral("01")},
         "gzrz_nd_yf"},
    };
    for (const Case& c : cases) {
        const QString plan = queryPlan(db, c.sql, c.params);
        EXPECT_TRUE(plan.contains(QStringLiteral("USING COVERING INDEX ") + QLatin1String(c.index)))
            << plan.toStdString();
        EXPECT_FALSE(plan.contains(QStringLiteral("TEMP B-TREE"))) << plan.toStdString();
    }
}

TEST(Schema, RefusesWhatItCannotMigrateAndChangesNothing)
{
    TestHome home;
    const QString path = home.path(QStringLiteral("dup.db"));
    LocalDb db;
    db.open(path, QString(), LocalDb::OpenMode::CreateIfMissing);
    // Two gzrz rows share the day 2020-01-02, which the migrated table does not allow, so migrate
    // refuses.
    db.execScript(QStringLiteral("create table gzrz (rq text, bz text);"
                                 "create table gzrz_xm (rq text, xmmc text, gzl real, gznr text);"
                                 "insert into gzrz_xm values ('2020-01-02','A',1,'');"
                                 "insert into gzrz values ('2020-01-02','a');"
                                 "insert into gzrz values ('2020-01-02','b');"));
    EXPECT_THROW(Schema::migrate(db), UserError);
    // Nothing is applied on refusal: the version stays 0, both tables keep their rows and nzsz is
    // not created.
    EXPECT_EQ(Schema::version(db), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from gzrz")).toInt(), 2);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from gzrz_xm")).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from sqlite_master where name='nzsz'")).toInt(), 0);

    // A version above any the code knows is refused too.
    db.execScript(QStringLiteral("pragma user_version = 99"));
    EXPECT_THROW(Schema::migrate(db), UserError);
}

TEST(LocalDb, RefusesAReadOnlyFile)
{
    TestHome home;
    const QString path = home.path(QStringLiteral("ro.db"));
    makeDb(path);
    // Root ignores permission bits: make the file immutable instead.
    const bool root = ::getuid() == 0;
    if (root) {
        // chattr needs root and a filesystem that supports the immutable flag, so the test is
        // skipped when the command fails.
        if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) != 0)
            GTEST_SKIP() << "cannot make a file read-only here";
    } else {
        QFile::setPermissions(path, QFileDevice::ReadOwner);
    }
    LocalDb db;
    try {
        // The default mode opens for writing. The error must mention "readonly" instead of letting
        // the database fail later on its first write.
        db.open(path, QString());
        ADD_FAILURE() << "opened a read-only database for writing";
    } catch (const UserError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("readonly"))) << e.what();
    }
    LocalDb reader;
    // ReadOnly mode opens the same file without error.
    EXPECT_NO_THROW(reader.open(path, QString(), LocalDb::OpenMode::ReadOnly));
    reader.close();
    // The file is made writable again so the temporary home can be removed.
    if (root)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
    else
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
