/*
 * Tests the report layer, from template text to exported files. Templates are parsed from text and
 * checked for faults, each reported with its line and column. A ReportDocument renders a template
 * over rows whose field names the caller gives. The document is then laid out into pages and
 * written as PDF, HTML, text, ODT, images or spreadsheets. Helpers in the anonymous namespace
 * build a sample day-list template and row sets, and each slot writes its files into one temporary
 * folder shared by the test object.
 */
#include "ReportDocument.h"
#include "ReportExport.h"
#include "ReportLimits.h"
#include "ReportMarkup.h"
#include "ReportTemplate.h"
#include "ZipEntry.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextTable>
#include <QtTest>
#include <sys/stat.h>

using namespace Reports;

namespace {
// A day list as a user's template file would hold it: page set-up with page
// numbers, the row count, a table of the rows.
constexpr char DayTable[] = "paper: A4\n"
                            "orientation: portrait\n"
                            "margins: 15 15 15 15\n"
                            "font-size: 10\n"
                            "header: 工作日志\n"
                            "footer: 第{{page}}页 共{{pages}}页\n"
                            "body:\n"
                            "<h2 align=\"center\">工作日志</h2>\n"
                            "<p align=\"center\">共{{count}}天</p>\n"
                            "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" width=\"100%\">\n"
                            "<tr><th>日期</th><th>星期</th><th>内容</th></tr>\n"
                            "{{#rows}}\n"
                            "<tr><td>{{rq}}</td><td>{{weekday}}</td>"
                            "<td style=\"white-space: pre-wrap\">{{bz_text}}</td></tr>\n"
                            "{{/rows}}\n"
                            "</table>\n";

// Returns the sample template as text, for calls that create or compare template files.
QString dayTableText()
{
    return QString::fromUtf8(DayTable);
}

// Parses the sample template each time it is called, so every test gets its own copy to change.
ReportTemplate dayTable()
{
    return ReportTemplate::parse(dayTableText());
}

// The fields of the rows below, as the caller of the report layer names them.
ReportData named(QStringList fields)
{
    // The fields set which names a template may use, and the captions give each field its column
    // heading in the row exports. The sections list maps fields to groupings.
    // sectionsReadTheFieldsTheCallerNames shows its four entries being read as day, hours, project
    // and person, in that order.
    ReportData d;
    d.fields = std::move(fields);
    d.captions = {{QStringLiteral("rq"), QStringLiteral("日期")},
                  {QStringLiteral("xmmc"), QStringLiteral("项目名称")},
                  {QStringLiteral("gzl"), QStringLiteral("工作量")},
                  {QStringLiteral("gznr"), QStringLiteral("工作内容")},
                  {QStringLiteral("lb"), QStringLiteral("大类")},
                  {QStringLiteral("bz_text"), QStringLiteral("内容")},
                  {QStringLiteral("xm"), QStringLiteral("用户")}};
    d.sections = {QStringLiteral("rq"), QStringLiteral("gzl"), QStringLiteral("xmmc"), QStringLiteral("xm")};
    return d;
}

// Besides the four item fields, each row carries a person, a period and a count (qzsj and ts).
// Templates print these last two once as single values, so they are the same in every row.
QVariantMap item(const QString& day, const QString& project, double hours, const QString& text)
{
    return {{QStringLiteral("rq"), day},
            {QStringLiteral("xmmc"), project},
            {QStringLiteral("gzl"), hours},
            {QStringLiteral("gznr"), text},
            {QStringLiteral("xm"), QStringLiteral("张三")},
            {QStringLiteral("qzsj"), QStringLiteral("2024-03-04至2024-03-10")},
            {QStringLiteral("ts"), 3}};
}

// A row set named like project items, listing only date, project, hours and content as fields.
ReportData items(const QList<QVariantMap>& rows)
{
    ReportData d =
        named({QStringLiteral("rq"), QStringLiteral("xmmc"), QStringLiteral("gzl"), QStringLiteral("gznr")});
    d.rows = rows;
    return d;
}

// Builds count rows on consecutive days from 2024-01-01, each with a numbered text. The numbers
// let a test look for the last row, for example "第80天" for count 80.
ReportData days(int count)
{
    ReportData d = named({QStringLiteral("rq"), QStringLiteral("lb"), QStringLiteral("bz_text")});
    for (int i = 0; i < count; ++i)
        d.rows.append({{QStringLiteral("rq"), QDate(2024, 1, 1).addDays(i).toString(Qt::ISODate)},
                       {QStringLiteral("lb"), QStringLiteral("01")},
                       {QStringLiteral("bz_text"), QStringLiteral("第%1天的工作:编写报表").arg(i + 1)}});
    return d;
}

QByteArray zipLessRead(const QString& file)
{
    QFile f(file);
    // Yields an empty array when the file cannot be opened, so a failed export shows up as a
    // failed content check.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

ReportTemplate withBody(const QString& body)
{
    // Sets a new body, then parses the text again, so the body goes through the same checks as a
    // body read from a file.
    ReportTemplate t = dayTable();
    t.body = body;
    return ReportTemplate::parse(t.toText());
}

} // namespace

// One test slot per behaviour. The faulty-template test takes its cases from a matching _data
// slot.
class TestReport : public QObject
{
    Q_OBJECT

private slots:
    void templateTextRoundTripsAndRendersOverEmptyData();
    void faultyTemplatesSayWhereTheyAreWrong_data();
    void faultyTemplatesSayWhereTheyAreWrong();
    void badFilesAreReportedAndLeftUnchanged();
    void missingTemplateIsCreatedOnceAndNeverReplaced();
    void projectItemsGetTotalsAndTheWeekGrid();
    void sectionsReadTheFieldsTheCallerNames();
    void storedWeekTemplatesPrintOneGridPerWeek();
    void tableHeadsRepeatAndHeadingsKeepWithTheirTable();
    void rowsFromNoneToTenThousandPaginate();
    void hostileTemplatesStopAtABound();
    void picturesComeOnlyFromTheTemplatesFolder();
    void tablesAreInsertedOutsideSections();
    void pdfKeepsChineseAsText();
    void otherExportsWriteTheReport();
    void spreadsheetHasCaptionsAndNumbersAsNumbers();
    void textIsTabSeparatedRows();

private:
    // Shared by all slots and removed when the test object is destroyed. File names differ between
    // slots so that they do not overwrite each other.
    QTemporaryDir m_dir;
};

void TestReport::templateTextRoundTripsAndRendersOverEmptyData()
{
    const ReportTemplate t = dayTable();
    // Writing a parsed template back to text and parsing it again must give an equal template.
    QCOMPARE(ReportTemplate::parse(t.toText()), t);
    // No rows and a closed data set: the captioned fields are still names the template may use.
    ReportData empty = named({});
    // With the data set closed and no rows, the template may use only the named fields. Rendering
    // must still give one page with the count printed as 0.
    empty.open = false;
    ReportDocument doc(t, empty);
    QCOMPARE(doc.pageCount(), 1);
    QVERIFY(doc.html().contains(QStringLiteral("共0天")));
}

void TestReport::faultyTemplatesSayWhereTheyAreWrong_data()
{
    // Each case gives template text, the expected 1-based line and column of the fault (0 and 0
    // where no position is reported), and a piece of the expected message.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("what");
    const QString head = QStringLiteral("paper: A4\nbody:\n");
    QTest::newRow("unclosed section")
        << head + QStringLiteral("<p>\n  {{#rows}}{{rq}}\n</p>") << 4 << 3 << QStringLiteral("没有结束");
    // "{{rq}}" takes six characters, so the stray end tag starts at column 7.
    QTest::newRow("end without start")
        << head + QStringLiteral("{{rq}}{{/rows}}") << 3 << 7 << QStringLiteral("前没有");
    // Two 9-character opening tags come first, so the wrongly ordered "{{/rows}}" starts at column
    // 19.
    QTest::newRow("crossed sections")
        << head + QStringLiteral("{{#rows}}{{#week}}{{/rows}}{{/week}}") << 3 << 19 << QStringLiteral("应以");
    QTest::newRow("unknown field") << head + QStringLiteral("{{#rows}}{{rqq}}{{/rows}}") << 3 << 10
                                   << QStringLiteral("未知的字段“rqq”");
    // "cells" exists only inside the week's rows. After "{{#week}}{{gznr}}{{/week}}" (26
    // characters) it is unknown at column 27.
    QTest::newRow("field of another section") << head + QStringLiteral("{{#week}}{{gznr}}{{/week}}{{cells}}")
                                              << 3 << 27 << QStringLiteral("未知的字段“cells”");
    QTest::newRow("unclosed tag") << head + QStringLiteral("ok\n{{rq {{xm}}") << 4 << 1
                                  << QStringLiteral("没有结束");
    QTest::newRow("partial") << head + QStringLiteral("{{> other}}") << 3 << 1 << QStringLiteral("不支持");
    QTest::newRow("unknown page key")
        << QStringLiteral("paper: A4\ncolour: red\nbody:\n") << 2 << 1 << QStringLiteral("未知的页面设置");
    // "margins: " takes nine characters, so the too-short list of values is reported at column 10.
    QTest::newRow("bad margins") << QStringLiteral("margins: 1 2\nbody:\n") << 1 << 10
                                 << QStringLiteral("页边距");
    QTest::newRow("no body line") << QStringLiteral("paper: A4\n") << 0 << 0 << QStringLiteral("body:");
    // Header and footer faults carry no position, only a message prefixed with which line of the
    // page set-up is wrong.
    QTest::newRow("header field") << QStringLiteral("header: {{nobody}}\nbody:\n") << 0 << 0
                                  << QStringLiteral("页眉:未知的字段");
    // Header and footer print single values: the rows are no name there.
    QTest::newRow("rows in the footer") << QStringLiteral("footer: {{#rows}}{{rq}}{{/rows}}\nbody:\n") << 0
                                        << 0 << QStringLiteral("页脚:未知的字段“rows”");
    // A mistyped tag is no markup: it would lay a table out one character per line.
    QTest::newRow("mistyped tag") << head + QStringLiteral(
                                                "<table>\n {{#rows}}<vtr><td>{{rq}}</td></vtr>{{/rows}}")
                                  << 4 << 11 << QStringLiteral("不支持的 HTML 标签“<vtr>”");
    // The lone "<" in "a < b" is taken as text, not as a tag. The fault is the unknown end tag at
    // column 9.
    QTest::newRow("mistyped end tag")
        << head + QStringLiteral("<p>a < b</pp>") << 3 << 9 << QStringLiteral("“<pp>”");
    QTest::newRow("unclosed comment")
        << head + QStringLiteral("<p>\n<!-- {{rq}}") << 4 << 1 << QStringLiteral("注释");
    // A section inside one of its own name repeats everything for every row, exponentially.
    QTest::newRow("same-name nesting")
        << head + QStringLiteral("{{#rows}}\n  {{#by_day}}{{#rows}}{{/rows}}{{/by_day}}{{/rows}}") << 4 << 14
        << QStringLiteral("不能套在同名的区段");
    // Opens one section for each of the sixteen names, each inside the previous one. The
    // seventeenth, "{{#lb}}", starts right after them, at column deep.size() + 1.
    QString deep;
    for (const char* name : {"count", "total_hours", "rq", "xmmc", "gzl", "gznr", "xm", "qzsj", "ts",
                             "weekday", "index", "rows", "by_project", "by_day", "people", "week"})
        deep += QStringLiteral("{{#%1}}").arg(QString::fromLatin1(name));
    QTest::newRow("seventeen sections deep")
        << head + deep + QStringLiteral("{{#lb}}") << 3 << int(deep.size()) + 1 << QStringLiteral("套得太深");
}

void TestReport::faultyTemplatesSayWhereTheyAreWrong()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, what);
    try {
        // The file name is passed in so that it can lead every message.
        const ReportTemplate t = ReportTemplate::parse(text, QStringLiteral("x.rmf"));
        // Building a document checks the template against the data's field names as well, so a
        // fault found at either step satisfies the case.
        ReportDocument doc(t, items({item(QStringLiteral("2024-03-04"), QStringLiteral("甲"), 1, QString())}),
                           QStringLiteral("x.rmf"));
        // Reached only when neither parse nor render threw.
        QFAIL("no error");
    } catch (const TemplateError& e) {
        QVERIFY2(e.message().contains(what), qPrintable(e.message()));
        QVERIFY2(e.message().startsWith(QStringLiteral("报表模板 x.rmf")), qPrintable(e.message()));
        QCOMPARE(e.line(), line);
        QCOMPARE(e.column(), column);
    }
}

