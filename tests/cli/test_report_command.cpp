/*
 * Tests the report command through Cli::parseReportOptions and Cli::runReport on a test database,
 * and once as the built program in its own process. report() parses the arguments and runs the
 * report only when parsing succeeds. Code 2 therefore marks an argument error caught before any
 * template or output is touched, and code 1 a failure while running. The cases check the text and
 * HTML output of the day and item templates, and the refusal of bad arguments, templates and
 * output paths. They also check that refused runs leave templates and earlier output unchanged.
 */
#include "LocalDb.h"
#include "ReportCommand.h"
#include "ReportTemplate.h"
#include "TestDatabase.h"
#include "WorkLogDays.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

namespace {
struct Outcome
{
    int code;
    QString out;
    QString err;
};

Outcome report(LocalDb& db, const QStringList& args)
{
    QString out, err;
    QTextStream o(&out), e(&err);
    const std::optional<Cli::ReportOptions> options = Cli::parseReportOptions(args, e);
    // A failed parse yields 2 without calling runReport, which is how usage errors reach the
    // tests.
    const int code = options ? Cli::runReport(*options, db, o, e) : 2;
    o.flush();
    e.flush();
    return {code, out, err};
}

QString text(const QString& file)
{
    QFile f(file);
    // A missing or unreadable file gives an empty string, so comparing texts also covers files
    // that were never written.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

class TestReportCommand : public QObject
{
    Q_OBJECT

private slots:
    void printsTheSearchThroughTheTemplate();
    void refusesBadArgumentsAndBadTemplates();
    void templatesAndOutputsOutOfPlaceAreRefused();
    void runsAsAProgramWithoutADisplay();

private:
    void fill(LocalDb& db)
    {
        WorkLogDays(db).precreate(QDate(2014, 3, 8), 2); // Thu 6, Fri 7, Sat 8
        // The two texts differ only by the underscore, so a keyword holding % and _ shows whether
        // those are matched as plain characters.
        db.exec(QStringLiteral("update gzrz set bz_text=? where rq='2014-03-07'"),
                {QStringLiteral("写代码 100%_完成")});
        db.exec(QStringLiteral("update gzrz set bz_text=? where rq='2014-03-06'"),
                {QStringLiteral("写代码 100%完成")});
        // Two items for the same project, 2.5 and 1, whose total of 3.5 the items report must
        // show.
        db.exec(QStringLiteral(
            "insert into gzrz_xm (rq, xmmc, gzl, gznr) values ('2014-03-07', '报表', 2.5, '设计')"));
        db.exec(QStringLiteral(
            "insert into gzrz_xm (rq, xmmc, gzl, gznr) values ('2014-03-06', '报表', 1, '编码')"));
    }
};

void TestReportCommand::printsTheSearchThroughTheTemplate()
{
    TestDatabase t;
    fill(t.db());
    const QString txt = t.path(QStringLiteral("days.txt"));
    // The template is named without .rmf; the command must say it created the template, and 报表.rmf
    // must then exist in the test folder.
    Outcome r = report(t.db(), {QStringLiteral("报表"), QStringLiteral("--out"), txt,
                                QStringLiteral("--keyword"), QStringLiteral(" 100%_ ")});
    QCOMPARE(r.code, 0);
    QVERIFY(r.err.contains(QStringLiteral("created the template")));
    QVERIFY(QFile::exists(t.path(QStringLiteral("报表.rmf"))));
    QString days = text(txt);
    // The keyword " 100%_ " is trimmed and its % and _ match literally, so only the 7th matches:
    // one caption line plus one row gives two line breaks.
    QCOMPARE(days.count(QLatin1Char('\n')), 2);

    // Reversed dates are a mistake, said as such (a usage error), the output left alone.
    r = report(t.db(), {QStringLiteral("报表.rmf"), QStringLiteral("--out"), txt, QStringLiteral("--from"),
                        QStringLiteral("2014-03-08"), QStringLiteral("--to"), QStringLiteral("2014-03-06")});
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains(QStringLiteral("起始日期晚于截止日期")), qPrintable(r.err));
    // The file must still hold what the first run wrote, showing that the refused run wrote
    // nothing.
    QCOMPARE(text(txt), days);

    // Text is the rows, tab-separated under their captions.
    QCOMPARE(days.section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("日期\t年度\t月份\t大类\t大类名称\t小类\t小类名称\t内容\t已上传\t用户"));
    QVERIFY2(days.contains(QStringLiteral("\t写代码 100%_完成\t")), qPrintable(days));

    const QString items = t.path(QStringLiteral("items.html"));
    r = report(t.db(), {QStringLiteral("报表_xm.rmf"), QStringLiteral("--out"), items,
                        QStringLiteral("--items"), QStringLiteral("--from"), QStringLiteral("2014-03-06"),
                        QStringLiteral("--to"), QStringLiteral("2014-03-07")});
    QCOMPARE(r.code, 0);
    const QString itemsText = text(items);
    // The HTML must carry the date span, the project with its summed workload 2.5 + 1 = 3.5, the
    // grand total and the weekday of the 6th.
    for (const QString& s : {QStringLiteral("2014-03-06至2014-03-07"), QStringLiteral("报表(工作量 3.5)"),
                             QStringLiteral("工作量总计:3.5"), QStringLiteral("星期四")})
        QVERIFY2(itemsText.contains(s), qPrintable(s + QStringLiteral(" not in ") + itemsText));
    // On success the command prints the output path and a line break on standard output.
    QCOMPARE(r.out, items + QLatin1Char('\n'));
}

void TestReportCommand::refusesBadArgumentsAndBadTemplates()
{
    TestDatabase t;
    const QString out = t.path(QStringLiteral("o.pdf"));
    // The entries are: no arguments, no --out, no template, --out without a value, an unknown
    // output extension, a date not in yyyy-MM-dd form, --minor with 01, an unknown option, and two
    // templates.
    const QList<QStringList> bad = {
        {},
        {QStringLiteral("报表.rmf")},
        {QStringLiteral("--out"), out},
        {QStringLiteral("报表.rmf"), QStringLiteral("--out")},
        {QStringLiteral("报表.rmf"), QStringLiteral("--out"), t.path(QStringLiteral("o.doc"))},
        {QStringLiteral("报表.rmf"), QStringLiteral("--out"), out, QStringLiteral("--from"),
         QStringLiteral("2014-3-6")},
        {QStringLiteral("报表.rmf"), QStringLiteral("--out"), out, QStringLiteral("--minor"),
         QStringLiteral("01")},
        {QStringLiteral("报表.rmf"), QStringLiteral("--out"), out, QStringLiteral("--colour")},
        {QStringLiteral("报表.rmf"), QStringLiteral("other.rmf"), QStringLiteral("--out"), out},
    };
    for (const QStringList& args : bad) {
        const Outcome r = report(t.db(), args);
        QVERIFY2(r.code == 2 && !r.err.isEmpty(), qPrintable(args.join(QLatin1Char(' '))));
    }
    // Refused arguments must not create the default template.
    QVERIFY(!QFile::exists(t.path(QStringLiteral("报表.rmf"))));

    const QString faulty = t.path(QStringLiteral("faulty.rmf"));
    Reports::ReportTemplate::save(faulty, QStringLiteral("body:\n{{#rows}}\n"));
    const Outcome r = report(t.db(), {faulty, QStringLiteral("--out"), out});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("第2行第1列")), qPrintable(r.err));
    QVERIFY(!QFile::exists(out));
    QCOMPARE(text(faulty), QStringLiteral("body:\n{{#rows}}\n"));
}

