// Costs of the clock at the main window's size (137 px, anti-aliased):
// one tick, one tick with its copy to the screen, and a rebuild of the face.

#include "AnalogClock.h"
#include "TimeSource.h"

#include <QApplication>
#include <QFont>
#include <benchmark/benchmark.h>

namespace {

void setUpMainWindowClock(AnalogClock& clock, bool withPicture)
{
    clock.resize(137, 137);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(13);
    clock.setFont(font);
    clock.setAntialiased(true);
    if (withPicture) {
        QImage picture(400, 300, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
        clock.setPicture(picture);
    }
}

void BM_Tick(benchmark::State& state)
{
    TimeSource::Fixed at(QDateTime(QDate(2024, 3, 15), QTime(10, 8, 37)));
    AnalogClock clock;
    setUpMainWindowClock(clock, state.range(0) != 0);
    clock.startTicking(); // ticks below are driven by the loop, not by the timer
    for (auto _ : state) {
        clock.drawHands();
        at.advanceSeconds(1);
    }
}
BENCHMARK(BM_Tick)->Arg(0)->Arg(1)->ArgName("picture")->Unit(benchmark::kMicrosecond);

// The tick plus the paint that copies the result to the (offscreen) screen.
void BM_TickToScreen(benchmark::State& state)
{
    TimeSource::Fixed at(QDateTime(QDate(2024, 3, 15), QTime(10, 8, 37)));
    AnalogClock clock;
    setUpMainWindowClock(clock, true);
    clock.show();
    QApplication::processEvents();
    clock.startTicking(); // ticks below are driven by the loop, not by the timer
    for (auto _ : state) {
        clock.drawHands();
        clock.repaint();
        at.advanceSeconds(1);
    }
}
BENCHMARK(BM_TickToScreen)->Unit(benchmark::kMicrosecond);

// A stopped clock rebuilds its face: background, twelve marks, four numerals.
void BM_FaceRebuild(benchmark::State& state)
{
    AnalogClock clock;
    setUpMainWindowClock(clock, state.range(0) != 0);
    clock.paint();
    for (auto _ : state)
        clock.paint();
}
BENCHMARK(BM_FaceRebuild)->Arg(0)->Arg(1)->ArgName("picture")->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("AR PL UMing CN"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
