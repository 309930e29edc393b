/*
 * Builds every SQL statement on the [note] table, columns xh (id), nm (name), lb (parent id) and
 * bz (stored content), and runs it through LocalDb with bound parameters. Reads go through rows()
 * and readRow, which expect the selected columns in the order id, name, parent. Writes that take
 * more than one statement open a Transaction and commit it only at the end. Parent-chain walks
 * keep a seen-set and a bound on steps, so a row whose parent chain loops cannot make them run
 * forever.
 */
#include "NoteStore.h"

#include "CategoryPath.h"
#include "LikePattern.h"
#include "LocalDb.h"
#include "Tables.h"
#include "UserError.h"

#include <QSet>

namespace {

NoteRow readRow(const Statement& st)
{
    // Column positions follow the select lists used with rows(): 0 is xh, 1 is nm, 2 is lb.
    NoteRow r;
    r.id = st.value(0).toLongLong();
    r.name = st.value(1).toString();
    r.parentId = st.value(2).toLongLong();
    return r;
}

} // namespace

QString newNodeName()
{
    // saveContent compares a node's name with this text to decide whether the name should be
    // replaced by a title.
    return QStringLiteral("新节点");
}

NoteStore::NoteStore(LocalDb& db) : m_db(db) {}

std::vector<NoteRow> NoteStore::rows(const QString& sql, const QVariantList& params)
{
    std::vector<NoteRow> out;
    Statement st(m_db, sql);
    st.bindAll(params);
    // Each step yields one row; an empty result gives an empty vector.
    while (st.step())
        out.push_back(readRow(st));
    return out;
}

qint64 NoteStore::newId()
{
    // On an empty table max() returns NULL, which converts to 0, so the first id is 1.
    return m_db.scalar(QStringLiteral("select max(xh) as xh from [note]")).toLongLong() + 1;
}

std::vector<NoteRow> NoteStore::children(qint64 parent)
{
    return rows(QStringLiteral("select xh, nm, lb from [note] where lb=? order by xh"), {parent});
}

std::optional<NoteRow> NoteStore::nodeRow(qint64 id)
{
    auto found = rows(QStringLiteral("select xh, nm, lb from [note] where xh=?"), {id});
    if (found.empty())
        return std::nullopt;
    return found.front();
}

QByteArray NoteStore::storedContent(qint64 id)
{
    // As a blob whatever the stored type: a value once written as text comes
    // back byte for byte.
    Statement st(m_db, QStringLiteral("select cast(bz as blob) from [note] where xh=?"));
    st.bind(1, id);
    if (!st.step())
        return {};
    return st.value(0).toByteArray();
}

qint64 NoteStore::insertNode(const QString& name, qint64 parent)
{
    // The id is read and the row inserted inside one transaction, so the two writes are committed
    // together.
    Transaction t(m_db);
    const qint64 id = newId();
    m_db.exec(QStringLiteral("insert into [note](xh,nm,lb,jllx) values(?,?,?,0)"), {id, name, parent});
    t.commit();
    return id;
}

std::vector<NoteRow> NoteStore::insertMonthDays(qint64 parent, const QDate& month)
{
    std::vector<NoteRow> out;
    // Any day of the given month works: the count is taken from that month's first day, so a
    // February 2024 date gives 29 rows.
    const QDate first(month.year(), month.month(), 1);
    Transaction t(m_db);
    Statement insert(m_db, QStringLiteral("insert into [note](xh,nm,lb,jllx) values(?,?,?,0)"));
    for (int d = 1; d <= first.daysInMonth(); ++d) {
        NoteRow r;
        // Each insert is visible to the next max() inside the same transaction, so ids climb by
        // one per day.
        r.id = newId();
        // The fields are zero-padded: year 2024, month 3, day 5 gives "2024-03-05".
        r.name = QStringLiteral("%1-%2-%3")
                     .arg(first.year(), 4, 10, QLatin1Char('0'))
                     .arg(first.month(), 2, 10, QLatin1Char('0'))
                     .arg(d, 2, 10, QLatin1Char('0'));
        r.parentId = parent;
        // One prepared statement is reused for every day; reset clears the previous step before
        // new values are bound.
        insert.reset();
        insert.bindAll({r.id, r.name, r.parentId});
        insert.step();
        out.push_back(r);
    }
    t.commit();
    return out;
}

void NoteStore::rename(qint64 id, const QString& name)
{
    m_db.exec(QStringLiteral("update [note] set nm=? where xh=?"), {name, id});
}