void TestReportCommand::templatesAndOutputsOutOfPlaceAreRefused()
{
    TestDatabase t;
    fill(t.db());
    const QString out = t.path(QStringLiteral("o.pdf"));
    const QString home = t.path(QStringLiteral("报表.rmf"));
    // A folder named like a template, a generated 報表.rmf and a symlink link.pdf pointing at it
    // give the out-of-place cases their targets.
    QVERIFY(QDir().mkpath(t.path(QStringLiteral("folder.rmf"))));
    QVERIFY(report(t.db(), {QStringLiteral("报表.rmf"), QStringLiteral("--out"), out}).code == 0);
    QVERIFY(QFile::link(home, t.path(QStringLiteral("link.pdf"))));
    // Kept so the end of the test can confirm that no case changed the template.
    const QByteArray homeTemplate = text(home).toUtf8();
    struct Case
    {
        QStringList args;
        int code;
        QString what;
        QString notCreated;
    };
    // 40000 characters, more than the keyword search accepts, so this keyword must be refused with
    // code 2.
    const QString longKeyword(40000, QChar(0x5b57));
    // notCreated names a .rmf path that must not appear afterwards: only the program's own
    // templates are created, so any other name has to exist already.
    const Case cases[] = {
        // Only the program's own templates are made; any other must exist.
        {{QStringLiteral("/etc/passwd"), QStringLiteral("--out"), out},
         1,
         QStringLiteral("没有这个报表模板"),
         QStringLiteral("/etc/passwd.rmf")},
        {{QStringLiteral("../x"), QStringLiteral("--out"), out},
         1,
         QStringLiteral("没有这个报表模板"),
         t.path(QStringLiteral("../x.rmf"))},
        {{QStringLiteral("报表x"), QStringLiteral("--out"), out},
         1,
         QStringLiteral("没有这个报表模板"),
         t.path(QStringLiteral("报表x.rmf"))},
        {{t.path(QStringLiteral("folder.rmf")), QStringLiteral("--out"), out},
         1,
         QStringLiteral("文件夹"),
         {}},
        // Outputs that cannot or must not be written, said in Chinese with the file.
        {{QStringLiteral("报表.rmf"), QStringLiteral("--out"), t.path(QStringLiteral("no/o.pdf"))},
         1,
         QStringLiteral("无法写入文件 %1:文件夹").arg(t.path(QStringLiteral("no/o.pdf"))),
         {}},
        {{QStringLiteral("报表.rmf"), QStringLiteral("--out"), home + QStringLiteral("/o.pdf")},
         1,
         QStringLiteral("不是文件夹"),
         {}},
        {{QStringLiteral("报表.rmf"), QStringLiteral("--out"), t.path(QStringLiteral("link.pdf"))},
         1,
         QStringLiteral("这是报表模板"),
         {}},
        {{QStringLiteral("报表.rmf"), QStringLiteral("--out"), t.path(QStringLiteral("folder.rmf"))},
         2,
         QStringLiteral("cannot tell the format"),
         {}},
        // Search values the search cannot take.
        {{QStringLiteral("报表.rmf"), QStringLiteral("--out"), out, QStringLiteral("--keyword"), longKeyword},
         2,
         QStringLiteral("关键字太长"),
         {}},
    };
    for (const Case& c : cases) {
        const Outcome r = report(t.db(), c.args);
        QVERIFY2(r.code == c.code && r.err.contains(c.what),
                 qPrintable(c.args.first() + QLatin1Char(' ') + r.err));
        if (!c.notCreated.isEmpty())
            QVERIFY(!QFile::exists(c.notCreated));
    }
    // No case, including writing to the link that points at it, may alter the template or replace
    // the folder.
    QCOMPARE(text(home).toUtf8(), homeTemplate);
    QVERIFY(QFileInfo(t.path(QStringLiteral("folder.rmf"))).isDir());
}

