/*
 * Adds the bookmark columns to the shared record-book statements and runs the insert, update and
 * read of a single bookmark. Each statement is first passed through RecordStore::sql for the
 * shared names, then through withBookmarkColumns for the note (%1) and address (%2).
 */
#include "UrlStore.h"

#include "LocalDb.h"
#include "Tables.h"

namespace {
// The note and address columns of a statement (%1, %2); the book's shared
// names come from RecordStore::sql.
QString withBookmarkColumns(const QString& statement)
{
    return statement.arg(storedName(BookmarkTable::Note), storedName(BookmarkTable::Address));
}
} // namespace

qint64 UrlStore::insertEntry(const Bookmark& b)
{
    Transaction t(db());
    const qint64 id = newId();
    // The new id is read and inserted inside one transaction, so two inserts cannot take the same
    // id.
    db().exec(withBookmarkColumns(sql("insert into %T(%I,%N,%1,%2,%K,%P) values(?,?,?,?,?,?)")),
              {id, b.title, b.note, b.address, EntryKind, b.categoryId});
    t.commit();
    return id;
}

bool UrlStore::updateEntry(qint64 id, const Bookmark& b)
{
    // The kind test keeps a category row with the same id from being overwritten.
    db().exec(withBookmarkColumns(sql("update %T set %N=?,%1=?,%2=?,%P=? where %I=? and %K=?")),
              {b.title, b.note, b.address, b.categoryId, id, EntryKind});
    return db().changes() > 0;
}

bool UrlStore::entry(qint64 id, Bookmark* out)
{
    // The columns are read as title, note, address and category, which is the field order of
    // Bookmark that the brace assignment below depends on.
    Statement st(db(), withBookmarkColumns(sql("select %N, %1, %2, %P from %T where %I=? and %K=?")));
    st.bind(1, id);
    st.bind(2, EntryKind);
    if (!st.step())
        return false;
    *out = {st.value(0).toString(), st.value(1).toString(), st.value(2).toString(), st.value(3).toLongLong()};
    return true;
}
