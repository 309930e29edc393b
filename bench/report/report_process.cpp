// Whole-process costs of "quillmesa report", as a user runs it: a program home
// with 20 years of work log (7,300 days, 100,000 project items over 40
// projects), then the real companion program printing from it. Wall time and
// peak resident set of each run, from the child's own resource usage.
//
// Usage: bench_report_process PATH/TO/quillmesa-report [RUNS]
#include "DataModule.h"
#include "DateTexts.h"
#include "LocalDb.h"
#include "ProgramHome.h"
#include "WorkLogDays.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
// The home's days end on LastDay and reach Days - 1 days back; the items are spread over those
// days and over Projects names.
const QDate LastDay(2024, 12, 31);
constexpr int Days = 7300;
constexpr int Items = 100000;
constexpr int Projects = 40;

// Ten base names; with the suffix i % 40 / 10 + 1, which runs from 1 to 4, they make the 40
// projects.
const char16_t* const ProjectNames[] = {u"报表打印", u"周报",   u"安装程序",   u"数据同步", u"农历",
                                        u"闹钟",     u"记事本", u"团队服务器", u"测试",     u"文档"};

void fillHome(const QString& home)
{
    setProgramHome(home);
    DataModule::ensureFirstRun();
    DataModule d;
    d.connect();
    // Precreate runs before the update below, which changes only rows that already exist.
    WorkLogDays(d.local).precreate(LastDay, Days - 1);
    Transaction t(d.local);
    // Statements are prepared once, then reset and rebound for each row, all inside one
    // transaction.
    Statement text(d.local, QStringLiteral("update gzrz set bz_text = ? where rq = ?"));
    for (int i = 0; i < Days; ++i) {
        text.reset();
        text.bindAll({QStringLiteral("上午:参加项目例会,讨论报表模板的设计和打印预览。\n"
                                     "下午:编写代码并测试,修改了%1处问题。\n晚上:整理文档。")
                          .arg(i % 17),
                      dateText(LastDay.addDays(-i))});
        text.step();
    }
    Statement insert(d.local,
                     QStringLiteral("insert into gzrz_xm (rq, xmmc, gzl, gznr) values (?, ?, ?, ?)"));
    for (int i = 0; i < Items; ++i) {
        insert.reset();
        insert.bindAll(
            {dateText(LastDay.addDays(-(i % Days))),
             QString(QString::fromUtf16(ProjectNames[i % 10]) + QString::number(i % Projects / 10 + 1)),
             0.5 * (1 + i % 8), QStringLiteral("完成了第%1项工作的设计与测试,并写了说明").arg(i)});
        insert.step();
    }
    t.commit();
}

struct Run
{
    // Wall time from before the fork to reaping the child.
    double seconds;
    // The child's ru_maxrss, which on Linux is in kilobytes.
    long peakKb;
    // Exit code, or -1 when the child did not exit normally.
    int status;
};

Run run(const QString& program, const QStringList& args)
{
    // The byte arrays stay in bytes for the life of argv, whose pointers point into them.
    std::vector<QByteArray> bytes{QFile::encodeName(program)};
    for (const QString& a : args)
        bytes.push_back(a.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    QElapsedTimer clock;
    clock.start();
    const pid_t pid = fork();
    if (pid == 0) {
        // execv takes a path and searches no PATH; if it fails, the child exits 127, which main
        // reports as a failed run.
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 reaps the child and fills in its resource usage.
    wait4(pid, &status, 0, &usage);
    return {clock.nsecsElapsed() / 1e9, usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// Budgets are only printed beside the result; 0 means none.
struct Case
{
    const char* name;
    QStringList args;
    double budgetSeconds;
    long budgetMb;
};
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PATH/TO/quillmesa-report [RUNS]\n", argv[0]);
        return 2;
    }
    const QString program = QString::fromLocal8Bit(argv[1]);
    // Three runs by default; a count of 0, or text that is not a number, still gives one run.
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    QElapsedTimer fill;
    fill.start();
    fillHome(home);
    std::printf("home: %d days, %d project items (%.1f s to make)\n", Days, Items, fill.nsecsElapsed() / 1e9);
    // Set after filling and inherited by every child through the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");

    // 364 days back to LastDay, inclusive, makes 365 days.
    const QString yearFrom = dateText(LastDay.addDays(-364)), to = dateText(LastDay);
    const auto report = [&](const char* tmpl, const char* out, QStringList more) {
        // Each command is --home HOME report TEMPLATE --out FILE, followed by the case's own
        // options.
        return QStringList{QStringLiteral("--home"), home,
                           QStringLiteral("report"), QString::fromUtf8(tmpl),
                           QStringLiteral("--out"),  dir.filePath(QString::fromUtf8(out))} +
               more;
    };
    const Case cases[] = {
        {"365-day items PDF (header, footer)",
         report("报表_xm.rmf", "items.pdf",
                {QStringLiteral("--items"), QStringLiteral("--from"), yearFrom, QStringLiteral("--to"), to}),
         2.0, 0},
        {"365-day days PDF (header, footer)",
         report("报表.rmf", "days.pdf", {QStringLiteral("--from"), yearFrom, QStringLiteral("--to"), to}), 0,
         0},
        {"100,000 items XLSX", report("报表_xm.rmf", "items.xlsx", {QStringLiteral("--items")}), 3.0, 300},
        {"100,000 items TXT", report("报表_xm.rmf", "items.txt", {QStringLiteral("--items")}), 0, 0},
    };
    // The first run creates the templates in the home; it is not counted.
    run(program, cases[0].args);
    for (const Case& c : cases) {
        std::vector<Run> results;
        for (int i = 0; i < runs; ++i) {
            results.push_back(run(program, c.args));
            // The first failing run ends the program with status 1.
            if (results.back().status != 0) {
                std::printf("%s: exit status %d\n", c.name, results.back().status);
                return 1;
            }
        }
        std::sort(results.begin(), results.end(),
                  [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
        // Runs are sorted by time: with 3 runs this is the second, with 4 the third.
        const Run& median = results[results.size() / 2];
        // Peak is the largest over all runs, printed in whole MB by integer division.
        long peak = 0;
        for (const Run& r : results)
            peak = std::max(peak, r.peakKb);
        std::printf("%-36s median %.2f s of %d runs, peak RSS %ld MB", c.name, median.seconds, runs,
                    peak / 1024);
        // Budgets are only shown, never checked.
        if (c.budgetSeconds > 0)
            std::printf("  (budget %.0f s%s)", c.budgetSeconds,
                        c.budgetMb ? qPrintable(QStringLiteral(", %1 MB").arg(c.budgetMb)) : "");
        std::printf("\n");
    }
    return 0;
}