void TestReport::badFilesAreReportedAndLeftUnchanged()
{
    // Each file is written, must fail to load with the given message, and must then be left byte
    // for byte as written.
    struct Case
    {
        const char* name;
        QByteArray bytes;
        const char* what;
    };
    QByteArray huge = "paper: A4\nbody:\n";
    // About 10 MB of body, to meet the size check.
    huge += QByteArray(10 * 1024 * 1024, 'x');
    const Case cases[] = {
        {"empty.rmf", QByteArray(), "空的"},
        {"blank.rmf", QByteArray("  \n\n"), "空的"},
        {"binary.rmf", QByteArray("PK\x03\x04\0\0\x01body:", 12), "二进制"},
        {"huge.rmf", huge, "太大"},
        {"gbk.rmf", QByteArray("paper: A4\nbody:\n\xd6\xd0\xce\xc4\n"), "UTF-8"},
    };
    for (const Case& c : cases) {
        const QString path = m_dir.filePath(QString::fromLatin1(c.name));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        try {
            ReportTemplate::load(path);
            QFAIL(c.name);
        } catch (const TemplateError& e) {
            QVERIFY2(e.message().contains(QString::fromUtf8(c.what)), qPrintable(e.message()));
        }
        // createIfMissing returns false for a file that exists, even an unreadable one, and must
        // not replace it with the sample.
        QVERIFY(!ReportTemplate::createIfMissing(path, dayTableText()));
        QFile back(path);
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), c.bytes);
    }
    // A read-only template prints, but is not written over.
    const QString ro = m_dir.filePath(QStringLiteral("ro.rmf"));
    QVERIFY(ReportTemplate::createIfMissing(ro, dayTableText()));
    // Only the owner may read, so the save must fail with a UserError while loading keeps working.
    QFile::setPermissions(ro, QFileDevice::ReadOwner);
    QCOMPARE(ReportTemplate::load(ro), dayTable());
    QVERIFY_THROWS_EXCEPTION(UserError, ReportTemplate::save(ro, QStringLiteral("body:\n")));
    QCOMPARE(ReportTemplate::load(ro), dayTable());
    // A missing folder cannot take a new template.
    QVERIFY_THROWS_EXCEPTION(UserError, ReportTemplate::createIfMissing(
                                            m_dir.filePath(QStringLiteral("no/t.rmf")), dayTableText()));
}

