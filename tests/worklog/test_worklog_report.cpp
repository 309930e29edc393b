/*
 * Tests that the work-log report builders turn stored days, project items and rows from the team
 * server into ReportData whose field lists, captions and row values a ReportTemplate can print.
 * Each test builds a fresh Fixture database and inserts rows with raw SQL. It then calls a
 * WorkLogReport builder and either checks the fields and rows directly or renders them through
 * ReportDocument and inspects the HTML. Content stored as RTF must reach the report only as plain
 * text, whether the plain column was stored or has to be read from the RTF. The last test checks
 * that the built-in templates keep their file names, survive a text round trip and print over
 * empty data.
 */
#include "LocalDb.h"
#include "ReportDocument.h"
#include "TestDatabase.h"
#include "WorkLogReport.h"
#include "WorkLogSearch.h"

#include <QtTest>

using WorkLogReport::Kind;

namespace {
// The order matters: the last test pairs AllKinds[k] with the k-th template file name.
constexpr Kind AllKinds[] = {Kind::Days, Kind::ProjectItems, Kind::Everybody};

struct Fixture : TestDatabase
{
    // A day as the editor stores it; a null `plain` stands for a row written without its plain text.
    void addDay(const QString& day, const QString& major, const QString& minor, const QString& content,
                const QVariant& plain)
    {
        // The year and month columns are sliced from the date string: for "2014-03-03", left(4)
        // gives "2014" and mid(5, 2) gives "03", so dates must be passed as yyyy-MM-dd. The tb
        // column is written as 0 for every row.
        db().exec(QStringLiteral(
                      "insert into gzrz (rq, nd, yf, bz, bz_text, lb, lb2, tb) values (?,?,?,?,?,?,?,0)"),
                  {day, day.left(4), day.mid(5, 2), content, plain, major, minor});
    }
};

// The captions come back in the order of data.fields, so comparing the list checks each caption
// and the column order together.
QStringList headerOf(const ReportData& data)
{
    QStringList captions;
    for (const QString& f : data.fields)
        captions << data.caption(f);
    return captions;
}

// Builds a template from text made of a "body:" header followed by the given pattern, so a test
// can render just the row pattern it names.
Reports::ReportTemplate withBody(const QString& body)
{
    return Reports::ReportTemplate::parse(QStringLiteral("body:\n") + body);
}
} // namespace

class TestWorkLogReport : public QObject
{
    Q_OBJECT

private slots:
    void DaysCarryCategoryNamesAndNeverTheStoredRtf();
    void DayContentPrintsAsPlainTextEvenWithAHugePicture();
    void ProjectItemsAndEverybodyKeepTheirColumns();
    void BuiltInTemplatesKeepTheirFilesAndRenderOverEmptyData();
};

// The found days: category names beside their codes (a minor code names the
// minor of the day's own major), the content only as plain text.
void TestWorkLogReport::DaysCarryCategoryNamesAndNeverTheStoredRtf()
{
    Fixture f;
    // Only this minor is inserted. The first day's names, expected below for codes 01 and 0101,
    // come from categories the test database already holds.
    f.db().exec(QStringLiteral("insert into gzrzlb2 (lbcode, code, name) values ('02', '0101', '买菜')"));
    const QString rtf = QStringLiteral("{\\rtf1\\ansi \\u21482?\\u26377?RTF\\par}");
    f.addDay(QStringLiteral("2014-03-03"), QStringLiteral("01"), QStringLiteral("0101"), rtf,
             QStringLiteral("上班"));
    // The second day reuses minor code 0101 under major 02, and its expected minor name is the one
    // inserted above for 02. This shows that the minor name is looked up by both codes.
    f.addDay(QStringLiteral("2014-03-04"), QStringLiteral("02"), QStringLiteral("0101"), rtf,
             QStringLiteral("生活"));
    // Major 09 has no named row, there is no minor, and the plain text is null. Both names are
    // then expected empty, and the text has to be read from the RTF.
    f.addDay(QStringLiteral("2014-03-05"), QStringLiteral("09"), QString(), rtf, QVariant());

    // The user passed here shows up as the xm value of every row, as the loop below checks.
    const ReportData data = WorkLogReport::days(f.db(), WorkLogFilter{}, QStringLiteral("kqt"));
    QCOMPARE(data.fields,
             (QStringList{"rq", "nd", "yf", "lb", "lb_name", "lb2", "lb2_name", "bz_text", "tb", "xm"}));
    QCOMPARE(headerOf(data), (QStringList{"日期", "年度", "月份", "大类", "大类名称", "小类", "小类名称",
                                          "内容", "已上传", "用户"}));
    QCOMPARE(data.rows.size(), qsizetype(3));
    struct Expected
    {
        const char *major, *minor, *text;
    };
    // A nullptr here becomes a null QString, which compares equal to the empty string that
    // toString() gives for an unnamed category.
    const Expected expected[] = {
        {"工作", "正常上班", "上班"}, {"生活", "买菜", "生活"}, {nullptr, nullptr, "只有RTF\n"}};
    for (int i = 0; i < 3; ++i) {
        const QVariantMap& row = data.rows[i];
        QCOMPARE(row.value(QStringLiteral("lb_name")).toString(), QString::fromUtf8(expected[i].major));
        QCOMPARE(row.value(QStringLiteral("lb2_name")).toString(), QString::fromUtf8(expected[i].minor));
        // A template naming either content field prints the plain text; the RTF is gone.
        QCOMPARE(row.value(QStringLiteral("bz_text")).toString(), QString::fromUtf8(expected[i].text));
        // The bz column no longer holds the stored RTF; it carries the same plain text as bz_text.
        QCOMPARE(row.value(QStringLiteral("bz")).toString(), QString::fromUtf8(expected[i].text));
        QCOMPARE(row.value(QStringLiteral("xm")).toString(), QStringLiteral("kqt"));
    }

    // The built-in day list prints the categories by name, not by code.
    const QString html =
        Reports::ReportDocument(
            Reports::ReportTemplate::parse(WorkLogReport::defaultTemplateText(Kind::Days)), data)
            .html();
    QVERIFY2(html.contains(QStringLiteral("工作 正常上班")) && html.contains(QStringLiteral("生活 买菜")),
             qPrintable(html));
    // Day one's codes must not appear side by side in the output, so the template prints names
    // rather than codes.
    QVERIFY(!html.contains(QStringLiteral("01 0101")));

    // The search's conditions still bind to the days: major and keyword together.
    WorkLogFilter filter;
    filter.majorCode = QStringLiteral("02");
    filter.keyword = QStringLiteral("生");
    // Only 2014-03-04 has major 02 and a plain text containing the keyword. The other two days
    // fail on major, so both conditions are applied together.
    const ReportData found = WorkLogReport::days(f.db(), filter, QString());
    QCOMPARE(found.rows.size(), qsizetype(1));
    QCOMPARE(found.rows[0].value(QStringLiteral("rq")).toString(), QStringLiteral("2014-03-04"));
}

