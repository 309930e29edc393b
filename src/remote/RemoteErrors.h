#pragma once

#include <QString>

// The team server's failures as the user reads them: one Chinese line that
// names the cause, the driver's own text kept only as the detail.
namespace RemoteErrors {

// The cause read from a driver's message, e.g. "用户名或口令错误",
// "数据库不存在", "服务器无响应"; "服务器返回错误" when none is recognised.
QString causeOf(const QString& driverText);
// The cause line, then "详细信息:" and the driver's text on the next line.
QString described(const QString& driverText);

} // namespace RemoteErrors
