/*
 * Runs start-up database work through Query and Transaction on the local database. It looks up
 * category codes by name, reads or creates the single system-parameter row, pre-creates missing
 * work-log rows for recent days, and checks yesterday's entry. Dates are stored as text from
 * DateText. Year and month are cut from that text by position.
 */
#include "StartupStep.h"

#include "Query.h"
#include "QvError.h"
#include "Scramble.h"
#include "qvsoft2.h"

namespace StartupStep {

namespace {
QString findCode(LocalDb& db, const QString& table, const QString& name)
{
    Query q(db);
    // Only the name is bound as a parameter; the table name is one of the two fixed names passed
    // by the callers. No match gives an empty code.
    q.open(QStringLiteral("select code from ") + table + QStringLiteral(" where name=?"), {name});
    return q.isEmpty() ? QString() : q.field(QStringLiteral("code")).asString();
}
} // namespace

QString FindMajorCategoryCode(LocalDb& db, const QString& name)
{
    return findCode(db, QStringLiteral("gzrzlb"), name);
}

QString FindMinorCategoryCode(LocalDb& db, const QString& name)
{
    return findCode(db, QStringLiteral("gzrzlb2"), name);
}

SystemConfig EnsureSystemConfig(LocalDb& db, QString* warning)
{
    Query q(db);
    q.openTable(QStringLiteral("systemconfig"));
    if (q.isEmpty()) {
        q.append();
        q.setValue(QStringLiteral("flag"), QStringLiteral("kqt"));
        q.setValue(QStringLiteral("days"), 1);
        q.post();
    }
    // Whether the row was just created or already there, only the first row is read.
    q.first();
    SystemConfig c;
    c.days = int(q.field(QStringLiteral("days")).asInt());
    c.tb = q.field(QStringLiteral("tb")).asBool();
    const QString stored = q.field(QStringLiteral("password")).asString();
    if (!stored.isEmpty()) {
        // A failed unscramble leaves the password empty; the warning is written only when a
        // pointer was given.
        try {
            c.password = UnscrambleText(stored);
        } catch (const QvError& e) {
            if (warning)
                *warning = QStringLiteral("远程数据库密码无法读取,按空密码处理\r") + e.message();
        }
    }
    c.bm = q.field(QStringLiteral("bm")).asString();
    c.fz = q.field(QStringLiteral("fz")).asString();
    c.flag = q.field(QStringLiteral("flag")).asString();
    c.user = q.field(QStringLiteral("user")).asString();
    c.db = q.field(QStringLiteral("db")).asString();
    c.ip = q.field(QStringLiteral("ip")).asString();
    return c;
}

QStringList PrecreateWorkLogDays(LocalDb& db, const QDate& today, int days)
{
    // The loop runs from 0 to n inclusive, so n+1 days are covered: days 0 gives n 1, which covers
    // today and yesterday, and days 3 on a Monday covers Monday back to Friday.
    const int n = qMax(days, 1);
    // The codes are looked up once, before the loop. A name that is not found stores an empty code
    // in every created row.
    const QString work = FindMajorCategoryCode(db, QStringLiteral("工作"));
    const QString normal = FindMinorCategoryCode(db, QStringLiteral("正常上班"));
    const QString life = FindMajorCategoryCode(db, QStringLiteral("生活"));
    QStringList created;
    // All created rows are committed together at the end.
    Transaction t(db);
    Query q(db);
    for (int i = 0; i <= n; ++i) {
        const QDate date = today.addDays(-i);
        const QString day = DateText(date);
        q.openTable(QStringLiteral("gzrz"), QStringLiteral("rq=?"), {day});
        if (!q.isEmpty())
            continue;
        q.append();
        q.setValue(QStringLiteral("rq"), day);
        // Characters 0–3 of the date text become the year and characters 5–6 the month.
        q.setValue(QStringLiteral("nd"), day.left(4));
        q.setValue(QStringLiteral("yf"), day.mid(5, 2));
        q.setValue(QStringLiteral("tb"), false);
        // Qt numbers Monday as 1, so 6 and 7 are the weekend.
        if (date.dayOfWeek() <= 5) {
            q.setValue(QStringLiteral("lb"), work);
            q.setValue(QStringLiteral("lb2"), normal);
        } else {
            q.setValue(QStringLiteral("bz"), QStringLiteral("休息"));
            q.setValue(QStringLiteral("bz_text"), QStringLiteral("休息"));
            q.setValue(QStringLiteral("lb"), life);
        }
        q.post();
        created << day;
    }
    t.commit();
    return created;
}

bool YesterdayLogEmpty(LocalDb& db, const QDate& today)
{
    Query q(db);
    q.open(QStringLiteral("select bz from gzrz where rq=?"), {DateText(today.addDays(-1))});
    // A row whose text is only whitespace counts as empty.
    return q.isEmpty() || q.field(QStringLiteral("bz")).asString().trimmed().isEmpty();
}

} // namespace StartupStep