void TestWorkLogReport::DayContentPrintsAsPlainTextEvenWithAHugePicture()
{
    Fixture f;
    // The RTF wraps about 5 MiB of picture data in a \pict group between two pieces of text. The
    // plain text given for this row is exactly those two pieces.
    QByteArray picture = "{\\rtf1\\ansi 图前{\\pict\\pngblip ";
    picture += QByteArray(5 * 1024 * 1024, 'a');
    picture += "}\\par 图后}";
    f.addDay(QStringLiteral("2024-01-01"), QStringLiteral("01"), QString(), QString::fromUtf8(picture),
             QStringLiteral("图前\n图后"));
    // A row without the plain text gets it read from its RTF.
    f.addDay(QStringLiteral("2024-01-02"), QStringLiteral("01"), QString(),
             QStringLiteral("{\\rtf1\\ansi \\u21482?\\u26377?RTF\\par}"), QVariant());
    const ReportData data = WorkLogReport::days(f.db(), WorkLogFilter{}, QString());
    // Each row prints as [bz|bz_text], so a single comparison checks both columns of both rows.
    Reports::ReportDocument doc(withBody(QStringLiteral("{{#rows}}[{{bz}}|{{bz_text}}]{{/rows}}")), data);
    // The picture data is gone. The second row, stored with no plain text, shows the text its RTF
    // carries.
    QCOMPARE(doc.html().trimmed(), QStringLiteral("[图前\n图后|图前\n图后][只有RTF\n|只有RTF\n]"));
}

