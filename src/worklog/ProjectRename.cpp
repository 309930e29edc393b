/*
 * Renames a project in gzrz_xm. trimAndCheck cleans and checks the two names, preview counts what
 * a rename would touch, and apply performs it and returns the days whose items changed.
 */
#include "ProjectRename.h"

#include "LocalDb.h"

QString ProjectRename::trimAndCheck(QString& oldName, QString& newName)
{
    oldName = oldName.trimmed();
    newName = newName.trimmed();
    if (oldName.isEmpty())
        return QStringLiteral("请输入原项目名称!");
    if (newName.isEmpty())
        return QStringLiteral("请输入新项目名称!");
    // Only the new name is held to the length limit; the old one only has to match what items
    // already store.
    if (newName.size() > MaxNameLength)
        return QStringLiteral("项目名称不能超过%1个字符!").arg(MaxNameLength);
    if (oldName == newName)
        return QStringLiteral("新名称与原名称相同!");
    return {};
}

ProjectRename::Preview ProjectRename::preview(const QString& oldName, const QString& newName)
{
    Preview p;
    Statement st(m_db, QStringLiteral("select count(*), count(distinct rq) from gzrz_xm where xmmc=?"));
    st.bindAll({oldName});
    if (st.step()) {
        p.items = st.value(0).toInt();
        p.days = st.value(1).toInt();
    }
    // Any row already holding the new name makes the rename a merge.
    p.merges = !newName.isEmpty() &&
               m_db.scalar(QStringLiteral("select 1 from gzrz_xm where xmmc=? limit 1"), {newName}).isValid();
    return p;
}

QStringList ProjectRename::apply(const QString& oldName, const QString& newName)
{
    Transaction t(m_db);
    QStringList days;
    {
        // The days are read before the update, because afterwards no row carries the old name;
        // both steps run in the one transaction.
        Statement st(m_db, QStringLiteral("select distinct rq from gzrz_xm where xmmc=? order by rq"));
        st.bindAll({oldName});
        while (st.step())
            days << st.value(0).toString();
    }
    m_db.exec(QStringLiteral("update gzrz_xm set xmmc=? where xmmc=?"), {newName, oldName});
    t.commit();
    return days;
}
