// Costs of the report layer, offscreen.

#include "ReportDesigner.h"
#include "ReportDocument.h"
#include "ReportExport.h"
#include "ReportTemplate.h"
#include "WorkLogReport.h"

#include <QApplication>
#include <QDate>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Reports;

namespace {
// The fields below as the work log names them.
ReportData named(QStringList fields)
{
    ReportData d;
    d.fields = std::move(fields);
    // The caption map covers the fields of both yearOfDays and items, whichever set the caller
    // passes.
    d.captions = {{QStringLiteral("rq"), QStringLiteral("日期")},
                  {QStringLiteral("lb"), QStringLiteral("大类")},
                  {QStringLiteral("lb2"), QStringLiteral("小类")},
                  {QStringLiteral("bz_text"), QStringLiteral("内容")},
                  {QStringLiteral("autoid"), QStringLiteral("序号")},
                  {QStringLiteral("xmmc"), QStringLiteral("项目名称")},
                  {QStringLiteral("gzl"), QStringLiteral("工作量")},
                  {QStringLiteral("gznr"), QStringLiteral("工作内容")},
                  {QStringLiteral("xm"), QStringLiteral("用户")},
                  {QStringLiteral("qzsj"), QStringLiteral("起止时间")},
                  {QStringLiteral("ts"), QStringLiteral("天数")}};
    d.sections = {QStringLiteral("rq"), QStringLiteral("gzl"), QStringLiteral("xmmc"), QStringLiteral("xm")};
    return d;
}

ReportTemplate dayList()
{
    // Parsed from the built-in days template text, so no file is read.
    return ReportTemplate::parse(WorkLogReport::defaultTemplateText(WorkLogReport::Kind::Days));
}

// A year of days, each with a few lines of text.
ReportData yearOfDays()
{
    ReportData d =
        named({QStringLiteral("rq"), QStringLiteral("lb"), QStringLiteral("lb2"), QStringLiteral("bz_text")});
    // 365 consecutive days from a fixed start, each with three lines of text that carry the day's
    // index.
    for (int i = 0; i < 365; ++i)
        d.rows.append({{QStringLiteral("rq"), QDate(2024, 1, 1).addDays(i).toString(Qt::ISODate)},
                       {QStringLiteral("lb"), QStringLiteral("01")},
                       {QStringLiteral("lb2"), QStringLiteral("02")},
                       {QStringLiteral("bz_text"),
                        QStringLiteral("上午:参加项目例会,讨论报表模板的设计和打印预览。\n"
                                       "下午:编写代码并测试,修改了%1处问题。\n晚上:整理文档。")
                            .arg(i)}});
    return d;
}

ReportData items(int count)
{
    ReportData d =
        named({QStringLiteral("autoid"), QStringLiteral("rq"), QStringLiteral("xmmc"), QStringLiteral("gzl"),
               QStringLiteral("gznr"), QStringLiteral("xm"), QStringLiteral("qzsj"), QStringLiteral("ts")});
    for (int i = 0; i < count; ++i)
        d.rows.append({{QStringLiteral("autoid"), i + 1},
                       {QStringLiteral("rq"), QDate(2005, 1, 1).addDays(i / 14).toString(Qt::ISODate)},
                       {QStringLiteral("xmmc"), QStringLiteral("项目%1").arg(i % 40)},
                       {QStringLiteral("gzl"), 0.5 * (i % 9)},
                       {QStringLiteral("gznr"), QStringLiteral("完成第%1项工作,测试通过").arg(i)},
                       {QStringLiteral("xm"), QStringLiteral("kqt")},
                       {QStringLiteral("qzsj"), QStringLiteral("2005-01-01至2024-12-31")},
                       {QStringLiteral("ts"), 7143}});
    return d;
}

// What the preview does: render, lay out in pages and paint every page.
void previewOf365Days(benchmark::State& state)
{
    const ReportData data = yearOfDays();
    const ReportTemplate t = dayList();
    // The high-resolution printer only supplies the template's page layout and a resolution;
    // nothing is printed.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(t.page.pageLayout());
    printer.setFullPage(true);
    for (auto _ : state) {
        // Each iteration builds the document, paginates it and paints every page into a QPicture,
        // which records the drawing without any device output.
        ReportDocument doc(t, data);
        doc.paginate(printer.pageLayout());
        for (int i = 0; i < doc.pageCount(); ++i) {
            QPicture page;
            QPainter p(&page);
            doc.paintPage(p, i, printer.resolution());
        }
        state.counters["pages"] = doc.pageCount();
    }
}
BENCHMARK(previewOf365Days)->Unit(benchmark::kMillisecond);

void pdfOf365Days(benchmark::State& state)
{
    const ReportData data = yearOfDays();
    const ReportTemplate t = dayList();
    QTemporaryDir dir;
    for (auto _ : state) {
        ReportDocument doc(t, data);
        // Every iteration builds the document anew and overwrites the same file.
        exportReport(doc, data, dir.filePath(QStringLiteral("year.pdf")));
    }
}
BENCHMARK(pdfOf365Days)->Unit(benchmark::kMillisecond);

void xlsxOf100000Items(benchmark::State& state)
{
    // The 100,000 rows are built once, outside the timing, so only the writing is measured.
    const ReportData data = items(100000);
    QTemporaryDir dir;
    for (auto _ : state)
        writeXlsx(data, dir.filePath(QStringLiteral("items.xlsx")));
}
BENCHMARK(xlsxOf100000Items)->Unit(benchmark::kMillisecond);

// From the Ctrl press to a designer with its live preview rendered.
void openingTheDesigner(benchmark::State& state)
{
    const ReportData data = yearOfDays();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("报表.rmf"));
    // Writes the template file once before timing; each iteration then builds the designer from
    // it.
    ReportTemplate::createIfMissing(file, WorkLogReport::defaultTemplateText(WorkLogReport::Kind::Days));
    for (auto _ : state) {
        // The designer lives for one iteration; a single processEvents lets the shown window
        // handle its pending events before it is destroyed.
        ReportDesigner designer(file, data);
        designer.show();
        QApplication::processEvents();
    }
}
BENCHMARK(openingTheDesigner)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // Offscreen unless the caller chose a platform, so the benchmarks run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
