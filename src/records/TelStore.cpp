#include "TelStore.h"

#include "LocalDb.h"

qint64 TelStore::insertEntry(const Person& p)
{
    Transaction t(db());
    const qint64 id = newId();
    db().exec(QStringLiteral("insert into tel(xh,nm,bz,url,jllx,lb,qq,email,tel) values(?,?,?,?,1,?,?,?,?)"),
              {id, p.nm, p.bz, p.url, p.lb, p.qq, p.email, p.tel});
    t.commit();
    return id;
}

bool TelStore::updateEntry(qint64 xh, const Person& p)
{
    db().exec(QStringLiteral("update tel set nm=?,bz=?,url=?,lb=?,qq=?,email=?,tel=? where xh=? and jllx=1"),
              {p.nm, p.bz, p.url, p.lb, p.qq, p.email, p.tel, xh});
    return db().changes() > 0;
}

bool TelStore::entry(qint64 xh, Person* out)
{
    Statement st(db(),
                 QStringLiteral("select nm, qq, email, tel, url, bz, lb from tel where xh=? and jllx=1"));
    st.bind(1, xh);
    if (!st.step())
        return false;
    *out = {st.value(0).toString(), st.value(1).toString(), st.value(2).toString(),  st.value(3).toString(),
            st.value(4).toString(), st.value(5).toString(), st.value(6).toLongLong()};
    return true;
}