void TestWorkLogReport::ProjectItemsAndEverybodyKeepTheirColumns()
{
    Fixture f;
    f.addDay(QStringLiteral("2014-03-03"), QStringLiteral("01"), QString(), QString(), QStringLiteral("x"));
    f.db().exec(QStringLiteral(
        "insert into gzrz_xm (rq, xmmc, gzl, gznr) values ('2014-03-03', '报表', 2.5, '设计')"));
    const ReportData items = WorkLogReport::projectItems(f.db(), WorkLogFilter{}, QStringLiteral("kqt"));
    // Besides the stored columns, each item row gets the derived qzsj and ts columns.
    QCOMPARE(items.fields, (QStringList{"autoid", "rq", "xmmc", "gzl", "gznr", "xm", "qzsj", "ts"}));
    QCOMPARE(headerOf(items),
             (QStringList{"序号", "日期", "项目名称", "工作量", "工作内容", "用户", "起止时间", "天数"}));
    QCOMPARE(items.rows.size(), qsizetype(1));
    // With a single found day, the span runs from that day to itself.
    QCOMPARE(items.rows[0].value(QStringLiteral("qzsj")).toString(),
             QStringLiteral("2014-03-03至2014-03-03"));

    // Projects in the order a Chinese reader looks them up: by pinyin, numbers by value; each by day.
    for (const char* project : {"周报", "项目10", "安排", "项目9", "报表", "北京"})
        f.db().exec(
            QStringLiteral("insert into gzrz_xm (rq, xmmc, gzl, gznr) values ('2014-03-03', ?, 1, '')"),
            {QString::fromUtf8(project)});
    // A second 报表 item on an earlier day, plus a day row for 2014-03-02 at the next call so that
    // this item is found too.
    f.db().exec(
        QStringLiteral("insert into gzrz_xm (rq, xmmc, gzl, gznr) values ('2014-03-02', '报表', 1, '')"));
    f.addDay(QStringLiteral("2014-03-02"), QStringLiteral("01"), QString(), QString(), QStringLiteral("y"));
    QStringList order;
    for (const QVariantMap& row : WorkLogReport::projectItems(f.db(), WorkLogFilter{}, QString()).rows)
        order << row.value(QStringLiteral("xmmc")).toString() + QLatin1Char('/') +
                     row.value(QStringLiteral("rq")).toString().right(2);
    // Names sort by pinyin, and 项目9 comes before 项目10 by number. Within 报表, the item from day 02
    // comes before the two items from day 03.
    QCOMPARE(order, (QStringList{"安排/03", "报表/02", "报表/03", "报表/03", "北京/03", "项目9/03",
                                 "项目10/03", "周报/03"}));

    // The team server's rows: its text is plain already, or RTF another program wrote.
    const auto remote = [](const char* person, const QString& text) {
        // Each map holds the eight columns that everybody() reports, with bz as either plain text
        // or RTF.
        return QVariantMap{{QStringLiteral("nd"), QStringLiteral("2014")},
                           {QStringLiteral("yf"), QStringLiteral("03")},
                           {QStringLiteral("bm"), QStringLiteral("研发")},
                           {QStringLiteral("fz"), QStringLiteral("一组")},
                           {QStringLiteral("xm"), QString::fromUtf8(person)},
                           {QStringLiteral("rq"), QStringLiteral("2014-03-03")},
                           {QStringLiteral("lb"), QStringLiteral("工作")},
                           {QStringLiteral("bz"), text}};
    };
    const ReportData everybody =
        WorkLogReport::everybody({remote("张三", QStringLiteral("写代码")),
                                  remote("李四", QStringLiteral("{\\rtf1\\ansi \\u24320?\\u20250?\\par}"))});
    // The field order is fixed by everybody(), not by the QVariantMap, whose keys iterate in
    // sorted order.
    QCOMPARE(everybody.fields, (QStringList{"nd", "yf", "bm", "fz", "xm", "rq", "lb", "bz"}));
    QCOMPARE(headerOf(everybody),
             (QStringList{"年度", "月份", "部门", "分组", "姓名", "日期", "类别", "内容"}));
    const Reports::ReportTemplate everybodyTemplate =
        Reports::ReportTemplate::parse(WorkLogReport::defaultTemplateText(Kind::Everybody));
    const QString html = Reports::ReportDocument(everybodyTemplate, everybody).html();
    // The expected strings are a per-person count, the plain text, the text from the second row's
    // RTF, and the weekday of 2014-03-03, which is a Monday.
    for (const QString& s : {QStringLiteral("张三(共1条)"), QStringLiteral("写代码"), QStringLiteral("开会"),
                             QStringLiteral("星期一")})
        QVERIFY2(html.contains(s), qPrintable(s));
    // No RTF control word may survive into the page.
    QVERIFY(!html.contains(QStringLiteral("rtf1")));
}

// Users' template files carry these names and texts: the built-in templates
// read back as written and print over every kind's data, also with no rows
// and a closed data set (the command line prints any template over days).
void TestWorkLogReport::BuiltInTemplatesKeepTheirFilesAndRenderOverEmptyData()
{
    Fixture f;
    const QStringList files = {QStringLiteral("报表.rmf"), QStringLiteral("报表_xm.rmf"),
                               QStringLiteral("总报表.rmf")};
    WorkLogFilter nothing;
    // A keyword that matches no day, so both the day and the item builders return no rows.
    nothing.keyword = QStringLiteral("没有这样的日志");
    QList<ReportData> empty = {WorkLogReport::days(f.db(), nothing, QString()),
                               WorkLogReport::projectItems(f.db(), nothing, QString()),
                               WorkLogReport::everybody({})};
    // Marks every data set as closed before rendering, as the command line does when it prints a
    // template over days.
    for (ReportData& d : empty)
        d.open = false;
    for (int k = 0; k < 3; ++k) {
        const Kind kind = AllKinds[k];
        QCOMPARE(WorkLogReport::templateFileName(kind), files[k]);
        QVERIFY(WorkLogReport::kindOfTemplateFile(files[k]) == kind);
        const auto t = Reports::ReportTemplate::parse(WorkLogReport::defaultTemplateText(kind));
        // Writing a parsed template back to text and parsing it again must give an equal template.
        QCOMPARE(Reports::ReportTemplate::parse(t.toText()), t);
        for (const ReportData& d : empty)
            QCOMPARE(Reports::ReportDocument(t, d).pageCount(), 1);
    }
    // A file name that is none of the three gives no kind.
    QVERIFY(!WorkLogReport::kindOfTemplateFile(QStringLiteral("other.rmf")));
}

// QTEST_MAIN supplies main(). The .moc include is needed because the Q_OBJECT class is declared in
// this source file.
QTEST_MAIN(TestWorkLogReport)
#include "test_worklog_report.moc"
