// RTF reader and writer speed on generated documents. Budgets: reading 1 MB
// of text-heavy RTF 15 ms, writing it back 10 ms, reading RTF holding a
// 2 MB PNG 30 ms.
#include "BenchDocuments.h"
#include "NoteCompression.h"
#include "RtfReader.h"
#include "RtfWriter.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

void readTextHeavy(benchmark::State& state)
{
    // The input is built once outside the loop, so only parsing into a fresh document is timed.
    const QByteArray rtf = BenchDocuments::textHeavyRtf();
    for (auto _ : state) {
        QTextDocument document;
        RtfReader::read(rtf, &document);
        benchmark::DoNotOptimize(document.characterCount());
    }
    // Reports throughput against the RTF size, so results compare across input sizes.
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(readTextHeavy)->Unit(benchmark::kMillisecond);

void writeTextHeavy(benchmark::State& state)
{
    // The document is read once before timing; each iteration serializes that same document.
    QTextDocument document;
    RtfReader::read(BenchDocuments::textHeavyRtf(), &document);
    qsizetype written = 0;
    for (auto _ : state) {
        const QByteArray rtf = RtfWriter::write(&document);
        written = rtf.size();
        benchmark::DoNotOptimize(rtf.data());
    }
    // The byte count comes from the last write, every write being of the same unchanged document.
    state.SetBytesProcessed(state.iterations() * written);
}
BENCHMARK(writeTextHeavy)->Unit(benchmark::kMillisecond);

void readTwoMegabytePng(benchmark::State& state)
{
    // About 2 MiB of noise PNG hex-encoded inside RTF, so the reader spends its time on the \pict
    // data.
    const QByteArray rtf = BenchDocuments::rtfWithPng();
    for (auto _ : state) {
        QTextDocument document;
        RtfReader::read(rtf, &document);
        benchmark::DoNotOptimize(document.characterCount());
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(readTwoMegabytePng)->Unit(benchmark::kMillisecond);

// Compression of the 1 MiB text-heavy RTF, measured against its uncompressed size.
void compressNote(benchmark::State& state)
{
    const QByteArray rtf = BenchDocuments::textHeavyRtf();
    for (auto _ : state)
        benchmark::DoNotOptimize(NoteCompression::compress(rtf).size());
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(compressNote)->Unit(benchmark::kMillisecond);

void decompressNote(benchmark::State& state)
{
    // Compressed once up front; the loop times only decompressString on the stored bytes.
    const QByteArray stored = NoteCompression::compress(BenchDocuments::textHeavyRtf());
    for (auto _ : state)
        benchmark::DoNotOptimize(decompressString(stored).size());
}
BENCHMARK(decompressNote)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Always offscreen here, and a QGuiApplication rather than a core one, because QTextDocument
    // work uses fonts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
