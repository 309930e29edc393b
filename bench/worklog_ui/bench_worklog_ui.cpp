// Costs of the work-log editor, offscreen, over 20 years of days.
// Opening target (BM_OpenWorkLogAsShown): <= 300 ms wall and <= 100 ms CPU.
#include "DataGrid.h"
#include "DataModule.h"
#include "DateTexts.h"
#include "ProgramHome.h"
#include "ProjectItemGrid.h"
#include "RecordSet.h"
#include "RichEdit.h"
#include "RichTextCommands.h"
#include "RtfWriter.h"
#include "TimeSource.h"
#include "WorkLogDays.h"
#include "WorkLogSearch.h"
#include "WorkLogTree.h"
#include "WorkLogWeek.h"
#include "WorkLogWeekWindow.h"
#include "WorkLogWindow.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <benchmark/benchmark.h>

namespace {

// A fixed date, together with the fixed clock in Home, keeps the data and the "yesterday" checks
// the same on every run.
const QDate Today(2026, 12, 10);
constexpr int Days = 7300;
// 100,000 items over 7,300 days gives 13 or 14 items per day.
constexpr int Items = 100000;

// A program home with 7,300 days and 100,000 items, kept for the whole run.
struct Home
{
    // Declared before `d`, so the directory is created before the data module and destroyed after
    // it, because members are destroyed in reverse order.
    QTemporaryDir dir;
    DataModule d;
    // A time source built at 09:00 on Today and held for the whole run.
    TimeSource::Fixed clock{QDateTime(Today, QTime(9, 0))};
    Home()
    {
        setProgramHome(dir.path());
        DataModule::ensureFirstRun();
        d.connect();
        // Points the global `dm` at this module, for code that reads it, such as the windows
        // created by the benchmarks.
        dm = &d;
        WorkLogDays(d.local).precreate(Today, Days - 1);
        // All inserts run in one transaction that is committed once at the end. The statement is
        // prepared once, then reset and re-bound for each row.
        Transaction t(d.local);
        Statement insert(d.local,
                         QStringLiteral("insert into gzrz_xm (rq, xmmc, gzl, gznr) values (?, ?, ?, ?)"));
        for (int i = 0; i < Items; ++i) {
            insert.reset();
            // Row i goes to day Today - (i % 7300) and to project i % 40. For example, i = 7301
            // lands on yesterday under 项目21.
            insert.bindAll({dateText(Today.addDays(-(i % Days))), QStringLiteral("项目%1").arg(i % 40), 1.5,
                            QStringLiteral("完成了第%1项工作的设计与测试").arg(i)});
            insert.step();
        }
        t.commit();
    }
};

Home& home()
{
    // A function-local static, built on the first call and kept until exit. Every benchmark calls
    // home() before its timed loop, so the setup never falls inside the timing, and main has
    // already created the QApplication by then.
    static Home h;
    return h;
}

// A day of at least `bytes` bytes of RTF: paragraphs of Chinese and English
// text with bold runs, as a long day's account is written.
QByteArray rtfOfSize(qsizetype bytes)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat plain;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    const QString zh = QStringLiteral("今天的工作记录：整理了项目文档并和同事讨论了下一步的计划。");
    const QString en = QStringLiteral("Meeting notes, action items and a short summary of the day. ");
    // The loop has no end condition of its own. RTF is written only every 200 paragraphs, because
    // writing the whole document is costly, so the result can overshoot `bytes` by up to 200
    // paragraphs.
    for (int paragraph = 0;; ++paragraph) {
        c.insertText(QStringLiteral("第%1段 ").arg(paragraph), bold);
        c.insertText(zh + en + zh, plain);
        c.insertBlock();
        if (paragraph % 200 == 199) {
            const QByteArray rtf = RtfWriter::write(&doc);
            if (rtf.size() >= bytes)
                return rtf;
        }
    }
}

// Opens one window for the benchmarks that time later actions on it; the destructor deletes it.
struct OpenWindow
{
    WorkLogWindow* w;
    OpenWindow()
    {
        home();
        w = new WorkLogWindow;
        w->show();
        // Builds the tree directly rather than waiting for the window's own timer.
        w->buildTree();
        QApplication::processEvents();
    }
    ~OpenWindow() { delete w; }
};

} // namespace

