/*
 * Tests the worklog subcommands through Cli::runWorkLog against a test database, and through the
 * built program run as several processes at once. run passes the given text as standard input and
 * collects the exit code, output and errors. The Days fixture precreates three days, so add-item
 * and write have rows to change. The checks read bz_text and bz back to see what each command
 * stored. Exit code 0 means done, 1 a refusal of the input and 2 an argument error.
 */
#include "LocalDb.h"
#include "PrintTo.h"
#include "TestDatabase.h"
#include "WorkLogCommand.h"
#include "WorkLogDays.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {
struct Outcome
{
    int code;
    QString out;
    QString err;
};

Outcome run(LocalDb& db, const QStringList& args, QString input = QString())
{
    QString out, err;
    QTextStream i(&input), o(&out), e(&err);
    Cli::setRtfCompanionFolder(QStringLiteral(QUILLMESA_RTF_FOLDER));
    const int code = Cli::runWorkLog(args, db, i, o, e);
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
    // One line per day with date, major name, minor name and text; the CR LF becomes the two
    // characters \n and the tab becomes \t, so each record stays on one line, and the Saturday
    // shows 生活, no minor name and 休息.
    EXPECT_EQ(days.out, QStringLiteral("2014-03-06\t工作\t正常上班\t\n"
                                       "2014-03-07\t工作\t正常上班\t写代码\\n\\t开会\n"
                                       "2014-03-08\t生活\t\t休息\n"));
    // "2014-03" selects the month; the item prints as date, name, amount and content.
    EXPECT_EQ(run(t.db(), {"items", "2014-03"}).out, QStringLiteral("2014-03-07\tA\t2.5\tx\n"));
    const Outcome categories = run(t.db(), {"categories"});
    EXPECT_TRUE(categories.out.contains(QStringLiteral("\t正常上班\n"))) << categories.out.toStdString();
    EXPECT_TRUE(categories.out.contains(QStringLiteral("\t生活\n")));
}

