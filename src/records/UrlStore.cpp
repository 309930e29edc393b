#include "UrlStore.h"

#include "LocalDb.h"

qint64 UrlStore::insertEntry(const Bookmark& b)
{
    Transaction t(db());
    const qint64 id = newId();
    db().exec(QStringLiteral("insert into url(xh,bt,bz,url,jllx,lb) values(?,?,?,?,1,?)"),
              {id, b.bt, b.bz, b.url, b.lb});
    t.commit();
    return id;
}

bool UrlStore::updateEntry(qint64 xh, const Bookmark& b)
{
    db().exec(QStringLiteral("update url set bt=?,bz=?,url=?,lb=? where xh=? and jllx=1"),
              {b.bt, b.bz, b.url, b.lb, xh});
    return db().changes() > 0;
}

bool UrlStore::entry(qint64 xh, Bookmark* out)
{
    Statement st(db(), QStringLiteral("select bt, bz, url, lb from url where xh=? and jllx=1"));
    st.bind(1, xh);
    if (!st.step())
        return false;
    *out = {st.value(0).toString(), st.value(1).toString(), st.value(2).toString(), st.value(3).toLongLong()};
    return true;
}
