#include "PrintTo.h"
#include "TestDatabase.h"
#include "WorkLogCommand.h"
#include "WorkLogDays.h"

#include <gtest/gtest.h>

namespace {
struct Outcome
{
    int code;
    QString out;
    QString err;
};

Outcome run(LocalDb& db, const QStringList& args)
{
    QString out, err;
    QTextStream o(&out), e(&err);
    const int code = Cli::runWorkLog(args, db, o, e);
    o.flush();
    e.flush();
    return {code, out, err};
}
} // namespace

TEST(WorkLogCommand, ListsDaysItemsAndCategoriesOneRecordPerLine)
{
    TestDatabase t;
    WorkLogDays(t.db()).precreate(QDate(2014, 3, 8), 2); // Thu 6, Fri 7, Sat 8
    t.db().exec(QStringLiteral("update gzrz set bz_text=? where rq='2014-03-07'"),
                {QStringLiteral("写代码\r\n\t开会")});
    t.db().exec(
        QStringLiteral("insert into gzrz_xm (rq, xmmc, gzl, gznr) values ('2014-03-07', 'A', 2.5, 'x')"));

    const Outcome days = run(t.db(), {"days", "2014-03-06", "2014-03-08"});
    EXPECT_EQ(days.code, 0);
    EXPECT_EQ(days.out, QStringLiteral("2014-03-06\t工作\t正常上班\t\n"
                                       "2014-03-07\t工作\t正常上班\t写代码\\n\\t开会\n"
                                       "2014-03-08\t生活\t\t休息\n"));
    EXPECT_EQ(run(t.db(), {"items", "2014-03"}).out, QStringLiteral("2014-03-07\tA\t2.5\tx\n"));
    const Outcome categories = run(t.db(), {"categories"});
    EXPECT_TRUE(categories.out.contains(QStringLiteral("\t正常上班\n"))) << categories.out.toStdString();
    EXPECT_TRUE(categories.out.contains(QStringLiteral("\t生活\n")));
}

TEST(WorkLogCommand, RefusesBadArguments)
{
    TestDatabase t;
    for (const QStringList& args : {QStringList{}, QStringList{"days"}, QStringList{"days", "2014-3-6"},
                                    QStringList{"items"}, QStringList{"nonsense"}}) {
        const Outcome r = run(t.db(), args);
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
}
