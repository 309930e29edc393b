/*
 * Builds the setup text for a new team server as a list of lines joined by newlines. It opens with
 * comment lines naming the role and password markers, then the shared table's create statement
 * taken from WorkLogSync, then statements creating a login and granting it select, insert and
 * update on that table. For SQL Server it adds a note on varchar columns and creates a login
 * together with a database user; for PostgreSQL it creates a login role and grants it usage on
 * schema public.
 */
#include "ServerSetup.h"

#include "WorkLogSync.h"

#include <QStringList>

QString ServerSetup::script(RemoteConnection::ServerKind kind)
{
    // The table name and its create statement both come from WorkLogSync, so the script makes the
    // same table the synchronisation would make.
    const QString table = WorkLogSync::remoteTableName();
    const QString role = QLatin1String(RolePlaceholder);
    const QString password = QLatin1String(PasswordPlaceholder);
    const bool sqlServer = kind == RemoteConnection::ServerKind::SqlServer;
    QStringList lines;
    lines
        << (sqlServer ? QStringLiteral("-- 岫禾桌面 团队服务器设置 (SQL Server)")
                      : QStringLiteral("-- 岫禾桌面 团队服务器设置 (PostgreSQL)"))
        << QStringLiteral("-- 运行前把 %1 换成同步用的登录名, 把 %2 换成它的口令。").arg(role, password)
        << (sqlServer
                ? QStringLiteral(
                      "-- 以管理员身份在日志数据库中运行, 例如: sqlcmd -S 服务器 -d 数据库名 -i 本文件")
                : QStringLiteral(
                      "-- 以数据库所有者身份在日志数据库中运行, 例如: psql -h 服务器 -d 数据库名 -f 本文件"))
        << QStringLiteral("-- 各人的系统参数设置里填这个登录名和口令; 它只能查询、添加和修改 %1 的行,")
               .arg(table)
        << QStringLiteral("-- 不能删除行, 也不能建表或删表。") << QString();
    lines << QStringLiteral("-- 共享的工作日志表, 主键为 (唯一标识, 日期)。")
          << WorkLogSync::createTableStatement(kind) + u';';
    if (sqlServer) {
        lines << QStringLiteral(
                     "-- 已有的 %1 表若是 varchar 列, 只能存数据库代码页里的字符 (其余变成 \"?\");")
                     .arg(table)
              << QStringLiteral("-- 要存任何文字, 请把各列改为 nvarchar (主键列 xm、rq 须先去掉主键再改)。")
              << QString() << QStringLiteral("create login %1 with password = '%2';").arg(role, password)
              << QStringLiteral("create user %1 for login %1;").arg(role)
              << QStringLiteral("grant select, insert, update on %1 to %2;").arg(table, role);
    } else {
        lines << QString() << QStringLiteral("create role %1 login password '%2';").arg(role, password)
              << QStringLiteral("grant usage on schema public to %1;").arg(role)
              << QStringLiteral("grant select, insert, update on %1 to %2;").arg(table, role);
    }
    // The last line also gets a newline, so the text ends in one.
    return lines.join(u'\n') + u'\n';
}