void TestReport::missingTemplateIsCreatedOnceAndNeverReplaced()
{
    const QString path = m_dir.filePath(QStringLiteral("报表_xm.rmf"));
    // The first call creates the file from the sample text. The second call below, after the user
    // saved their own body, must leave that body in place.
    QVERIFY(ReportTemplate::createIfMissing(path, dayTableText()));
    QCOMPARE(ReportTemplate::load(path), dayTable());
    ReportTemplate mine = withBody(QStringLiteral("<p>{{count}}</p>"));
    ReportTemplate::save(path, mine.toText());
    QVERIFY(!ReportTemplate::createIfMissing(path, dayTableText()));
    QCOMPARE(ReportTemplate::load(path).body, mine.body);
}

// Four items over two calendar weeks. Totals: 甲项目 2 + 1.5 = 3.5, 乙项目 4 + 0.25 = 4.25, all 7.75.
void TestReport::projectItemsGetTotalsAndTheWeekGrid()
{
    // 2024-03-04 is a Monday, 2024-03-10 a Sunday.
    const ReportData data =
        items({item(QStringLiteral("2024-03-04"), QStringLiteral("甲项目"), 2, QStringLiteral("a")),
               item(QStringLiteral("2024-03-06"), QStringLiteral("甲项目"), 1.5, QStringLiteral("b")),
               item(QStringLiteral("2024-03-10"), QStringLiteral("乙项目"), 4, QStringLiteral("c<d>")),
               item(QStringLiteral("2024-03-11"), QStringLiteral("乙项目"), 0.25, QString())});
    // Prints every grouping with marker characters between values, so the whole output can be
    // compared as one string.
    const ReportTemplate t = withBody(
        QStringLiteral("{{qzsj}}|{{ts}}|{{total_hours}}|{{#by_project}}[{{xmmc}}={{hours}}:{{#items}}{{gznr}}"
                       ";{{/items}}]{{/by_project}}"
                       "|{{#by_day}}{{rq}} {{weekday}}={{hours}},{{/by_day}}"
                       "|{{#week}}({{title}}:{{#columns}}{{name}},{{/columns}}"
                       "{{#rows}}<{{xmmc}}{{#cells}}/{{hours}}{{/cells}}={{total}}>{{/rows}}"
                       "{{#totals}}/{{hours}}{{/totals}}={{total}}){{/week}}"));
    // The first week grid holds 3.5 + 4 = 7.5 hours over seven columns, with empty cells for days
    // without hours and 0 in the totals row. The second week holds only the 0.25 from 2024-03-11.
    // Content is HTML-escaped: "c<d>" comes out as "c&lt;d&gt;".
    ReportDocument doc(t, data);
    // One grid per calendar week, Monday to Sunday, its days' dates in the column heads.
    QCOMPARE(doc.html().trimmed(),
             QStringLiteral(
                 "2024-03-04至2024-03-10|3|7.75|[甲项目=3.5:a;b;][乙项目=4.25:c&lt;d&gt;;;]"
                 "|2024-03-04 星期一=2,2024-03-06 星期三=1.5,2024-03-10 星期日=4,2024-03-11 星期一=0.25,"
                 "|(2024-03-04至2024-03-10:03-04 星期一,03-05 星期二,03-06 星期三,03-07 星期四,03-08 星期五,"
                 "03-09 星期六,03-10 星期日,<甲项目/2//1.5////=3.5><乙项目///////4=4>/2/0/1.5/0/0/0/4=7.5)"
                 "(2024-03-11至2024-03-17:03-11 星期一,03-12 星期二,03-13 星期三,03-14 星期四,03-15 星期五,"
                 "03-16 星期六,03-17 星期日,<乙项目/0.25//////=0.25>/0.25/0/0/0/0/0/0=0.25)"));
    // Each group lists its own rows, however many sections share them.
    const ReportTemplate nested = withBody(QStringLiteral(
        "{{#people}}{{xm}}:{{#days}}{{rq}}[{{#items}}{{index}}{{gznr}}{{/items}}]{{/days}}{{/people}}"
        "|{{#by_project}}{{#items}}{{xmmc}}{{index}},{{/items}}{{/by_project}}"));
    // index counts an item's place in its group, so the same rows numbered under people and under
    // projects each run from 1 to 4.
    QCOMPARE(ReportDocument(nested, data).html().trimmed(),
             QStringLiteral("张三:2024-03-04[1a]2024-03-06[2b]2024-03-10[3c&lt;d&gt;]2024-03-11[4]"
                            "|甲项目1,甲项目2,乙项目3,乙项目4,"));
}

