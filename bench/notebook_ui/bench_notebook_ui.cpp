// Costs of the notebook window and its pictures, offscreen.
#include "DataModule.h"
#include "DocumentLoader.h"
#include "NoteCompression.h"
#include "NoteStore.h"
#include "NoteTree.h"
#include "NotebookWindow.h"
#include "PictureFormats.h"
#include "ProgramHome.h"
#include "RichEdit.h"
#include "RichTextCommands.h"
#include "RtfWriter.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>
#include <QtMath>
#include <benchmark/benchmark.h>

namespace {

// A program home with a database, kept for the whole run.
struct Home
{
    // Declared before the DataModule, so the directory exists before connecting and is removed
    // only after the module is destroyed.
    QTemporaryDir dir;
    DataModule d;
    Home()
    {
        // The home must be set before the first-run set-up creates its files there; dm is then
        // pointed at this module for code that reads the global.
        setProgramHome(dir.path());
        DataModule::ensureFirstRun();
        d.connect();
        dm = &d;
    }
};

Home& home()
{
    // Created on first use and kept until exit, shared by all benchmarks in this file.
    static Home h;
    return h;
}

// An RTF text of at least `bytes` bytes: paragraphs of Chinese and English
// text with bold, italic and coloured runs.
QByteArray rtfOfSize(qsizetype bytes)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat plain;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat red;
    red.setForeground(Qt::red);
    red.setFontItalic(true);
    const QString zh = QStringLiteral("今天的工作记录：整理了项目文档并和同事讨论了下一步的计划。");
    const QString en = QStringLiteral("Meeting notes, action items and a short summary of the day. ");
    QByteArray rtf;
    int paragraphs = 0;
    // Grows the document 200 paragraphs at a time, re-serializing the whole of it each time, and
    // returns the first result that reaches `bytes`; rtfOfSize(2000) already stops after the first
    // 200 paragraphs.
    for (;;) {
        for (int i = 0; i < 200; ++i, ++paragraphs) {
            c.insertText(QStringLiteral("第%1段 ").arg(paragraphs), bold);
            c.insertText(zh, plain);
            c.insertText(en, red);
            c.insertText(en + zh, plain);
            c.insertBlock();
        }
        rtf = RtfWriter::write(&doc);
        if (rtf.size() >= bytes)
            return rtf;
    }
}

QImage photo(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Smooth ripples are added to a red-across, green-down gradient; qBound clamps each
            // channel to 0..255, and at (0, 0) n is 0, giving (0, 0, 128).
            const double n = qSin(x * 0.031 + y * 0.017) * 40 + qCos(x * 0.11) * qSin(y * 0.13) * 25;
            line[x] = qRgb(qBound(0, int(x * 255 / w + n), 255), qBound(0, int(y * 255 / h - n), 255),
                           qBound(0, int(128 + n * 2), 255));
        }
    }
    return img;
}

} // namespace

