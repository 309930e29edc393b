// Opening the clock's right-click menu: the first time (the menu and its
// style are laid out) and later times. Run it on a real display or under
// Xvfb (bench/app/menu.sh does that).
#include "ClockWindow.h"
#include "DataModule.h"
#include "TestHome.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
double openOnce(ClockWindow& w)
{
    QElapsedTimer t;
    t.start();
    w.popupAt(QPoint(100, 100));
    // Until the menu has been painted.
    while (!w.menu()->isVisible())
        QApplication::processEvents();
    QApplication::processEvents();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    w.menu()->hide();
    QApplication::processEvents();
    return ms;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("AR PL UMing CN"));
    TestHome home;
    DataModule::ensureFirstRun();
    DataModule data;
    data.connect();
    dm = &data;
    ClockWindow w;
    w.show();
    QApplication::processEvents();
    const double first = openOnce(w);
    std::vector<double> later;
    for (int i = 0; i < 50; ++i)
        later.push_back(openOnce(w));
    std::sort(later.begin(), later.end());
    std::printf("menu first opening: %.2f ms (budget 30 ms)\n", first);
    std::printf("menu later openings: median %.2f ms, max %.2f ms over 50 (budget 30 ms)\n", later[25],
                later.back());
    dm = nullptr;
    return 0;
}
