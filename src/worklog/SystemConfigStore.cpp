#include "SystemConfigStore.h"

#include "Query.h"
#include "Scramble.h"
#include "Tables.h"
#include "UserError.h"

namespace {
QString column(const char* name)
{
    return QString::fromLatin1(name);
}
} // namespace

SystemConfig SystemConfigStore::ensure(QString* warning)
{
    namespace T = SystemConfigTable;
    Query q(m_db);
    q.openTable(column(T::Name));
    if (q.isEmpty()) {
        q.append();
        q.setValue(column(T::UserFlag), QStringLiteral("kqt"));
        q.setValue(column(T::Days), 1);
        q.post();
    }
    q.first();
    SystemConfig c;
    c.days = int(q.field(column(T::Days)).asInt());
    c.autoSync = q.field(column(T::AutoSync)).asBool();
    const QString stored = q.field(column(T::Password)).asString();
    if (!stored.isEmpty()) {
        try {
            c.password = unscrambleText(stored);
        } catch (const UserError& e) {
            if (warning)
                *warning = QStringLiteral("远程数据库密码无法读取,按空密码处理\r") + e.message();
        }
    }
    c.department = q.field(column(T::Department)).asString();
    c.group = q.field(column(T::Group)).asString();
    c.userFlag = q.field(column(T::UserFlag)).asString();
    c.user = q.field(column(T::User)).asString();
    c.database = q.field(column(T::Database)).asString();
    c.server = q.field(column(T::Server)).asString();
    return c;
}