static void BM_OpenWorkLog20Years(benchmark::State& state)
{
    home();
    // The timed part is construct, show, build the tree and one event pass. The check and the
    // delete run with timing paused.
    for (auto _ : state) {
        auto* w = new WorkLogWindow;
        w->show();
        w->buildTree();
        QApplication::processEvents();
        state.PauseTiming();
        if (w->currentDay() != dateText(Today.addDays(-1)))
            state.SkipWithError("yesterday not shown");
        delete w;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenWorkLog20Years)->Unit(benchmark::kMillisecond);

// As the user meets it: the window shown, its tree built by its own timer
// after the first showing, yesterday selected and the window painted. Wall
// time, and the CPU time of the whole process.
static void BM_OpenWorkLogAsShown(benchmark::State& state)
{
    home();
    const QString yesterday = dateText(Today.addDays(-1));
    for (auto _ : state) {
        auto* w = new WorkLogWindow;
        w->show();
        QDeadlineTimer deadline(10000);
        // The 10 s deadline bounds the wait if yesterday is never selected; the check below then
        // reports the failure.
        while (w->currentDay() != yesterday && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        QApplication::processEvents(); // the paint of the shown state
        state.PauseTiming();
        if (w->currentDay() != yesterday)
            state.SkipWithError("yesterday not shown");
        delete w;
        // Runs the events left by the deletion while timing is still paused, so they do not fall
        // into the next iteration.
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
// UseRealTime reports wall time, and MeasureProcessCPUTime counts the CPU of all threads. These
// are the two figures named in the opening target.
BENCHMARK(BM_OpenWorkLogAsShown)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

static void BM_ClickDay(benchmark::State& state)
{
    OpenWindow o;
    // Relies on the opened window having a current day item under a month item. Alternating
    // between the month's first two days changes the day on every iteration.
    QTreeWidgetItem* month = o.w->tree()->currentItem()->parent();
    QTreeWidgetItem* a = month->child(0);
    QTreeWidgetItem* b = month->child(1);
    bool flip = false;
    for (auto _ : state) {
        o.w->tree()->setCurrentItem(flip ? a : b);
        // repaint() paints synchronously, so the cost of painting the new day is inside the
        // timing.
        o.w->editor()->viewport()->repaint();
        flip = !flip;
    }
    // Checked once, after the loop, on the last day shown.
    if (o.w->items()->records()->rowCountOfSet() == 0)
        state.SkipWithError("no items shown");
}
BENCHMARK(BM_ClickDay)->Unit(benchmark::kMillisecond);

static void BM_PostItemWithDayRebuilt(benchmark::State& state)
{
    OpenWindow o;
    RecordSet* items = o.w->items()->records();
    double hours = 1.0;
    for (auto _ : state) {
        // Hours cycle 1.5, 2.0 … 8.0, then back to 1.0, so two consecutive posts never carry the
        // same value.
        hours = hours >= 8 ? 1.0 : hours + 0.5;
        items->setValue(QStringLiteral("gzl"), hours);
        if (!items->post())
            state.SkipWithError("not posted");
    }
}
BENCHMARK(BM_PostItemWithDayRebuilt)->Unit(benchmark::kMillisecond);

static void BM_SaveDay1MB(benchmark::State& state)
{
    OpenWindow o;
    // Loads content of at least 1 MiB (1 << 20 bytes) once; every iteration then saves that same
    // content.
    o.w->commands()->loadContent(rtfOfSize(1 << 20));
    for (auto _ : state) {
        state.PauseTiming();
        // Re-enabled before each save, outside the timed part.
        o.w->saveButton()->setEnabled(true);
        state.ResumeTiming();
        if (!o.w->saveDay())
            state.SkipWithError("not saved");
    }
}
BENCHMARK(BM_SaveDay1MB)->Unit(benchmark::kMillisecond);

static void BM_SearchKeyword7300Days(benchmark::State& state)
{
    Home& h = home();
    WorkLogFilter filter;
    filter.keyword = QStringLiteral("休息");
    for (auto _ : state) {
        const QList<QVariantMap> rows = WorkLogSearch(h.d.local).days(filter, QStringLiteral("me"));
        // Fewer than 2,000 matching days marks the benchmark as failed.
        if (rows.size() < 2000)
            state.SkipWithError("rest days not found");
    }
}
BENCHMARK(BM_SearchKeyword7300Days)->Unit(benchmark::kMillisecond);

// The week view of a different week each time, across the 20 years.
static void BM_WeekView20Years(benchmark::State& state)
{
    Home& h = home();
    int week = 0;
    for (auto _ : state) {
        // Goes back 0 to 999 weeks and then repeats. 7 × 999 = 6,993 days, so every week falls
        // inside the 7,300 created days.
        const WorkLogWeek w = WorkLogWeek::read(h.d.local, Today.addDays(-7 * (week++ % 1000)), Today);
        if (w.projects.isEmpty())
            state.SkipWithError("no items in the week");
    }
}
BENCHMARK(BM_WeekView20Years)->Unit(benchmark::kMillisecond);

// The same through the week window: read, fill the grid and paint it.
static void BM_WeekWindow20Years(benchmark::State& state)
{
    Home& h = home();
    WorkLogWeekWindow window(h.d.local);
    window.show();
    int week = 0;
    for (auto _ : state) {
        if (!window.showWeekOf(Today.addDays(-7 * (week++ % 1000))))
            state.SkipWithError("not shown");
        window.table()->viewport()->repaint();
    }
}
BENCHMARK(BM_WeekWindow20Years)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Offscreen only when no platform is set, so one can still be chosen from the environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Runs after QApplication, which has already taken its own options out of argc and argv.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
