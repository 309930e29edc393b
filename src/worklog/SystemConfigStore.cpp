#include "SystemConfigStore.h"

#include "Query.h"
#include "Scramble.h"
#include "Tables.h"
#include "UserError.h"

SystemConfig SystemConfigStore::ensure(QString* warning)
{
    namespace T = SystemConfigTable;
    Query q(m_db);
    q.openTable(storedName(T::Name));
    if (q.isEmpty()) {
        q.append();
        q.setValue(storedName(T::UserFlag), QStringLiteral("kqt"));
        q.setValue(storedName(T::Days), 1);
        q.post();
    }
    q.first();
    SystemConfig c;
    c.days = int(q.field(storedName(T::Days)).asInt());
    c.autoSync = q.field(storedName(T::AutoSync)).asBool();
    const QString stored = q.field(storedName(T::Password)).asString();
    if (!stored.isEmpty()) {
        try {
            c.password = unscrambleText(stored);
        } catch (const UserError& e) {
            if (warning)
                *warning = QStringLiteral("远程数据库密码无法读取,按空密码处理\r") + e.message();
        }
    }
    c.department = q.field(storedName(T::Department)).asString();
    c.group = q.field(storedName(T::Group)).asString();
    c.userFlag = q.field(storedName(T::UserFlag)).asString();
    c.user = q.field(storedName(T::User)).asString();
    c.database = q.field(storedName(T::Database)).asString();
    c.server = q.field(storedName(T::Server)).asString();
    return c;
}