void TestReport::sectionsReadTheFieldsTheCallerNames()
{
    // The same rows under other names: the sections follow the names, not fixed fields.
    ReportData data;
    // Four fields under invented names. The sections list maps them by position to day, hours,
    // project and person.
    data.fields = {QStringLiteral("when"), QStringLiteral("job"), QStringLiteral("time"),
                   QStringLiteral("who")};
    data.sections = {QStringLiteral("when"), QStringLiteral("time"), QStringLiteral("job"),
                     QStringLiteral("who")};
    const auto row = [](const char* day, const char* job, double time, const char* who) {
        return QVariantMap{{QStringLiteral("when"), QString::fromLatin1(day)},
                           {QStringLiteral("job"), QString::fromUtf8(job)},
                           {QStringLiteral("time"), time},
                           {QStringLiteral("who"), QString::fromUtf8(who)}};
    };
    // Totals: 甲 2 + 3 = 5, 乙 1, all 6. Two rows share 2024-03-05, so by_day lists two days.
    data.rows = {row("2024-03-04", "甲", 2, "张三"), row("2024-03-05", "乙", 1, "李四"),
                 row("2024-03-05", "甲", 3, "张三")};
    const ReportTemplate t =
        withBody(QStringLiteral("{{total_hours}}|{{#by_project}}{{job}}={{hours}},{{/"
                                "by_project}}|{{#by_day}}{{when}} {{weekday}},{{/by_day}}"
                                "|{{#people}}{{who}}:{{#days}}{{when}}/{{/days}};{{/"
                                "people}}|{{#week}}{{#rows}}{{job}}={{total}},{{/rows}}{{/week}}"));
    QCOMPARE(
        ReportDocument(t, data).html().trimmed(),
        QStringLiteral(
            "6|甲=5,乙=1,|2024-03-04 星期一,2024-03-05 星期二,|张三:2024-03-04/2024-03-05/;李四:2024-03-05/;"
            "|甲=5,乙=1,"));
    // A name the caller did not give is unknown to the template.
    QVERIFY_THROWS_EXCEPTION(TemplateError,
                             ReportDocument(withBody(QStringLiteral("{{#rows}}{{rq}}{{/rows}}")), data));
}

