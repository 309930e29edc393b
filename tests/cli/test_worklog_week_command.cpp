// "quillmesa worklog week" and "quillmesa worklog rename-project", run as the
// real program over a program home.
#include "LocalDb.h"
#include "TestDatabase.h"
#include "WorkLogDays.h"

#include <QProcess>
#include <QtTest>

namespace {
// Exit status and decoded output of one run; code stays -1 when the run does not finish in time.
struct Outcome
{
    int code = -1;
    QString out;
    QString err;
};

// Starts the program at QUILLMESA_PATH with --home and the given directory ahead of args, with
// DISPLAY removed from the inherited environment, and waits up to 120 s; on timeout the default
// Outcome comes back, so callers see code -1 and empty text.
Outcome quillmesa(const QString& home, const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QUILLMESA_PATH), QStringList{QStringLiteral("--home"), home} + args);
    if (!p.waitForFinished(120000))
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}
} // namespace

class TestWorkLogWeekCommand : public QObject
{
    Q_OBJECT

private slots:
    void printsTheWeekAsTabSeparatedRows()
    {
        TestDatabase t;
        WorkLogDays(t.db()).precreate(QDate(2014, 3, 8), 5); // Mon 3 .. Sat 8
        // The 4th and 5th get text; in the marks row these are the two working days not shown as
        // 未填写.
        t.db().exec(QStringLiteral("update gzrz set bz_text='写了' where rq in ('2014-03-04','2014-03-05')"));
        t.db().exec(QStringLiteral("insert into gzrz_xm (rq, xmmc, gzl, gznr) values"
                                   " ('2014-03-04', '报表\tA', 20, 'x'), ('2014-03-04', 'B', 4.5, 'y'),"
                                   " ('2014-03-05', 'B', 1, 'z')"));
        // Closed before the child process opens the same database under t.path().
        t.db().close();
        // 2014-03-06 is a Thursday; the printed week runs Monday 3 to Sunday 9, with 合计 as the
        // last column.
        const Outcome r = quillmesa(
            t.path(), {QStringLiteral("worklog"), QStringLiteral("week"), QStringLiteral("2014-03-06")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.value(0),
                 QStringLiteral("日期\t2014-03-03\t2014-03-04\t2014-03-05\t2014-03-06\t2014-03-07\t"
                                "2014-03-08\t2014-03-09\t合计"));
        QCOMPARE(lines.value(1),
                 QStringLiteral("星期\t星期一\t星期二\t星期三\t星期四\t星期五\t星期六\t星期日\t"));
        QCOMPARE(lines.value(2), QStringLiteral("大类\t工作\t工作\t工作\t工作\t工作\t生活\t\t"));
        // Row 3 is not checked. B sums 4.5 + 1 = 5.5, and a whole number prints without decimals.
        QCOMPARE(lines.value(4), QStringLiteral("项目:B\t\t4.5\t1\t\t\t\t\t5.5"));
        // A tab inside a name stays inside its cell.
        QCOMPARE(lines.value(5), QStringLiteral("项目:报表\\tA\t\t20\t\t\t\t\t\t20"));
        // Per-day totals are 20 + 4.5 = 24.5 on the 4th and 1 on the 5th, giving 25.5 for the
        // week.
        QCOMPARE(lines.value(6), QStringLiteral("工时合计\t0\t24.5\t1\t0\t0\t0\t0\t25.5"));
        // The 4th is over 24 hours; the 3rd, 6th and 7th are working days without text; Saturday
        // and Sunday get no mark.
        QCOMPARE(lines.value(7), QStringLiteral("标记\t未填写\t超过24小时\t\t未填写\t未填写\t\t\t"));
        QCOMPARE(lines.size(), 8);
    }

    // Exit 2 with the date format in stderr for an impossible date, an unpadded date or an extra
    // argument; exit 1 for a home directory holding no database.
    void refusesABadDayAndFailsWithoutADatabase()
    {
        TestDatabase t;
        t.db().close();
        for (const QStringList& args :
             {QStringList{"worklog", "week", "2026-02-30"}, QStringList{"worklog", "week", "2026-2-3"},
              QStringList{"worklog", "week", "2026-02-03", "2026-02-04"}}) {
            const Outcome r = quillmesa(t.path(), args);
            QVERIFY2(r.code == 2 && r.err.contains(QStringLiteral("yyyy-MM-dd")), qPrintable(args.join(' ')));
        }
        QTemporaryDir empty;
        QCOMPARE(quillmesa(empty.path(), {"worklog", "week"}).code, 1);
    }

    void renamesAProjectAndCountsIt()
    {
        TestDatabase t;
        WorkLogDays(t.db()).precreate(QDate(2014, 3, 8), 5);
        t.db().exec(QStringLiteral("insert into gzrz_xm (rq, xmmc, gzl, gznr) values"
                                   " ('2014-03-04', '报表设', 1, 'x'), ('2014-03-05', '报表设', 2, 'y'),"
                                   " ('2014-03-05', '报表设', 3, 'z'), ('2014-03-05', '报表%', 3, 'z')"));
        t.db().close();
        // The padded old name still matches 报表设, and the new name carries a single quote; the
        // output opens with 3 and 2, matching three rows over two days, while 报表% stays as it was.
        Outcome r = quillmesa(t.path(), {"worklog", "rename-project", " 报表设 ", "O'Neil 报表"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.startsWith(QStringLiteral("3\t2\t")), qPrintable(r.out));
        r = quillmesa(t.path(), {"worklog", "items", "2014-03"});
        QCOMPARE(r.out.count(QStringLiteral("\tO'Neil 报表\t")), 3);
        QCOMPARE(r.out.count(QStringLiteral("\t报表%\t")), 1);

        // Nothing has the name (also not through a pattern): exit 1.
        r = quillmesa(t.path(), {"worklog", "rename-project", "报表_", "X"});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QStringLiteral("没有名为")));
        // Exit 2 with a message for a missing new name, a blank old name and a 500-character new
        // name; the count afterwards shows that none of them renamed 报表%.
        for (const QStringList& args :
             {QStringList{"worklog", "rename-project", "报表%"},
              QStringList{"worklog", "rename-project", "  ", "X"},
              QStringList{"worklog", "rename-project", "报表%", QString(500, 'x')}}) {
            r = quillmesa(t.path(), args);
            QVERIFY2(r.code == 2 && !r.err.isEmpty(), qPrintable(args.join(' ').left(60)));
        }
        r = quillmesa(t.path(), {"worklog", "items", "2014-03"});
        QCOMPARE(r.out.count(QStringLiteral("\t报表%\t")), 1);
    }
};

QTEST_GUILESS_MAIN(TestWorkLogWeekCommand)
#include "test_worklog_week_command.moc"
