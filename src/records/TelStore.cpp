/*
 * Adds the phone-book columns to the shared record-book statements and runs the insert, update and
 * read of a single person. Each statement is first passed through RecordStore::sql for the table,
 * id, name, parent and kind names, then through withPersonColumns for the numbered person columns.
 */
#include "TelStore.h"

#include "LocalDb.h"
#include "Tables.h"

namespace {
// The person columns of a statement: %1 note, %2 home page, %3 messenger
// number, %4 e-mail, %5 telephone; the book's shared names come from
// RecordStore::sql.
QString withPersonColumns(const QString& statement)
{
    using namespace PhoneBookTable;
    // The argument order fixes the meaning of %1 to %5 used in every statement below.
    return statement.arg(storedName(Note), storedName(HomePage), storedName(Qq), storedName(Email),
                         storedName(Phone));
}
} // namespace

qint64 TelStore::insertEntry(const Person& p)
{
    Transaction t(db());
    const qint64 id = newId();
    // The new id is read and inserted inside one transaction, so two inserts cannot take the same
    // id.
    db().exec(withPersonColumns(sql("insert into %T(%I,%N,%1,%2,%K,%P,%3,%4,%5) values(?,?,?,?,?,?,?,?,?)")),
              {id, p.name, p.note, p.homePage, EntryKind, p.categoryId, p.qq, p.email, p.phone});
    t.commit();
    return id;
}

bool TelStore::updateEntry(qint64 id, const Person& p)
{
    // The kind test leaves category rows untouched even when their id is given.
    db().exec(withPersonColumns(sql("update %T set %N=?,%1=?,%2=?,%P=?,%3=?,%4=?,%5=? where %I=? and %K=?")),
              {p.name, p.note, p.homePage, p.categoryId, p.qq, p.email, p.phone, id, EntryKind});
    return db().changes() > 0;
}

bool TelStore::entry(qint64 id, Person* out)
{
    Statement st(db(),
                 withPersonColumns(sql("select %N, %3, %4, %5, %2, %1, %P from %T where %I=? and %K=?")));
    st.bind(1, id);
    st.bind(2, EntryKind);
    if (!st.step())
        return false;
    *out = {st.value(0).toString(), st.value(1).toString(), st.value(2).toString(),  st.value(3).toString(),
            st.value(4).toString(), st.value(5).toString(), st.value(6).toLongLong()};
    return true;
}
