// Costs of the report layer, offscreen.

#include "ReportDesigner.h"
#include "ReportDocument.h"
#include "ReportExport.h"
#include "ReportTemplate.h"

#include <QApplication>
#include <QDate>
#include <QPicture>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Reports;

namespace {
// A year of days, each with a few lines of text.
ReportData yearOfDays()
{
    ReportData d;
    d.captions = workLogCaptions();
    d.fields = {QStringLiteral("rq"), QStringLiteral("lb"), QStringLiteral("lb2"), QStringLiteral("bz_text")};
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
    ReportData d;
    d.captions = workLogCaptions();
    d.fields = {QStringLiteral("autoid"), QStringLiteral("rq"), QStringLiteral("xmmc"), QStringLiteral("gzl"),
                QStringLiteral("gznr"), QStringLiteral("xm"), QStringLiteral("qzsj"), QStringLiteral("ts")};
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
    const ReportTemplate t = ReportTemplate::builtIn(DefaultTemplate::DayList);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(t.page.pageLayout());
    printer.setFullPage(true);
    for (auto _ : state) {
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
    const ReportTemplate t = ReportTemplate::builtIn(DefaultTemplate::DayList);
    QTemporaryDir dir;
    for (auto _ : state) {
        ReportDocument doc(t, data);
        exportReport(doc, data, dir.filePath(QStringLiteral("year.pdf")));
    }
}
BENCHMARK(pdfOf365Days)->Unit(benchmark::kMillisecond);

void xlsxOf100000Items(benchmark::State& state)
{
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
    ReportTemplate::createIfMissing(file, DefaultTemplate::DayList);
    for (auto _ : state) {
        ReportDesigner designer(file, data);
        designer.show();
        QApplication::processEvents();
    }
}
BENCHMARK(openingTheDesigner)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