TEST(WorkLogCommand, RefusesBadArguments)
{
    TestDatabase t;
    // Each entry lacks a subcommand, a day or a valid date, or names an unknown subcommand, and
    // must exit with 2 and a message.
    for (const QStringList& args : {QStringList{}, QStringList{"days"}, QStringList{"days", "2014-3-6"},
                                    QStringList{"items"}, QStringList{"nonsense"}}) {
        const Outcome r = run(t.db(), args);
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
}

namespace {
// 2014-03-06 to 2014-03-08 exist (Thursday, Friday, Saturday).
struct Days : TestDatabase
{
    Days() { WorkLogDays(db()).precreate(QDate(2014, 3, 8), 2); }
    QString text(const QString& day)
    {
        // content returns bz as raw bytes, which the tests check for RTF markup.
        return db().scalar(QStringLiteral("select bz_text from gzrz where rq=?"), {day}).toString();
    }
    QByteArray content(const QString& day)
    {
        return db().scalar(QStringLiteral("select bz from gzrz where rq=?"), {day}).toByteArray();
    }
    int items() { return db().scalar(QStringLiteral("select count(*) from gzrz_xm")).toInt(); }
};
} // namespace

// Items refresh the summary at the end of the day's text and leave the
// user's own text (plain or rich) in place, as the editor does.
TEST(WorkLogCommand, AddItemRefreshesTheSummaryAndKeepsTheUsersText)
{
    Days t;
    const QString day = QStringLiteral("2014-03-07");
    // Name and content are trimmed and 2.54 is shown as 2.5, giving the summary line "A2.5 x":
    // name, amount, a space, content.
    Outcome r = run(t.db(), {"add-item", day, " A ", "2.54", " x "});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("2014-03-07\tA\t2.5\tx\n"));
    EXPECT_EQ(t.text(day), QStringLiteral("A2.5 x"));
    EXPECT_TRUE(t.content(day).startsWith("{\\rtf1"));
    // A second item appends its line after a line break.
    EXPECT_EQ(run(t.db(), {"add-item", day, "B", "1", "y"}).code, 0);
    EXPECT_EQ(t.text(day), QStringLiteral("A2.5 x\nB1 y"));

    // The rest day's word is replaced; the categories stay.
    const QString categories =
        t.db()
            .scalar(QStringLiteral(
                "select coalesce(lb, '') || '|' || coalesce(lb2, '') from gzrz where rq='2014-03-08'"))
            .toString();
    // On the Saturday the text 休息 is replaced by the summary; lb and lb2 are compared before and
    // after, and the NE check ensures they were not both empty.
    EXPECT_EQ(run(t.db(), {"add-item", "2014-03-08", "C", "3", "z"}).code, 0);
    EXPECT_EQ(t.text(QStringLiteral("2014-03-08")), QStringLiteral("C3 z"));
    EXPECT_EQ(t.db()
                  .scalar(QStringLiteral(
                      "select coalesce(lb, '') || '|' || coalesce(lb2, '') from gzrz where rq='2014-03-08'"))
                  .toString(),
              categories);
    EXPECT_NE(categories, QStringLiteral("|"));

    // The user's text from standard input, then items after it.
    r = run(t.db(), {"write", day}, QStringLiteral("我写的\n第二行"));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(t.text(day), QStringLiteral("我写的\n第二行"));
    r = run(t.db(), {"add-item", day, "D", "4", "w"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(t.text(day), QStringLiteral("我写的\n第二行\nA2.5 x\nB1 y\nD4 w"));

    // A rich day keeps its formatting; deleting nothing, adding refreshes the tail.
    t.db().exec(QStringLiteral("update gzrz set bz=?, bz_text=? where rq='2014-03-06'"),
                {QByteArray("{\\rtf1\\ansi {\\b Bold}\\par plain}"), QStringLiteral("Bold\nplain")});
    r = run(t.db(), {"add-item", "2014-03-06", "E", "1", "v"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(t.text(QStringLiteral("2014-03-06")), QStringLiteral("Bold\nplain\nE1 v"));
    EXPECT_TRUE(t.content(QStringLiteral("2014-03-06")).contains("\\b"))
        << t.content(QStringLiteral("2014-03-06")).constData();
    EXPECT_EQ(run(t.db(), {"add-item", "2014-03-06", "F", "2", "u"}).code, 0);
    EXPECT_EQ(t.text(QStringLiteral("2014-03-06")), QStringLiteral("Bold\nplain\nE1 v\nF2 u"));
}

// What the editor refuses is refused here with the editor's message (exit 1);
// arguments that are no day or too few exit 2. Nothing is stored.
TEST(WorkLogCommand, AddItemAndWriteRefuseBadInput)
{
    Days t;
    const QString day = QStringLiteral("2014-03-07");
    struct Case
    {
        QStringList args;
        int code;
        QString message;
    };
    // The editor's messages for an amount outside 0.1 to 24 and for a missing or unreadable
    // amount.
    const QString range = QStringLiteral("工作量应在0.1到24之间!");
    const QString missing = QStringLiteral("请输入工作量!");
    // 1e3 and 24.05 fall outside the range; abc and a blank count as no amount; 500 characters
    // exceed the 100 allowed for a name; 2026-02-30 and the unpadded 2014-3-7 are no dates; the
    // 1st of April has no row; a missing content or day is a usage error.
    const Case cases[] = {
        {{"add-item", day, "A", "0", "x"}, 1, range},
        {{"add-item", day, "A", "25", "x"}, 1, range},
        {{"add-item", day, "A", "-1", "x"}, 1, range},
        {{"add-item", day, "A", "1e3", "x"}, 1, range},
        {{"add-item", day, "A", "24.05", "x"}, 1, range},
        {{"add-item", day, "A", "abc", "x"}, 1, missing},
        {{"add-item", day, "A", " ", "x"}, 1, missing},
        {{"add-item", day, QString(500, QChar(u'项')), "1", "x"},
         1,
         QStringLiteral("项目名称不能超过100个字符!")},
        {{"add-item", "2026-02-30", "A", "1", "x"}, 2, QStringLiteral("不是有效的日期")},
        {{"add-item", "2014-3-7", "A", "1", "x"}, 2, QStringLiteral("不是有效的日期")},
        {{"add-item", "2014-04-01", "A", "1", "x"}, 1, QStringLiteral("不存在")},
        {{"add-item", day, "A", "1"}, 2, QStringLiteral("usage")},
        {{"write"}, 2, QStringLiteral("usage")},
        {{"write", "2026-02-30"}, 2, QStringLiteral("不是有效的日期")},
        {{"write", "2014-04-01"}, 1, QStringLiteral("不存在")},
    };
    for (const Case& c : cases) {
        // Each case gets "text" as input, so the write cases would have something to store if they
        // were not refused.
        const Outcome r = run(t.db(), c.args, QStringLiteral("text"));
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
    // No refused case stored an item or any text.
    EXPECT_EQ(t.items(), 0);
    EXPECT_EQ(t.text(day), QString());

    // 1,000,001 characters is one more than the limit named in the message, so write refuses with
    // 1 and leaves the text empty.
    const Outcome big = run(t.db(), {"write", day}, QString(1'000'001, QChar(u'字')));
    EXPECT_EQ(big.code, 1);
    EXPECT_TRUE(big.err.contains(QStringLiteral("日志正文超过1000000个字符"))) << big.err.toStdString();
    EXPECT_EQ(t.text(day), QString());
}

// Several programs adding items to the same day at once: each change is
// made whole, one after the other, so the day lists every item and its text
// every summary line (none lost to a change that read the day before another
// was stored).
TEST(WorkLogCommand, ConcurrentChangesOfOneDayAreEachMadeWhole)
{
    Days t;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // QProcess is a QObject, which cannot be copied or moved, so each one is held through a
    // unique_ptr.
    std::vector<std::unique_ptr<QProcess>> programs;
    constexpr int Count = 6;
    // All six are started before any is waited for, so their changes to the same day can overlap.
    for (int i = 0; i < Count; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(QUILLMESA_PATH), {"--home", t.path(), "worklog", "add-item", "2014-03-07",
                                                  QStringLiteral("P%1").arg(i), "1", "x"});
        programs.push_back(std::move(p));
    }
    for (auto& p : programs) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().constData();
    }
    EXPECT_EQ(t.items(), Count);
    QStringList lines = t.text(QStringLiteral("2014-03-07")).split(QLatin1Char('\n'));
    lines.sort();
    // Each summary reads P<i>, the amount 1, a space and x; sorting removes the finishing order,
    // which varies from run to run.
    EXPECT_EQ(lines, (QStringList{"P01 x", "P11 x", "P21 x", "P31 x", "P41 x", "P51 x"}));

    // The later of two texts written wins, whole.
    for (const char* text : {"第一", "第二"}) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QUILLMESA_PATH), {"--home", t.path(), "worklog", "write", "2014-03-07"});
        p.write(QByteArray(text));
        // Closing the write channel ends the child's standard input, so write sees the end of its
        // text.
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    }
    EXPECT_EQ(t.text(QStringLiteral("2014-03-07")), QStringLiteral("第二"));
}