void TestReport::storedWeekTemplatesPrintOneGridPerWeek()
{
    // The week section as templates written before the grids were per week
    // have it: it now prints one grid per calendar week, dates in its heads.
    const ReportTemplate stored = withBody(QStringLiteral(
        "{{#week}}\n<table border=\"1\">\n<tr><th>项目</th>{{#columns}}<th>{{name}}</th>{{/columns}}"
        "<th>合计</th></tr>\n{{#rows}}\n<tr><td>{{xmmc}}</td>{{#cells}}<td>{{hours}}</td>{{/cells}}"
        "<td>{{total}}</td></tr>\n{{/rows}}\n<tr><th>合计</th>{{#totals}}<td>{{hours}}</td>{{/totals}}"
        "<td>{{total}}</td></tr>\n</table>\n{{/week}}\n"));
    // Items on 2024-03-06, 03-11 and 03-13 fall in two calendar weeks, so the stored body must
    // yield two tables. The second week's total is 2 + 3 = 5.
    const ReportDocument doc(
        stored, items({item(QStringLiteral("2024-03-06"), QStringLiteral("甲项目"), 1, QString()),
                       item(QStringLiteral("2024-03-11"), QStringLiteral("甲项目"), 2, QString()),
                       item(QStringLiteral("2024-03-13"), QStringLiteral("乙项目"), 3, QString())}));
    const QString html = doc.html();
    QCOMPARE(html.count(QStringLiteral("<table")), 2);
    for (const QString& s : {QStringLiteral("03-04 星期一"), QStringLiteral("03-10 星期日"),
                             QStringLiteral("03-11 星期一"), QStringLiteral("<td>5</td>")})
        QVERIFY2(html.contains(s), qPrintable(s));
}

void TestReport::tableHeadsRepeatAndHeadingsKeepWithTheirTable()
{
    // A table's head row repeats on every page: a <thead>, or a first row of <th> cells.
    ReportDocument days80(dayTable(), days(80));
    // Eighty rows must run past one page, or the header repeat would not be tested.
    QVERIFY(days80.pageCount() >= 2);
    const auto tables = [](ReportDocument& doc) {
        QList<QTextTable*> list;
        // Only tables directly in the root frame are collected. Tables nested deeper are not
        // counted.
        for (QTextFrame* f : doc.document().rootFrame()->childFrames())
            if (auto* t = qobject_cast<QTextTable*>(f))
                list << t;
        return list;
    };
    QCOMPARE(tables(days80).size(), 1);
    // The day table has no thead. Its first row of th cells must still be made the repeated
    // header.
    QCOMPARE(tables(days80).first()->format().headerRowCount(), 1);

    // A heading in the table's head never stands alone at a page's foot:
    // projects of 1..40 items put their tables' starts all over the pages.
    QList<QVariantMap> rows;
    // Projects with 1 to 40 items, 820 rows in all. Their tables start at many different places on
    // the pages.
    for (int p = 1; p <= 40; ++p)
        for (int i = 0; i < p; ++i)
            rows << item(QDate(2024, 1, 1).addDays(i).toString(Qt::ISODate),
                         QStringLiteral("项目%1").arg(p, 2), 1, QStringLiteral("工作"));
    ReportDocument projects(
        withBody(QStringLiteral("{{#by_project}}<table border=\"1\" width=\"100%\"><thead><tr><th "
                                "colspan=\"2\">{{xmmc}}</th></tr>"
                                "<tr><th>日期</th><th>工作内容</th></tr></thead>{{#items}}<tr><td>{{rq}}</"
                                "td><td>{{gznr}}</td></tr>"
                                "{{/items}}</table>{{/by_project}}")),
        items(rows));
    QVERIFY(projects.pageCount() > 10);
    QAbstractTextDocumentLayout* layout = projects.document().documentLayout();
    const double pageHeight = projects.document().pageSize().height();
    int checked = 0;
    for (QTextTable* t : tables(projects)) {
        // The thead holds two rows, the project heading and the column captions, and both must
        // repeat.
        QCOMPARE(t->format().headerRowCount(), 2);
        // Turns a cell's vertical position into a page index by dividing by the page height.
        const auto pageOf = [&](int row) {
            return int(layout->blockBoundingRect(t->cellAt(row, 0).firstCursorPosition().block()).top() /
                       pageHeight);
        };
        // The heading row (0) and the first data row (2) must be on the same page, so a heading
        // never ends a page alone.
        QVERIFY2(pageOf(0) == pageOf(2), qPrintable(t->cellAt(0, 0).firstCursorPosition().block().text()));
        ++checked;
    }
    // Makes sure every one of the 40 projects produced a table that was checked.
    QCOMPARE(checked, 40);
}

