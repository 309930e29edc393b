#include "Schema.h"

#include "LocalDb.h"
#include "Tables.h"
#include "UserError.h"

#include <QStringList>

#include <array>

namespace Schema {
namespace {

struct TableDefinition
{
    const char* name;
    // The table as the current version lays it out. "create table if not
    // exists" lets the same text complete a partial older file.
    const char* definition;
};

const TableDefinition Definitions[] = {
    {AlarmTable::Name,
     "create table if not exists nzsz (xh integer, sj text, xx text, fn text, sybj integer, xxlx integer)"},
    {StartupReminderTable::Name,
     "create table if not exists bwsz (xh integer, rq text, xx text, xxlx integer, sybj integer)"},
    {LoginPasswordTable::Name, "create table if not exists reg_pswd (password text)"},
    {BookmarkTable::Name,
     "create table if not exists url (xh integer primary key, bt text, bz text, url text,"
     " jllx integer, lb integer)"},
    {PhoneBookTable::Name,
     "create table if not exists tel (xh integer primary key, nm text, bz text, url text,"
     " qq text, email text, tel text, jllx integer, lb integer)"},
    {NoteTable::Name,
     "create table if not exists note (xh integer primary key, nm text, lb integer, jllx integer, bz blob)"},
    {WorkLogTable::Name, "create table if not exists gzrz (rq text not null, nd text, yf text, bz text,"
                         " bz_text text, lb text, lb2 text, tb integer not null default 0)"},
    {MajorCategoryTable::Name, "create table if not exists gzrzlb (code text, name text)"},
    {MinorCategoryTable::Name, "create table if not exists gzrzlb2 (lbcode text, code text, name text)"},
    {ProjectItemTable::Name, "create table if not exists gzrz_xm (autoid integer primary key autoincrement,"
                             " rq text, xmmc text, gzl real, gznr text)"},
    {SystemConfigTable::Name, "create table if not exists systemconfig (flag text, bm text, fz text, ip text,"
                              " db text, user text, password text, days integer, tb integer,"
                              " dblx text, port integer)"},
    {SyncFailureTable::Name, "create table if not exists gzrz_tbxx (rq text primary key, xx text)"},
};

const char* const* names()
{
    static const auto list = [] {
        std::array<const char*, std::size(Definitions)> out{};
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = Definitions[i].name;
        return out;
    }();
    return list.data();
}

QString definitionOf(const char* table)
{
    for (const TableDefinition& d : Definitions) {
        if (qstrcmp(d.name, table) == 0)
            return QString::fromUtf8(d.definition);
    }
    throw UserError(QStringLiteral("未知的数据表: ") + QString::fromUtf8(table));
}

const char* const Indexes[] = {
    "create unique index if not exists gzrz_rq on gzrz (rq)",
    "create index if not exists gzrz_xm_rq on gzrz_xm (rq)",
    // The project-name list (grouped and ordered by name) reads this index alone.
    "create index if not exists gzrz_xm_xmmc on gzrz_xm (xmmc)",
    // The work-log tree's years, months of a year and days of a month read this index alone.
    "create index if not exists gzrz_nd_yf on gzrz (nd, yf, rq)",
    "create index if not exists url_lb on url (lb)",
    "create index if not exists tel_lb on tel (lb)",
    "create index if not exists note_lb on note (lb)",
};

bool tableExists(LocalDb& db, const QString& name)
{
    return db.scalar(QStringLiteral("select count(*) from sqlite_master where type='table' and name=?"),
                     {name})
               .toLongLong() > 0;
}

void setVersion(LocalDb& db, int v)
{
    db.execScript(QStringLiteral("pragma user_version = %1").arg(v));
}

void createTablesAndIndexes(LocalDb& db)
{
    for (const TableDefinition& d : Definitions)
        db.execScript(QString::fromUtf8(d.definition));
    for (const char* def : Indexes)
        db.execScript(QString::fromUtf8(def));
}

// Version 0: a file that holds the organiser's tables in their original shape
// (no version, project items without a key of their own, no indexes), or only
// some of them. Bring it to version 1 without losing a row.
void migrateFrom0(LocalDb& db)
{
    if (tableExists(db, QStringLiteral("gzrz_xm")) &&
        !columnsOf(db, QStringLiteral("gzrz_xm")).contains(QStringLiteral("autoid"))) {
        db.execScript(QStringLiteral("alter table gzrz_xm rename to gzrz_xm_v0"));
        db.execScript(definitionOf(ProjectItemTable::Name));
        db.execScript(QStringLiteral("insert into gzrz_xm (rq, xmmc, gzl, gznr)"
                                     " select rq, xmmc, gzl, gznr from gzrz_xm_v0 order by rowid"));
        db.execScript(QStringLiteral("drop table gzrz_xm_v0"));
    }
    if (tableExists(db, QStringLiteral("gzrz"))) {
        const qint64 dup = db.scalar(QStringLiteral("select count(*) from (select rq from gzrz group by rq"
                                                    " having count(*) > 1)"))
                               .toLongLong();
        if (dup > 0)
            throw UserError(QStringLiteral("工作日志中有重复日期的记录,数据库未升级"));
    }
    createTablesAndIndexes(db);
}

// Version 1 to 2: the system parameters learn the server's kind and port, and
// the days whose sending failed get a table of their own.
void migrateFrom1(LocalDb& db)
{
    const QString table = QString::fromLatin1(SystemConfigTable::Name);
    if (tableExists(db, table)) {
        const QStringList have = columnsOf(db, table);
        if (!have.contains(QLatin1String(SystemConfigTable::ServerKind)))
            db.execScript(QStringLiteral("alter table systemconfig add column dblx text"));
        if (!have.contains(QLatin1String(SystemConfigTable::Port)))
            db.execScript(QStringLiteral("alter table systemconfig add column port integer"));
    }
    createTablesAndIndexes(db);
}

// Version 2 to 3: the indexes of the work-log tree and of the project-name
// list, and the plain text of the days without the object replacement
// characters that stood for pictures.
void migrateFrom2(LocalDb& db)
{
    createTablesAndIndexes(db);
    if (tableExists(db, QString::fromLatin1(WorkLogTable::Name))) {
        const QString objectReplacement = QString(QChar(QChar::ObjectReplacementCharacter));
        db.exec(
            QStringLiteral("update gzrz set bz_text = replace(bz_text, ?1, '') where instr(bz_text, ?1) > 0"),
            {objectReplacement});
    }
}

} // namespace

const char* const* tableNames()
{
    return names();
}

int tableCount()
{
    return int(std::size(Definitions));
}

int version(LocalDb& db)
{
    return int(db.scalar(QStringLiteral("pragma user_version")).toLongLong());
}

void create(LocalDb& db)
{
    Transaction t(db);
    createTablesAndIndexes(db);
    const QString major = QStringLiteral("insert into gzrzlb (code, name) values (?, ?)");
    db.exec(major, {QStringLiteral("01"), QStringLiteral("工作")});
    db.exec(major, {QStringLiteral("02"), QStringLiteral("生活")});
    const QString minor = QStringLiteral("insert into gzrzlb2 (lbcode, code, name) values (?, ?, ?)");
    db.exec(minor, {QStringLiteral("01"), QStringLiteral("0101"), QStringLiteral("正常上班")});
    db.exec(minor, {QStringLiteral("01"), QStringLiteral("0102"), QStringLiteral("请假")});
    setVersion(db, CurrentVersion);
    t.commit();
}

void migrate(LocalDb& db)
{
    const int from = version(db);
    if (from == CurrentVersion)
        return;
    if (from > CurrentVersion)
        throw UserError(
            QStringLiteral("数据库版本(%1)高于本程序支持的版本(%2)").arg(from).arg(CurrentVersion));
    if (from == 0 &&
        db.scalar(QStringLiteral("select count(*) from sqlite_master where type='table'")).toLongLong() ==
            0) {
        create(db); // an empty file: lay it out as a new database
        return;
    }
    Transaction t(db);
    if (from < 1)
        migrateFrom0(db);
    if (from < 2)
        migrateFrom1(db);
    if (from < 3)
        migrateFrom2(db);
    setVersion(db, CurrentVersion);
    t.commit();
}

QStringList columnsOf(LocalDb& db, const QString& table)
{
    // The pragma takes no bound parameter (and this engine has no table-valued
    // form of it): the name goes in as a quoted identifier.
    QString quoted = table;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    QStringList out;
    Statement st(db, QStringLiteral("pragma table_info(\"%1\")").arg(quoted));
    while (st.step())
        out << st.value(1).toString().toLower();
    return out;
}

} // namespace Schema
