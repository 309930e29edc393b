/*
 * Turns a driver's error text into one Chinese cause. It lower-cases the text and searches it for
 * known phrases: first a special case for "does not exist", then an ordered table where the first
 * matching entry wins. Text that matches nothing gets a general server-error line. described
 * appends the driver's own text, flattened onto one line, as the detail.
 */
#include "RemoteErrors.h"

#include <QStringList>

namespace RemoteErrors {

QString causeOf(const QString& driverText)
{
    // Lower-cased once, so every phrase below is written in lower case and matching ignores case.
    const QString t = driverText.toLower();
    auto any = [&t](std::initializer_list<const char*> words) {
        for (const char* w : words)
            if (t.contains(QLatin1String(w)))
                return true;
        return false;
    };
    struct Cause
    {
        std::initializer_list<const char*> words;
        // A UTF-16 literal, so fromUtf16 builds the text without any encoding conversion.
        const char16_t* text;
    };
    // The first that matches wins: a refused login also says "connection".
    const Cause causes[] = {
        {{"password authentication failed", "login failed", "authentication failed", "no password supplied",
          "password must be"},
         u"用户名或口令错误"},
        {{"cannot open database", "unknown database"}, u"数据库不存在"},
        {{"named instance"}, u"PostgreSQL 没有命名实例"},
        {{"value too long for type character varying(20)"}, u"唯一标识太长(最多20个字)"},
        {{"value too long for type character varying(40)"}, u"部门、小组或类别太长(最多40个字)"},
        {{"would be truncated", "value too long"}, u"内容超出服务器列的长度"},
        {{"permission denied", "select permission", "insert permission", "update permission"},
         u"没有权限,请管理员授予这张表的读写权限"},
        {{"could not translate host name", "name or service not known", "unknown host",
          "temporary failure in name resolution"},
         u"找不到服务器地址"},
        {{"connection refused", "no route to host", "network is unreachable"},
         u"无法连接服务器(地址、端口不对或服务器未启动)"},
        {{"timeout expired", "timed out", "statement timeout", "canceling statement", "no progress"},
         u"服务器无响应"},
        {{"server closed the connection", "connection reset", "no connection to the server",
          "terminating connection", "broken pipe", "communication link failure", "write to the server failed",
          "read from the server failed"},
         u"与服务器的连接断开"},
        {{"ssl"}, u"加密连接失败"},
        {{"could not connect", "unable to connect", "connection to server"}, u"无法连接服务器"},
    };
    // Checked before the table. "role ... does not exist" is a failed login and "database ... does
    // not exist" a missing database. Role is tested first. Any other "does not exist" falls
    // through to the table.
    if (t.contains(QLatin1String("does not exist"))) {
        if (t.contains(QLatin1String("role")))
            return QStringLiteral("用户名或口令错误");
        if (t.contains(QLatin1String("database")))
            return QStringLiteral("数据库不存在");
    }
    // Order decides. "value too long for type character varying(20)" hits its own entry before the
    // general "value too long". A text naming both "could not connect" and "ssl" gives the
    // encryption cause.
    for (const Cause& c : causes)
        if (any(c.words))
            return QString::fromUtf16(c.text);
    return QStringLiteral("服务器返回错误");
}

QString described(const QString& driverText)
{
    // simplified folds line breaks and runs of spaces, so the detail stays on one line. A blank or
    // all-whitespace driver text gives the cause alone.
    const QString detail = driverText.simplified();
    if (detail.isEmpty())
        return causeOf(driverText);
    return causeOf(driverText) + QStringLiteral("\n详细信息:") + detail;
}

} // namespace RemoteErrors
