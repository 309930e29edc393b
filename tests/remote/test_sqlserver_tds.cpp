#include "PrintTo.h"
#include "RemoteSession.h"
#include "TdsEndpoint.h"
#include "TestDatabase.h"
#include "WorkLogSync.h"

#include <QJsonArray>
#include <gtest/gtest.h>

// SQL Server through the program's real client path (QODBC, unixODBC,
// FreeTDS) against the tests' own TDS endpoint: what arrives at the server.
namespace {

TEST(SqlServerTds, Explore)
{
    TdsEndpoint server;
    ASSERT_GT(server.port(), 0) << server.why().toStdString();
    RemoteConnection::Settings s = server.settings();
    s.password = QStringLiteral("p;w}d=");
    s.database = QStringLiteral("日志😀");
    s.user = QStringLiteral("用户");
    RemoteSession session(s);
    QString error;
    EXPECT_TRUE(session.open(&error)) << error.toStdString();
    TestDatabase local;
    local.db().exec(QStringLiteral("insert into gzrz (rq, nd, yf, bz, bz_text, lb, lb2, tb) values (?,?,?,?,?,?,?,0)"),
                    {QStringLiteral("2026-12-01"), QStringLiteral("2026"), QStringLiteral("12"), QStringLiteral("x"), QStringLiteral("中文😀"), QStringLiteral("01"), QStringLiteral("0101")});
    const WorkLogSync::Outcome o = WorkLogSync::run(local.db(), session, {QStringLiteral("张三"), QStringLiteral("研发部"), QStringLiteral("一组")});
    EXPECT_EQ(o.sent, 1) << o.error.toStdString();
    for (const QJsonObject& e : server.events())
        std::cout << QJsonDocument(e).toJson(QJsonDocument::Compact).toStdString() << "\n";
}

} // namespace