std::vector<qint64> NoteStore::subtreeIds(qint64 id)
{
    std::vector<qint64> out{id};
    QSet<qint64> seen{id};
    Statement children(m_db, QStringLiteral("select xh from [note] where lb=?"));
    // out grows while it is read, which makes the walk breadth first. With 1 over 2 and 3, and 2
    // over 4, the result is [1, 2, 3, 4].
    for (size_t i = 0; i < out.size(); ++i) {
        children.reset();
        children.bind(1, out[i]);
        while (children.step()) {
            const qint64 child = children.value(0).toLongLong();
            if (!seen.contains(child)) { // a row naming itself or an ancestor as parent
                seen.insert(child);
                out.push_back(child);
            }
        }
    }
    return out;
}

int NoteStore::deleteSubtree(qint64 id)
{
    Transaction t(m_db);
    // The ids are collected inside the transaction, so the deletes act on the tree as it stood
    // when the transaction began.
    const std::vector<qint64> ids = subtreeIds(id);
    Statement del(m_db, QStringLiteral("delete from [note] where xh=?"));
    int removed = 0;
    for (const qint64 each : ids) {
        del.reset();
        del.bind(1, each);
        del.step();
        // changes() counts only the rows this delete actually removed, so an id that is already
        // gone adds 0 to the total.
        removed += m_db.changes();
    }
    t.commit();
    return removed;
}

bool NoteStore::isInSubtree(qint64 candidate, qint64 root)
{
    QSet<qint64> seen;
    qint64 id = candidate;
    Statement parentOf(m_db, QStringLiteral("select lb from [note] where xh=?"));
    // Walks upward from candidate. With root 5 and candidate 9, where 9's parent is 7 and 7's
    // parent is 5, the ids checked are 9, 7, then 5, which returns true.
    for (int step = 0; step < MaxDepth; ++step) {
        if (id == root)
            return true;
        // Reaching the top level (0), or an id met before, ends the walk without a match;
        // candidate 0 matches only when root is 0.
        if (id == 0 || seen.contains(id))
            return false;
        seen.insert(id);
        parentOf.reset();
        parentOf.bind(1, id);
        // A missing row breaks the chain, so the candidate counts as outside the subtree.
        if (!parentOf.step())
            return false;
        id = parentOf.value(0).toLongLong();
    }
    return false;
}

QString NoteStore::moveRefusedText()
{
    return QStringLiteral("不能把节点移到它自己或它的下级节点之下!");
}

void NoteStore::moveNode(qint64 id, qint64 newParent)
{
    Transaction t(m_db);
    // Moving a node under itself passes the test at once, because candidate equals root. The throw
    // leaves before commit, so the update never runs.
    if (isInSubtree(newParent, id))
        throw UserError(moveRefusedText());
    m_db.exec(QStringLiteral("update [note] set lb=? where xh=?"), {newParent, id});
    t.commit();
}

QString NoteStore::categoryPath(qint64 parentId)
{
    using namespace NoteTable;
    return ::categoryPath(m_db, {Name, Id, Title, Parent}, parentId).join(QLatin1Char('\\'));
}

QString NoteStore::pathWithSelf(qint64 id)
{
    const std::optional<NoteRow> row = nodeRow(id);
    if (!row)
        return {};
    // The walk starts at the parent; a node that is its own parent shows once.
    const QString parents = row->parentId == id ? QString() : categoryPath(row->parentId);
    // The pieces are joined with the same backslash categoryPath uses: a parent path "A\B" and the
    // name "C" give "A\B\C"; a top-level node gives its name alone.
    return parents.isEmpty() ? row->name : parents + QLatin1Char('\\') + row->name;
}

std::vector<NoteRow> NoteStore::searchByName(const QString& text)
{
    // Returned before any SQL runs, so an empty text never builds a pattern that would match every
    // row.
    if (text.isEmpty())
        return {};
    return rows(
        QStringLiteral("select xh, nm, lb from [note] where 1=1 and nm like ? escape '\\' order by xh"),
        {QVariant(containsPattern(text))});
}

QString NoteStore::saveContent(qint64 id, const QByteArray& stored, const std::function<QString()>& title)
{
    Transaction t(m_db);
    const std::optional<NoteRow> row = nodeRow(id);
    // The lookup and the update share one transaction; a missing row throws before anything is
    // written.
    if (!row)
        throw UserError(QStringLiteral("记录不存在!"));
    QString name = row->name;
    // title is called only on this branch, so a node that already has a real name keeps it and
    // title's cost is never paid.
    if (name == newNodeName() || name.isEmpty())
        name = title();
    m_db.exec(QStringLiteral("update [note] set bz=?, nm=? where xh=?"), {stored, name, id});
    t.commit();
    return name;
}

void NoteStore::setStoredContent(qint64 id, const QByteArray& stored)
{
    m_db.exec(QStringLiteral("update [note] set bz=? where xh=?"), {stored, id});
}
