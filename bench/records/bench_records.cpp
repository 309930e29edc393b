// Opening the two record managers on a big book (5,000 categories up to 8
// deep, 50,000 entries) until the window is usable, and the phone book's
// search over 50,000 people. Runs offscreen.
#include "BookmarkManager.h"
#include "DataModule.h"
#include "LocalDb.h"
#include "PhoneBookManager.h"
#include "ProgramHome.h"
#include "RecordStore.h"
#include "TelStore.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>

namespace {

// Sizes of each generated book; MaxDepth caps how deep a category may sit, counting top-level
// categories as depth 1.
constexpr int categories = 5000;
constexpr int MaxDepth = 8;
constexpr int Entries = 50000;

struct BigBooks
{
    // Member order puts the directory before the DataModule, so the directory outlives the
    // connection.
    QTemporaryDir dir;
    DataModule data;

    BigBooks()
    {
        setProgramHome(dir.path());
        DataModule::ensureFirstRun();
        data.connect();
        dm = &data;
        // Each table gets its own generator seeded the same way, so both books get the same
        // category tree.
        fill(QStringLiteral("url"));
        fill(QStringLiteral("tel"));
    }

    // Categories first (ids 1..5000), each under the top level or under an
    // earlier category less than 8 deep; then the entries, spread over the
    // categories with one in ten on the top level.
    void fill(const QString& table)
    {
        std::mt19937 rng(20261209);
        LocalDb& db = data.local;
        Transaction t(db);
        const bool tel = table == QLatin1String("tel");
        const QString name = tel ? QStringLiteral("nm") : QStringLiteral("bt");
        // depth is indexed by category id; slot 0 stands for the top level and is never read.
        std::vector<int> depth(categories + 1, 0);
        {
            // The name column differs between the tables: tel uses nm, url uses bt.
            Statement st(db,
                         QStringLiteral("insert into %1(xh,%2,lb,jllx) values(?,?,?,0)").arg(table, name));
            for (int i = 1; i <= categories; ++i) {
                int parent = 0;
                // The first 20 categories are top-level; later ones pick a parent among the
                // earlier ids, e.g. i = 25 draws from 1..24.
                if (i > 20) {
                    parent = int(rng() % unsigned(i - 1)) + 1;
                    // A parent already at depth 8 would put the child at depth 9, so the child
                    // goes to the top level instead.
                    if (depth[size_t(parent)] >= MaxDepth)
                        parent = 0;
                }
                depth[size_t(i)] = parent ? depth[size_t(parent)] + 1 : 1;
                st.reset();
                st.bindAll({i, QStringLiteral("类别%1").arg(i), parent});
                st.step();
            }
        }
        if (tel) {
            Statement st(db, QStringLiteral("insert into tel(xh,nm,qq,email,tel,url,bz,jllx,lb)"
                                            " values(?,?,?,?,?,?,?,1,?)"));
            for (int i = 1; i <= Entries; ++i) {
                // One entry in ten lands on the top level (lb 0); the rest go to a random category
                // 1..5000.
                const int lb = rng() % 10 == 0 ? 0 : int(rng() % categories) + 1;
                // Builds an 11-digit number: 1, then 30..89, then 8 zero-padded digits, e.g. 1, 38
                // and 00012345 give 13800012345.
                const QString phone = QStringLiteral("1%1%2")
                                          .arg(30 + rng() % 60)
                                          .arg(rng() % 100000000, 8, 10, QLatin1Char('0'));
                st.reset();
                // Entry ids start after the category ids, at 5001, so both share one id space
                // without clashing.
                st.bindAll({categories + i, QStringLiteral("联系人%1").arg(i),
                            QString::number(10000 + rng() % 9000000),
                            QStringLiteral("user%1@example.com").arg(i), phone,
                            QStringLiteral("http://home.example.com/%1").arg(i),
                            QStringLiteral("第一行备注 %1\n第二行").arg(i), lb});
                st.step();
            }
        } else {
            Statement st(db, QStringLiteral("insert into url(xh,bt,bz,url,jllx,lb) values(?,?,?,?,1,?)"));
            for (int i = 1; i <= Entries; ++i) {
                const int lb = rng() % 10 == 0 ? 0 : int(rng() % categories) + 1;
                st.reset();
                st.bindAll({categories + i, QStringLiteral("网站%1").arg(i), QStringLiteral("备注%1").arg(i),
                            QStringLiteral("http://www.example%1.com/").arg(i), lb});
                st.step();
            }
        }
        // All inserts for a table commit as one transaction.
        t.commit();
    }
};

BigBooks& books()
{
    // Built on first use and shared by every benchmark for the rest of the run.
    static BigBooks b;
    return b;
}

// Construct, loadOnFirstShow (tree + list), show and paint once: a usable window.
template <typename Window> void openManager(benchmark::State& state)
{
    // Called before the loop, so building the books is never timed.
    books();
    for (auto _ : state) {
        auto w = std::make_unique<Window>();
        w->show();
        // One event-loop pass lets the shown window load and paint.
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(w->list().recordCount());
        state.PauseTiming();
        // Destroying the window and flushing its deferred deletions are kept out of the timing.
        w.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_OpenBookmarkManager(benchmark::State& state)
{
    openManager<BookmarkManager>(state);
}
BENCHMARK(BM_OpenBookmarkManager)->Unit(benchmark::kMillisecond);

void BM_OpenPhoneManager(benchmark::State& state)
{
    openManager<PhoneBookManager>(state);
}
BENCHMARK(BM_OpenPhoneManager)->Unit(benchmark::kMillisecond);

// "开始查询" on an open, shown phone book, including the repaint of the list.
void phoneSearch(benchmark::State& state, const QString& text)
{
    books();
    // The window is opened once; iterations time only the search and the repaint.
    PhoneBookManager w;
    w.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        w.m_searchBox->setText(text);
        w.search();
        QCoreApplication::processEvents();
    }
    // The row count after the last search is reported as a counter.
    state.counters["rows"] = w.list().recordCount();
}
// Search inputs: a digit string, a contact name, a text absent from every generated field, and
// empty text.
BENCHMARK_CAPTURE(phoneSearch, 138, QStringLiteral("138"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(phoneSearch, rare, QStringLiteral("联系人4711"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(phoneSearch, none, QStringLiteral("没有这个"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(phoneSearch, empty, QString())->Unit(benchmark::kMillisecond);

// The store's part of the search alone: the ids of the matching people.
void BM_PhoneSearchIds(benchmark::State& state)
{
    TelStore store(books().data.local);
    // Runs the store's id query for the same text without any widget.
    for (auto _ : state)
        benchmark::DoNotOptimize(store.entryIds(EntryFilter::search(QStringLiteral("138"))));
}
BENCHMARK(BM_PhoneSearchIds)->Unit(benchmark::kMillisecond);

// For comparison: loading the tree with one query per node, as a recursive
// walk that asks for the children of each node would.
void loadChildren(Statement& st, LocalDb& db, qint64 parent, int* count)
{
    // Ids are collected before recursing because the recursive calls reset and rebind the same
    // statement.
    std::vector<qint64> ids;
    st.reset();
    st.bind(1, parent);
    while (st.step())
        ids.push_back(st.value(0).toLongLong());
    *count += int(ids.size());
    for (qint64 id : ids)
        loadChildren(st, db, id, count);
}
void BM_TreeOneQueryPerNode(benchmark::State& state)
{
    LocalDb& db = books().data.local;
    Statement st(db, QStringLiteral("select xh, bt from url where jllx=0 and lb=?"));
    for (auto _ : state) {
        int count = 0;
        // Starting from parent 0, the walk issues one query per category plus one for the top
        // level: 5001 in all.
        loadChildren(st, db, 0, &count);
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_TreeOneQueryPerNode)->Unit(benchmark::kMillisecond);

void BM_TreeOneQuery(benchmark::State& state)
{
    // The same category tree is fetched through RecordStore::categories(), to set against the walk
    // above.
    RecordStore store(books().data.local, Book::Bookmarks);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.categories());
}
BENCHMARK(BM_TreeOneQuery)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Exits with 1 when arguments remain that the benchmark library did not recognize.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // dm is cleared before the static BigBooks, which owns the DataModule, is destroyed at exit.
    dm = nullptr;
    return 0;
}