void TestReport::rowsFromNoneToTenThousandPaginate()
{
    const ReportTemplate t = dayTable();
    int previous = 0;
    // Zero, one and ten thousand rows. The page count must never shrink as rows grow.
    for (int n : {0, 1, 10000}) {
        ReportDocument doc(t, days(n));
        QVERIFY(doc.pageCount() >= previous);
        previous = doc.pageCount();
        QVERIFY(doc.html().contains(QStringLiteral("共%1天").arg(n)));
        // The footer of the last page replaces both placeholders, so page and page total are equal
        // there.
        QCOMPARE(doc.pageLine(t.page.footer, doc.pageCount() - 1),
                 QStringLiteral("第%1页 共%1页").arg(doc.pageCount()));
    }
    // Ten thousand rows must need more than 100 pages.
    QVERIFY2(previous > 100, qPrintable(QString::number(previous)));
}

void TestReport::hostileTemplatesStopAtABound()
{
    // Returns "cancelled" for a stopped render, the message of any other UserError, or an empty
    // string if the document was built.
    const auto fault = [](const ReportTemplate& t, const ReportData& data,
                          const std::atomic<bool>* cancel = nullptr) -> QString {
        try {
            ReportDocument doc(t, data, QString(), cancel);
        } catch (const RenderCancelled&) {
            return QStringLiteral("cancelled");
        } catch (const UserError& e) {
            return e.message();
        }
        return QString();
    };
    // 2 MB of sections in one another: refused at the seventeenth, not checked or rendered exponentially.
    QString nested;
    // Alternates rows and by_day, so the first "{{#rows}}" inside another "rows" section stops the
    // check long before the nesting-depth limit or rendering.
    while (nested.size() < 2 * 1024 * 1024)
        nested += QStringLiteral("{{#rows}}{{#by_day}}");
    QVERIFY2(fault(withBody(nested), days(3)).contains(QStringLiteral("不能套在同名的区段")),
             qPrintable(fault(withBody(nested), days(3))));
    // 2 MB of sections one after another over rows of long texts would render to gigabytes: stopped at the
    // bound.
    QString repeated;
    // Each 29-character repeat renders 10 rows of 30,000 characters, 300,000 in all. About 72,000
    // repeats would come to over 21 billion characters.
    while (repeated.size() < 2 * 1024 * 1024)
        repeated += QStringLiteral("{{#rows}}{{bz_text}}{{/rows}}");
    ReportData longDays = days(10);
    for (QVariantMap& row : longDays.rows)
        row[QStringLiteral("bz_text")] = QString(30000, QChar(0x5b57));
    QVERIFY2(fault(withBody(repeated), longDays).contains(QStringLiteral("报表太大")),
             qPrintable(fault(withBody(repeated), longDays)));
    // A table of 10,000 columns.
    QString wide = QStringLiteral("<table><tr>");
    // A single row of 10,000 cells must be refused with a message naming the column count.
    for (int i = 0; i < 10000; ++i)
        wide += QStringLiteral("<td>{{count}}</td>");
    wide += QStringLiteral("</tr></table>");
    QVERIFY2(fault(withBody(wide), days(1)).contains(QStringLiteral("10000 列")),
             qPrintable(fault(withBody(wide), days(1))));
    // Past the page bound the layout stops.
    const ReportTemplate tall =
        withBody(QStringLiteral("{{#rows}}<p style=\"margin-top: 4000px\">{{rq}}</p>{{/rows}}"));
    QVERIFY2(fault(tall, days(3000)).contains(QStringLiteral("报表超过 %1 页").arg(MaxPages)),
             qPrintable(fault(tall, days(3000))));
    // A render told to stop, stops.
    std::atomic<bool> cancel{true};
    QCOMPARE(fault(dayTable(), days(10), &cancel), QStringLiteral("cancelled"));
}