void TestReportCommand::runsAsAProgramWithoutADisplay()
{
    TestDatabase t;
    fill(t.db());
    // The test's own connection is closed first, so that only the child process uses the database
    // while it runs.
    t.db().close();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without DISPLAY or QT_QPA_PLATFORM the program has no display and must still produce the
    // report.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    const QString xlsx = t.path(QStringLiteral("r.xlsx"));
    p.start(QStringLiteral(QUILLMESA_PATH),
            {QStringLiteral("--home"), t.path(), QStringLiteral("report"), QStringLiteral("报表_xm.rmf"),
             QStringLiteral("--out"), xlsx, QStringLiteral("--items")});
    // Waits up to 120000 ms, two minutes, for the run to end.
    QVERIFY(p.waitForFinished(120000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    // An .xlsx file is a ZIP archive, and a ZIP archive begins with the bytes "PK".
    QVERIFY(text(xlsx).startsWith(QStringLiteral("PK")));
    // Giving no --out is a usage error: exit code 2 and "usage" on standard error.
    p.start(QStringLiteral(QUILLMESA_PATH),
            {QStringLiteral("--home"), t.path(), QStringLiteral("report"), QStringLiteral("报表.rmf")});
    QVERIFY(p.waitForFinished(120000));
    QCOMPARE(p.exitCode(), 2);
    QVERIFY(p.readAllStandardError().contains("usage"));
}

QTEST_MAIN(TestReportCommand)
#include "test_report_command.moc"
