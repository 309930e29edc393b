// The GUI thread's longest block while a report renders, through the real windows.

#include "ReportDesigner.h"
#include "ReportDocument.h"
#include "ReportTemplate.h"
#include "Reports.h"
#include "WorkLogReport.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

using namespace Reports;

namespace {
// A year of project items: 5 a day over 365 days, 12 projects.
ReportData yearOfItems()
{
    // Builds 1,825 rows, 365 days of 5 rows each. Row i takes day i / 5, project i % 12 and gzl
    // 0.5 * (i % 9), which runs from 0 to 4 in half steps. For example, i = 7 gives 2024-01-02,
    // 项目7 and gzl 3.5.
    ReportData d;
    d.fields = {QStringLiteral("rq"), QStringLiteral("xmmc"), QStringLiteral("gzl"), QStringLiteral("gznr"),
                QStringLiteral("xm"), QStringLiteral("qzsj"), QStringLiteral("ts")};
    d.sections = {QStringLiteral("rq"), QStringLiteral("gzl"), QStringLiteral("xmmc"), QStringLiteral("xm")};
    for (int i = 0; i < 365 * 5; ++i)
        d.rows.append({{QStringLiteral("rq"), QDate(2024, 1, 1).addDays(i / 5).toString(Qt::ISODate)},
                       {QStringLiteral("xmmc"), QStringLiteral("项目%1").arg(i % 12)},
                       {QStringLiteral("gzl"), 0.5 * (i % 9)},
                       {QStringLiteral("gznr"),
                        QStringLiteral("完成第%1项工作:编写报表模板并测试打印预览,修改问题。").arg(i)},
                       {QStringLiteral("xm"), QStringLiteral("kqt")},
                       {QStringLiteral("qzsj"), QStringLiteral("2024-01-01至2024-12-30")},
                       {QStringLiteral("ts"), 365}});
    return d;
}

// The event loop's gaps while `busy` says work is under way.
struct Gaps
{
    qint64 longest = 0;
    int over50 = 0;
    int ticks = 0;
    qint64 elapsed = 0;
};

// A 10 ms timer records the time between its timeouts. The timer can only fire while the event
// loop runs, so the longest gap is the longest time the GUI thread was blocked. The timer starts
// before `start`, so any synchronous work in `start` counts as a gap. Each processEvents call
// waits at most 50 ms for events, so the loop does not spin.
Gaps measure(const std::function<void()>& start, const std::function<bool()>& busy)
{
    Gaps g;
    QElapsedTimer clock;
    QTimer timer;
    timer.setInterval(10);
    qint64 last = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        const qint64 gap = now - last;
        g.longest = std::max(g.longest, gap);
        // The first gap is measured from clock start, because `last` begins at 0.
        g.over50 += gap > 50 ? 1 : 0;
        ++g.ticks;
        last = now;
    });
    clock.start();
    timer.start();
    start();
    while (busy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    g.elapsed = clock.elapsed();
    return g;
}

void print(const char* what, const Gaps& g)
{
    std::printf("%-44s render %6lld ms  longest GUI gap %4lld ms  gaps > 50 ms: %d  ticks: %d\n", what,
                static_cast<long long>(g.elapsed), static_cast<long long>(g.longest), g.over50, g.ticks);
}
} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is constructed, because the platform plugin is chosen then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("报表_xm.rmf"));
    const QString text = WorkLogReport::defaultTemplateText(WorkLogReport::Kind::ProjectItems);
    ReportTemplate::createIfMissing(file, text);
    const ReportData data = yearOfItems();

    // Each of the three rounds builds a fresh designer, so the later rounds show the cost once
    // caches are warm.
    for (int round = 0; round < 3; ++round) {
        ReportDesigner designer(file, data);
        designer.show();
        // Nothing is started here: showing the designer has already put its first preview in hand,
        // and the measurement only waits for previewPending to turn false.
        const Gaps opened = measure([] {}, [&] { return designer.previewPending(); });
        print("designer opened, first preview (100 rows)", opened);
        const Gaps edited =
            measure([&] { designer.refreshPreview(); }, [&] { return designer.previewPending(); });
        print("designer preview after an edit (100 rows)", edited);
        designer.hide();

        std::shared_ptr<ReportDocument> doc;
        bool done = false;
        const Gaps prepared = measure(
            [&] {
                // Posted with a zero delay, so prepareReport runs inside the event loop after
                // measure's timer has started. Its blocking time then appears as one long gap, and
                // `done` ends the wait only after it returns.
                QTimer::singleShot(0, [&] {
                    doc = prepareReport(nullptr, ReportTemplate::parse(text), data, file);
                    done = true;
                });
            },
            [&] { return !done; });
        print("print preview prepared (365 days, 1825 items)", prepared);
        // `doc` may be null, and then 0 pages are printed.
        std::printf("  pages: %d\n", doc ? doc->pageCount() : 0);
    }
    return 0;
}