void TestReport::picturesComeOnlyFromTheTemplatesFolder()
{
    // The template's folder holds a picture; beside the folder is another.
    const QString folder = m_dir.filePath(QStringLiteral("pictures"));
    // sub/red.png lies inside the template's folder, and outside.png lies beside it. The link, the
    // FIFO, the sparse 100 MB file, a folder and a missing name cover each kind of refusal.
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/sub")));
    QImage red(3, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(folder + QStringLiteral("/sub/red.png")));
    QVERIFY(red.save(m_dir.filePath(QStringLiteral("outside.png"))));
    QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("outside.png")), folder + QStringLiteral("/link.png")));
    // A POSIX named pipe. Reading it would block, so it must be refused without being opened for
    // reading.
    QVERIFY(::mkfifo(QFile::encodeName(folder + QStringLiteral("/fifo.png")).constData(), 0600) == 0);
    QFile big(folder + QStringLiteral("/big.png")); // 100 MB, sparse
    QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(100 * 1024 * 1024));
    big.close();
    const QString file = folder + QStringLiteral("/t.rmf");
    // Pictures are resolved against the folder of this template file.
    QVERIFY(ReportTemplate::createIfMissing(file, dayTableText()));
    struct Case
    {
        const char* source;
        // The expected piece of the warning message, or nullptr when the picture is to be shown.
        const char* why; // nullptr: shown
    };
    const Case cases[] = {
        {"sub/red.png", nullptr},
        {"sub/../sub/red.png", nullptr},
        {"../outside.png", "以外"},
        {"link.png", "以外"},
        {"/etc/passwd", "相对路径"},
        {"file:///dev/zero", "相对路径"},
        {"http://example.com/x.png", "相对路径"},
        {"fifo.png", "不是普通文件"},
        {"sub", "不是普通文件"},
        {"big.png", "文件太大"},
        {"missing.png", "不存在"},
        {"t.rmf", "不是可读的图片"},
    };
    for (const Case& c : cases) {
        const QString source = QString::fromLatin1(c.source);
        ReportDocument doc(withBody(QStringLiteral("<p><img src=\"%1\">{{count}}</p>").arg(source)), days(1),
                           file);
        // Reads what the document holds for the picture's URL, the loaded image or the
        // placeholder.
        const QVariant shown = doc.document().resource(QTextDocument::ImageResource, QUrl(source));
        if (!c.why) {
            QCOMPARE(doc.warnings(), QStringList());
            QCOMPARE(shown.value<QImage>().size(), QSize(3, 2));
            continue;
        }
        // A refused picture gives exactly one warning naming its source, and the document still
        // renders.
        QCOMPARE(doc.warnings().size(), 1);
        QVERIFY2(doc.warnings().first().contains(source) &&
                     doc.warnings().first().contains(QString::fromUtf8(c.why)),
                 qPrintable(doc.warnings().first()));
        QVERIFY2(shown.value<QImage>().size() == QSize(16, 16), c.source); // the placeholder
    }
    // Without a template file no picture is read.
    ReportDocument none(withBody(QStringLiteral("<img src=\"sub/red.png\">")), days(1));
    QCOMPARE(none.warnings().size(), 1);
}

void TestReport::tablesAreInsertedOutsideSections()
{
    // "{{#rows}}" holds "{{#by_day}}" and closes just before "</p>". "{{#week}}" at the end is
    // never closed.
    const QString body = QStringLiteral("<p>{{#rows}}<b>{{#by_day}}x{{/by_day}}</b>{{/rows}}</p>{{#week}}");
    const qsizetype afterRows = body.indexOf(QStringLiteral("</p>"));
    // at is where a table would be inserted; expected is where outsideSections must move it.
    const struct
    {
        qsizetype at;
        qsizetype expected;
    } cases[] = {
        {0, 0},                                           // before any section
        {3, 3},                                           // just before "{{#rows}}"
        {body.indexOf(QStringLiteral("<b>")), afterRows}, // inside rows
        {body.indexOf(QStringLiteral("x")), afterRows},   // inside two sections
        {afterRows, afterRows},                           // after rows
        {body.size(), body.size()},                       // inside an unclosed section
        {body.indexOf(QStringLiteral("{{#week}}")), body.indexOf(QStringLiteral("{{#week}}"))},
    };
    // Positions inside closed sections move to just after the outermost section's end. Positions
    // outside sections, or inside the unclosed one, stay as they are.
    for (const auto& c : cases)
        QCOMPARE(outsideSections(body, c.at), c.expected);
}

void TestReport::pdfKeepsChineseAsText()
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The test needs this external tool to read text back out of the PDF, so it is skipped without
    // it.
    if (pdftotext.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    ReportDocument doc(dayTable(), days(3));
    const QString pdf = m_dir.filePath(QStringLiteral("中文.pdf"));
    // A PDF export returns exactly one file, the one asked for.
    QCOMPARE(exportReport(doc, days(3), pdf), QStringList{pdf});
    QProcess p;
    // "-" sends the extracted text to standard output. Finding the Chinese phrases there shows
    // they were written as text, not only drawn.
    p.start(pdftotext, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString& s : {QStringLiteral("工作日志"), QStringLiteral("第3天的工作:编写报表"),
                             QStringLiteral("星期三"), QStringLiteral("第1页 共1页")})
        QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral(" not in: ") + text));
}

void TestReport::otherExportsWriteTheReport()
{
    const ReportData data = days(80);
    ReportDocument doc(dayTable(), data);
    QVERIFY(doc.pageCount() >= 2);
    // The export format follows the file's suffix. For ODT the text lives in content.xml inside
    // the zip.
    for (const char* name : {"r.html", "r.txt", "r.odt"}) {
        const QString file = m_dir.filePath(QString::fromLatin1(name));
        exportReport(doc, data, file);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes =
            QByteArray(name).endsWith("odt") ? zipEntry(file, "content.xml") : f.readAll();
        QVERIFY2(QString::fromUtf8(bytes).contains(QStringLiteral("第80天的工作")), name);
    }
    for (const char* name : {"p.png", "p.jpg", "p.tif"}) {
        // Image exports write one file per page, named with a page number from the second page on,
        // such as p-2.png.
        const QStringList files = exportReport(doc, data, m_dir.filePath(QString::fromLatin1(name)));
        QCOMPARE(files.size(), doc.pageCount());
        QVERIFY(files[1].endsWith(QStringLiteral("p-2.") + QString::fromLatin1(name).mid(2)));
        const QImage page(files[0]);
        // A4 is 210 mm wide: 210 / 25.4 × 150 ≈ 1240 pixels.
        QCOMPARE(page.width(), 1240); // A4 at 150 dpi
        // Pages are compressed: a mostly white A4 page is far below its 6.5 MB of pixels.
        QVERIFY2(QFileInfo(files[0]).size() < 1024 * 1024, name);
    }
    // The web page is titled and names fonts for Chinese text.
    const QString html = QString::fromUtf8(zipLessRead(m_dir.filePath(QStringLiteral("r.html"))));
    QVERIFY(html.contains(QStringLiteral("<title>工作日志</title>")));
    QVERIFY2(html.contains(QStringLiteral("'宋体','SimSun','Noto Serif CJK SC'")),
             qPrintable(html.left(800)));
    // ".doc" is not an export format. A missing folder is refused rather than created.
    QVERIFY_THROWS_EXCEPTION(UserError, exportReport(doc, data, m_dir.filePath(QStringLiteral("r.doc"))));
    QVERIFY_THROWS_EXCEPTION(UserError, exportReport(doc, data, m_dir.filePath(QStringLiteral("no/r.pdf"))));
}