static void BM_OpenNotebook20000Nodes(benchmark::State& state)
{
    Home& h = home();
    // Empties the shared table, so this benchmark runs on its own rows only.
    h.d.local.exec(QStringLiteral("delete from note"));
    {
        Transaction t(h.d.local);
        Statement insert(h.d.local,
                         QStringLiteral("insert into note (xh, nm, lb, jllx, bz) values (?, ?, ?, 0, ?)"));
        // Every node stores the same compressed 200-paragraph text.
        const QByteArray small = NoteCompression::compress(rtfOfSize(2000));
        qint64 id = 0;
        for (int top = 0; top < 1000; ++top) {
            // Ids run in blocks of 20: a category id (1, 21, 41, ...) followed by its 19 children,
            // so 1000 × 20 = 20000 nodes go in within one transaction.
            const qint64 parent = ++id;
            insert.reset();
            insert.bindAll({parent, QStringLiteral("类别%1").arg(top), 0, small});
            insert.step();
            for (int child = 0; child < 19; ++child) {
                insert.reset();
                insert.bindAll({++id, QStringLiteral("记事%1-%2").arg(top).arg(child), parent, small});
                insert.step();
            }
        }
        t.commit();
    }
    for (auto _ : state) {
        auto* w = new NotebookWindow(nullptr, &h.d.local);
        w->show();
        // initialLoad is called directly so that the deferred start falls inside the timed part.
        w->initialLoad(); // the deferred start, run at once
        QApplication::processEvents();
        benchmark::DoNotOptimize(w->shownId());
        state.PauseTiming();
        // The check runs paused: it expects 1000 top-level rows and the first category shown, and
        // otherwise marks the result as failed.
        if (w->noteTree()->model()->rowCount() != 1000 || w->shownId() != 1)
            state.SkipWithError("window not usable");
        // Deleting the window is paused too, so only the opening is measured.
        delete w;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenNotebook20000Nodes)->Unit(benchmark::kMillisecond);

namespace {
struct OneMegabyteNote
{
    NotebookWindow* w = nullptr;
    QModelIndex big;
    QModelIndex empty;
    OneMegabyteNote()
    {
        Home& h = home();
        h.d.local.exec(QStringLiteral("delete from note"));
        NoteStore store(h.d.local);
        // The big note is inserted first and taken as row 0 below, the empty one as row 1.
        const qint64 bigId = store.insertNode(QStringLiteral("大记事"), 0);
        store.insertNode(QStringLiteral("空记事"), 0);
        store.setStoredContent(bigId, NoteCompression::compress(rtfOfSize(1 << 20)));
        w = new NotebookWindow(nullptr, &h.d.local);
        w->resize(1024, 700);
        w->show();
        w->initialLoad();
        w->resize(1024, 700);
        QApplication::processEvents();
        big = w->noteTree()->model()->index(0, 0);
        empty = w->noteTree()->model()->index(1, 0);
    }
    ~OneMegabyteNote() { delete w; }
    // The click, and the editor's first screen painted. The layout of the
    // rest of a long note goes on in idle time, as the editor does it.
    void click(const QModelIndex& node)
    {
        // Setting the current index stands for the user's click on the node.
        w->tree->selectionModel()->setCurrentIndex(node, QItemSelectionModel::ClearAndSelect);
        // repaint paints synchronously, so the editor's first screen falls inside the timing.
        w->editor->viewport()->repaint();
    }
    // Lets that idle-time layout finish.
    static void settle()
    {
        // Runs a fixed 200 passes of the event loop rather than waiting on any condition.
        for (int i = 0; i < 200; ++i)
            QApplication::processEvents();
    }
};
} // namespace

static void BM_ShowNote1MB(benchmark::State& state)
{
    OneMegabyteNote n;
    for (auto _ : state) {
        // Switching to the empty note first, untimed, makes each timed click load the big note
        // again.
        state.PauseTiming();
        n.click(n.empty);
        OneMegabyteNote::settle();
        state.ResumeTiming();
        n.click(n.big);
        state.PauseTiming();
        // The idle-time layout after the click is left out of the timing.
        OneMegabyteNote::settle();
        state.ResumeTiming();
    }
    if (n.w->shownId() != 1)
        state.SkipWithError("note not shown");
}
BENCHMARK(BM_ShowNote1MB)->Unit(benchmark::kMillisecond);

// For comparison: reading the same RTF into a document that no editor shows.
static void BM_ReadRtf1MBOffScreen(benchmark::State& state)
{
    // Uses the same generator and size as the shown note, so the gap to BM_ShowNote1MB is the
    // editor's share.
    const QByteArray rtf = rtfOfSize(1 << 20);
    for (auto _ : state) {
        QTextDocument doc;
        DocumentLoader::load(rtf, &doc);
        benchmark::DoNotOptimize(doc.characterCount());
    }
}
BENCHMARK(BM_ReadRtf1MBOffScreen)->Unit(benchmark::kMillisecond);

static void BM_SaveNote1MB(benchmark::State& state)
{
    OneMegabyteNote n;
    n.click(n.big);
    OneMegabyteNote::settle();
    for (auto _ : state) {
        state.PauseTiming();
        // The button is re-enabled, untimed, before every save(); the check after the loop expects
        // save() to leave it disabled.
        n.w->saveButton->setEnabled(true);
        state.ResumeTiming();
        n.w->save();
    }
    if (n.w->saveButton->isEnabled())
        state.SkipWithError("not saved");
}
BENCHMARK(BM_SaveNote1MB)->Unit(benchmark::kMillisecond);

static void BM_BitmapToGifPicture1024x768(benchmark::State& state)
{
    const QImage picture = photo(1024, 768);
    for (auto _ : state)
        benchmark::DoNotOptimize(bitmapToGifPicture(picture));
}
BENCHMARK(BM_BitmapToGifPicture1024x768)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Offscreen is chosen only when no platform is already set, so the benchmark can also run on a
    // real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
