/*
 * Reads and writes the local work log: the year, month and day lists and the day rows of gzrz, and
 * the project items of gzrz_xm. saveItem, removeItem and addItems each open a Transaction, take
 * the day's item summary before writing, write the items, then call rebuildDay. rebuildDay rereads
 * the day, lets the caller's DayRebuild derive new content from the old and new summaries, and
 * stores it through saveDay, which also marks the day with DaySync. commit() is reached only after
 * all of these steps have returned.
 */
#include "WorkLogStore.h"

#include "DayItemSummary.h"
#include "DaySync.h"

#include "DateTexts.h"
#include "LocalDb.h"
#include "Query.h"
#include "Tables.h"
#include "UserError.h"
#include "WorkLogCategories.h"

#include <cmath>

namespace {
namespace Day = WorkLogTable;
namespace Item = ProjectItemTable;

// Takes the first column of each row as text, whatever it is called, by asking the query for its
// first field name.
QStringList column(LocalDb& db, const QString& sql, const QVariantList& params)
{
    Query q(db);
    q.open(sql, params);
    QStringList values;
    for (q.first(); !q.eof(); q.next())
        values << q.field(q.fieldNames().value(0)).asString();
    return values;
}

ProjectItem readItem(const Query& q)
{
    ProjectItem item;
    item.id = q.field(storedName(Item::AutoId)).asInt();
    item.day = q.field(storedName(Item::Day)).asString();
    item.project = q.field(storedName(Item::Project)).asString();
    // A null gzl leaves item.hours a null QVariant, the same state the editor uses for hours not
    // entered.
    const Field hours = q.field(storedName(Item::Hours));
    if (!hours.isNull())
        item.hours = hours.asDouble();
    item.work = q.field(storedName(Item::Work)).asString();
    return item;
}

// The first text after every text that starts with the prefix: together with
// the prefix it bounds an index range.
QString prefixEnd(const QString& prefix)
{
    // U+10FFFF is the highest code point, so every text that starts with the prefix sorts below
    // this bound. For example, "2014-03" gives the range from "2014-03" up to "2014-03" followed
    // by U+10FFFF.
    return prefix + QString::fromUcs4(U"\U0010FFFF", 1);
}
} // namespace

QStringList WorkLogStore::years()
{
    return column(m_db, QStringLiteral("select nd from gzrz group by nd order by nd"), {});
}

QStringList WorkLogStore::months(const QString& year)
{
    return column(m_db, QStringLiteral("select distinct yf from gzrz where nd=? order by yf"), {year});
}

QStringList WorkLogStore::days(const QString& year, const QString& month)
{
    return column(m_db, QStringLiteral("select rq from gzrz where nd=? and yf=? order by rq"), {year, month});
}

std::optional<WorkLogDay> WorkLogStore::day(const QString& day)
{
    Query q(m_db);
    q.open(QStringLiteral("select * from gzrz where rq=?"), {day});
    // A missing day is nullopt here. saveDay and rebuildDay turn a missing day into a UserError
    // instead.
    if (q.isEmpty())
        return std::nullopt;
    WorkLogDay d;
    d.day = q.field(storedName(Day::Day)).asString();
    d.content = q.field(storedName(Day::Content)).asBytes();
    d.plainText = q.field(storedName(Day::PlainText)).asString();
    d.majorCode = q.field(storedName(Day::Major)).asString();
    d.minorCode = q.field(storedName(Day::Minor)).asString();
    d.sent = q.field(storedName(Day::Sent)).asBool();
    return d;
}

void WorkLogStore::saveDay(const QString& day, const WorkLogDayContent& c)
{
    Transaction t(m_db);
    // changes() after the update tells whether the day's row exists: zero means it was never
    // created, and the throw comes before commit.
    m_db.exec(QStringLiteral("update gzrz set bz=?, bz_text=?, lb=?, lb2=? where rq=?"),
              {c.content, c.plainText, c.majorCode, c.minorCode, day});
    if (m_db.changes() == 0)
        throw UserError(QStringLiteral("日志 ") + day + QStringLiteral(" 不存在,未能保存!"));
    // The day is marked changed inside the same transaction, so its sync mark and its new text are
    // committed together.
    DaySync(m_db).markChanged(day);
    t.commit();
}

QString WorkLogStore::userFlag()
{
    Query q(m_db);
    q.open(QStringLiteral("select * from systemconfig"));
    return q.isEmpty() ? QString() : q.field(storedName(SystemConfigTable::UserFlag)).asString();
}

QStringList WorkLogStore::projectNames()
{
    return column(m_db, QStringLiteral("select xmmc from gzrz_xm group by xmmc order by xmmc"), {});
}

QList<ProjectItem> WorkLogStore::items(const QString& dayPrefix)
{
    // The range lets the engine use the day index; the prefix test keeps the
    // exact meaning "the first n characters of the day equal the prefix".
    Query q(m_db);
    // Values in placeholder order: lower bound, upper bound, the prefix length in characters, and
    // the prefix for the exact test.
    q.open(QStringLiteral("select * from gzrz_xm where rq>=? and rq<? and substr(rq, 1, ?)=?"
                          " order by rq, autoid"),
           {dayPrefix, prefixEnd(dayPrefix), int(dayPrefix.size()), dayPrefix});
    QList<ProjectItem> items;
    for (q.first(); !q.eof(); q.next())
        items << readItem(q);
    return items;
}