void TestReport::spreadsheetHasCaptionsAndNumbersAsNumbers()
{
    ReportData data = items(
        {item(QStringLiteral("2024-03-04"), QStringLiteral("甲项目"), 1.5, QStringLiteral("写代码")),
         item(QStringLiteral("2024-03-05"), QStringLiteral("0012"), 8, QString(40000, QLatin1Char('x')))});
    const QString file = m_dir.filePath(QStringLiteral("r.xlsx"));
    writeXlsx(data, file);
    const QString sheet = QString::fromUtf8(zipEntry(file, "xl/worksheets/sheet1.xml"));
    // Hours are written as numeric values, not as shared strings.
    QVERIFY2(sheet.contains(QStringLiteral("<v>1.5</v>")) && sheet.contains(QStringLiteral("<v>8</v>")),
             qPrintable(sheet.left(2000)));
    // Text may be in the shared strings or inline in the sheet, so both are searched.
    const QString strings = QString::fromUtf8(zipEntry(file, "xl/sharedStrings.xml")) + sheet;
    for (const QString& s : {QStringLiteral("日期"), QStringLiteral("项目名称"), QStringLiteral("工作量"),
                             QStringLiteral("甲项目"), QStringLiteral("0012"), QStringLiteral("写代码")})
        QVERIFY2(strings.contains(s), qPrintable(s));
    // Cell text is cut to 32,767 characters, the largest a spreadsheet cell holds.
    QVERIFY(!strings.contains(QString(32768, QLatin1Char('x'))));
    QVERIFY(strings.contains(QString(32767, QLatin1Char('x'))));
    // Days are dates (2024-03-04 is day 45355), columns are as wide as their
    // text, and a totals row sums the hours.
    QVERIFY2(sheet.contains(QRegularExpression(QStringLiteral("<c r=\"A2\" s=\"\\d+\"><v>45355</v>"))),
             qPrintable(sheet.left(1500)));
    QVERIFY2(sheet.contains(QStringLiteral("<col min=\"1\" max=\"1\" width=")), qPrintable(sheet.left(1500)));
    // The totals row's formula covers the two data rows, and its cached value is 1.5 + 8 = 9.5.
    QVERIFY2(sheet.contains(QStringLiteral("<f>SUM(C2:C3)</f><v>9.5</v>")), qPrintable(sheet.right(1500)));
    QVERIFY(strings.contains(QStringLiteral("合计")));
    // Written with the permissions every other export gets.
    const QString text = m_dir.filePath(QStringLiteral("r-rows.txt"));
    exportRows(data, text);
    QCOMPARE(QFileInfo(file).permissions(), QFileInfo(text).permissions());
    QVERIFY(QFileInfo(file).permissions() & QFileDevice::ReadOther);
    // No hidden temporary files of the writer's pattern may be left in the folder after writing.
    QCOMPARE(
        QDir(m_dir.path()).entryList({QStringLiteral(".quillmesa-*")}, QDir::Hidden | QDir::Files).size(), 0);
}

void TestReport::textIsTabSeparatedRows()
{
    const ReportData data =
        items({item(QStringLiteral("2024-03-04"), QStringLiteral("甲项目"), 1.5,
                    QStringLiteral("写代码\n测试\t完成")),
               item(QStringLiteral("2024-03-05"), QStringLiteral("乙项目"), 8, QString())});
    const QString file = m_dir.filePath(QStringLiteral("rows.txt"));
    // Captions head the columns. Newlines and tabs inside a value become spaces so that each row
    // stays on one line with one tab between fields.
    QCOMPARE(exportRows(data, file), QStringList{file});
    QCOMPARE(QString::fromUtf8(zipLessRead(file)),
             QStringLiteral("日期\t项目名称\t工作量\t工作内容\n"
                            "2024-03-04\t甲项目\t1.5\t写代码 测试 完成\n"
                            "2024-03-05\t乙项目\t8\t\n"));
    // Row export writes only tab-separated text, so a ".pdf" name is refused with a UserError.
    QVERIFY_THROWS_EXCEPTION(UserError, exportRows(data, m_dir.filePath(QStringLiteral("rows.pdf"))));
}

QTEST_MAIN(TestReport)
#include "test_report.moc"