QString WorkLogStore::trimAndCheck(ProjectItem& item)
{
    item.project = item.project.trimmed();
    item.work = item.work.trimmed();
    // hours may hold a number or grid text, so it is read through its trimmed text form. For
    // example, " 7.25 " parses to 7.25, passes the range and is stored as 7.3.
    if (item.hours.isNull() || item.hours.toString().trimmed().isEmpty())
        return QStringLiteral("请输入工作量!");
    bool ok = false;
    const double hours = item.hours.toString().trimmed().toDouble(&ok);
    // isfinite keeps out an infinity or NaN should the text parse to one.
    if (!ok || !std::isfinite(hours))
        return QStringLiteral("请输入工作量!");
    // The range is checked before rounding, so 0.06 is refused even though it would round to 0.1.
    if (hours < 0.1 || hours > 24.0)
        return QStringLiteral("工作量应在0.1到24之间!");
    if (item.project.size() > MaxProjectChars)
        return QStringLiteral("项目名称不能超过%1个字符!").arg(MaxProjectChars);
    if (item.work.size() > MaxWorkChars)
        return QStringLiteral("工作内容不能超过%1个字符!").arg(MaxWorkChars);
    item.hours = std::round(hours * 10.0) / 10.0;
    return {};
}

QString WorkLogStore::hoursText(double hours)
{
    // 'g' with 15 significant digits prints 8 as "8" and 7.3 as "7.3", without trailing zeros.
    return QString::number(hours, 'g', 15);
}

WorkLogDayContent WorkLogStore::rebuildDay(const QString& day, const QString& previousSummary,
                                           const DayRebuild& rebuild)
{
    // Reading the day inside the caller's transaction gives rebuild the stored text as it stands
    // now. The new summary comes from the items already written in that transaction.
    const std::optional<WorkLogDay> stored = this->day(day);
    if (!stored)
        throw UserError(QStringLiteral("日志 ") + day + QStringLiteral(" 不存在,未能保存!"));
    const WorkLogDayContent content = rebuild(*stored, previousSummary, DayItemSummary::summary(items(day)));
    saveDay(day, content);
    return content;
}

WorkLogDayContent WorkLogStore::saveItem(ProjectItem& item, const DayRebuild& rebuild)
{
    Transaction t(m_db);
    // The summary is taken before the write, so it reflects the items as they were, which rebuild
    // receives as previousSummary.
    const QString previous = DayItemSummary::summary(items(item.day));
    const QVariantList values{item.day, item.project, item.hours, item.work};
    // id 0 means the item is not stored yet: it is inserted and takes the new rowid. Any other id
    // updates that row by autoid.
    if (item.id == 0) {
        m_db.exec(QStringLiteral("insert into gzrz_xm (rq, xmmc, gzl, gznr) values (?, ?, ?, ?)"), values);
        item.id = m_db.lastInsertRowId();
    } else {
        m_db.exec(QStringLiteral("update gzrz_xm set rq=?, xmmc=?, gzl=?, gznr=? where autoid=?"),
                  values + QVariantList{item.id});
    }
    const WorkLogDayContent content = rebuildDay(item.day, previous, rebuild);
    t.commit();
    return content;
}

WorkLogDayContent WorkLogStore::removeItem(const ProjectItem& item, const DayRebuild& rebuild)
{
    Transaction t(m_db);
    const QString previous = DayItemSummary::summary(items(item.day));
    m_db.exec(QStringLiteral("delete from gzrz_xm where autoid=?"), {item.id});
    const WorkLogDayContent content = rebuildDay(item.day, previous, rebuild);
    t.commit();
    return content;
}

WorkLogDayContent WorkLogStore::addItems(const QString& day, QList<ProjectItem>& items,
                                         const DayRebuild& rebuild)
{
    Transaction t(m_db);
    const QString previous = DayItemSummary::summary(this->items(day));
    // One prepared insert is reset and rebound per item. Each item gets the day before binding,
    // and its id is read right after its own step, before the next insert changes lastInsertRowId.
    Statement insert(m_db, QStringLiteral("insert into gzrz_xm (rq, xmmc, gzl, gznr) values (?, ?, ?, ?)"));
    for (ProjectItem& item : items) {
        item.day = day;
        insert.reset();
        insert.bindAll({item.day, item.project, item.hours, item.work});
        insert.step();
        item.id = m_db.lastInsertRowId();
    }
    const WorkLogDayContent content = rebuildDay(day, previous, rebuild);
    t.commit();
    return content;
}

QString WorkLogStore::statusText(const WorkLogDay& day)
{
    QString text = day.day + QLatin1Char(' ') + weekdayText(parseDateText(day.day));
    if (!day.majorCode.isEmpty()) {
        WorkLogCategories categories(m_db);
        // The minor name is only appended under a major category, and it is looked up by both
        // codes.
        text += QStringLiteral(" 日志类别:") + categories.majorName(day.majorCode);
        if (!day.minorCode.isEmpty())
            text += QStringLiteral("--") + categories.minorName(day.majorCode, day.minorCode);
    }
    // A day that still has to reach the team server says so; a sent one stays quiet.
    const DaySync::Status sync = DaySync(m_db).status(day.day);
    if (sync.state == DaySync::State::Waiting || sync.state == DaySync::State::Failed)
        text += QStringLiteral("  ") + DaySync::text(sync);
    return text;
}
