#include "AnalogClock.h"
#include "TimeSource.h"

#include <QApplication>
#include <QFont>
#include <QPaintEvent>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const QDate kDay(2024, 3, 15);

bool isRed(QRgb p)
{
    return qAlpha(p) == 255 && qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
}

bool isBlack(QRgb p)
{
    return qAlpha(p) == 255 && qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) < 60;
}

bool isGreenish(QRgb p)
{
    return qAlpha(p) == 255 && qGreen(p) > 90 && qRed(p) < 60 && qBlue(p) < 60;
}

bool isYellow(QRgb p)
{
    return qAlpha(p) == 255 && qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 60;
}

// Pixels of `image` inside `area` that satisfy `test`.
template <typename Test> int countPixels(const QImage& image, const QRect& area, Test test)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += test(image.pixel(x, y)) ? 1 : 0;
    return n;
}

} // namespace

class TestAnalogClock : public QObject
{
    Q_OBJECT

private:
    // The clock of the main window: 137 px, red "宋体" 13 px numerals.
    std::unique_ptr<AnalogClock> makeClock(bool antiAliased)
    {
        auto clock = std::make_unique<AnalogClock>();
        clock->resize(137, 137);
        QFont font(QStringLiteral("宋体"));
        font.setPixelSize(13);
        clock->setFont(font);
        clock->setAntialiased(antiAliased);
        return clock;
    }

    // One tick at the given time of day, the face built first.
    QImage tickAt(AnalogClock& clock, const QTime& time)
    {
        TimeSource::Fixed at(QDateTime(kDay, time));
        clock.startTicking();
        clock.drawHands();
        clock.stopTicking();
        return clock.workBitmap();
    }

private slots:
    void initTestCase()
    {
        QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("AR PL UMing CN"));
    }

    void createdStoppedWithItsDefaults()
    {
        AnalogClock clock;
        QVERIFY(!clock.isTicking());
        QCOMPARE(clock.handTimer()->interval(), 1000);
        QVERIFY(!clock.handTimer()->isSingleShot());
        QVERIFY(!clock.pictureAssigned());
        QVERIFY(!clock.antialiased());
        QCOMPARE(clock.hourColor(), QColor(Qt::red));
        QCOMPARE(clock.minuteColor(), QColor(0, 128, 0));
        QCOMPARE(clock.secondColor(), QColor(Qt::black));
        QCOMPARE(clock.fontColor(), QColor(Qt::red));
        QCOMPARE(clock.pen().color(), QColor(0, 128, 0));
        QCOMPARE(clock.brush().color(), QColor(Qt::yellow));
        QCOMPARE(clock.brush().style(), Qt::SolidPattern);
        QVERIFY(clock.faceBitmap().isNull() && clock.workBitmap().isNull() &&
                clock.backgroundBitmap().isNull());
        // Read-only by name, as the settings code sees it.
        QCOMPARE(clock.property("acitve").toBool(), false);
    }

    void handsAtThree_data()
    {
        QTest::addColumn<bool>("antiAliased");
        QTest::newRow("anti-aliased") << true;
        QTest::newRow("plain") << false;
    }
    void handsAtThree()
    {
        QFETCH(bool, antiAliased);
        auto clock = makeClock(antiAliased);
        const QImage work = tickAt(*clock, QTime(3, 0, 0));
        QVERIFY(isRed(work.pixel(78, 68)));       // hour hand to the right
        QCOMPARE(qAlpha(work.pixel(58, 68)), 0);  // nothing to the left
        QVERIFY(isBlack(work.pixel(68, 34)));     // second hand up, past the minute hand
        QCOMPARE(qAlpha(work.pixel(68, 100)), 0); // nothing down
        // The face itself carries no hands.
        QCOMPARE(qAlpha(clock->faceBitmap().pixel(78, 68)), 0);
    }

    void handsAtHalfPastSix()
    {
        auto clock = makeClock(true);
        const QImage work = tickAt(*clock, QTime(6, 30, 0));
        QVERIFY(isGreenish(work.pixel(68, 85))); // minute hand down
        QVERIFY(isRed(work.pixel(66, 76)));      // hour hand between 6 and 7
        QVERIFY(isBlack(work.pixel(68, 34)));    // second hand up
        QCOMPARE(qAlpha(work.pixel(71, 76)), 0); // not on the 5-6 side
    }

    // At 12:00:00 and 0:00:00 all three hands point up: everything the hands
    // change lies in a narrow band above the centre.
    void allHandsUp_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::newRow("noon") << QTime(12, 0, 0);
        QTest::newRow("midnight") << QTime(0, 0, 0);
    }
    void allHandsUp()
    {
        QFETCH(QTime, time);
        auto clock = makeClock(true);
        const QImage work = tickAt(*clock, time);
        const QImage& face = clock->faceBitmap();
        const QRect band(64, 26, 9, 46); // x 64..72, y 26..71
        int changed = 0;
        for (int y = 0; y < 137; ++y)
            for (int x = 0; x < 137; ++x)
                if (work.pixel(x, y) != face.pixel(x, y)) {
                    QVERIFY2(band.contains(x, y), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                    ++changed;
                }
        QVERIFY(changed > 40);
        // The hour hand (4 px) shows beside the minute hand (2 px) above the centre.
        const QRgb edge = work.pixel(70, 55);
        QVERIFY(qRed(edge) > 100 && qGreen(edge) < 40 && qBlue(edge) < 40);
    }

    void plainModeDrawsNoSoftEdges()
    {
        auto plain = makeClock(false);
        const QImage work = tickAt(*plain, QTime(6, 30, 15));
        const int soft =
            countPixels(work, work.rect(), [](QRgb p) { return qAlpha(p) != 0 && qAlpha(p) != 255; });
        QCOMPARE(soft, 0);

        auto smooth = makeClock(true);
        const QImage smoothWork = tickAt(*smooth, QTime(6, 30, 15));
        QVERIFY(countPixels(smoothWork, smoothWork.rect(),
                            [](QRgb p) { return qAlpha(p) != 0 && qAlpha(p) != 255; }) > 50);
    }

    void marksFilledOrOutlined_data()
    {
        QTest::addColumn<bool>("antiAliased");
        QTest::newRow("anti-aliased") << true;
        QTest::newRow("plain") << false;
    }
    void marksFilledOrOutlined()
    {
        QFETCH(bool, antiAliased);
        auto clock = makeClock(antiAliased);
        clock->paint();
        // The 3 o'clock mark spans x 121..133, y 66..70.
        QVERIFY(isYellow(clock->faceBitmap().pixel(127, 68)));

        clock->setBrush(QBrush(Qt::yellow, Qt::NoBrush));
        clock->paint();
        const QImage& face = clock->faceBitmap();
        QCOMPARE(qAlpha(face.pixel(127, 68)), 0); // hollow
        QCOMPARE(face.pixel(127, 66), qRgb(0, 128, 0));
        QCOMPARE(face.pixel(127, 70), qRgb(0, 128, 0));
        // The 12 o'clock mark is hollow too: spans x 66..70, y 4..16.
        QCOMPARE(qAlpha(face.pixel(68, 10)), 0);
        QCOMPARE(face.pixel(66, 10), qRgb(0, 128, 0));
    }

    // 3, 6, 9 and 12 in the font colour, centred on radius R - 24, nothing
    // at the other hours.
    void numeralsAtTheQuarters()
    {
        auto clock = makeClock(true);
        clock->setFontColor(Qt::blue);
        clock->paint();
        const QImage& face = clock->faceBitmap();
        const auto blue = [](QRgb p) { return qAlpha(p) > 0 && qBlue(p) > 100 && qRed(p) < 60; };
        // Centres (109, 68.5), (68.5, 109), (28, 68.5), (68.5, 28).
        const QPoint centres[] = {{109, 68}, {68, 109}, {28, 68}, {68, 28}};
        for (const QPoint& centre : centres) {
            const QRect box(centre - QPoint(12, 12), QSize(25, 25));
            int left = 999, right = -1, top = 999, bottom = -1;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    if (blue(face.pixel(x, y))) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
            QVERIFY2(right >= 0,
                     qPrintable(QStringLiteral("no numeral near %1,%2").arg(centre.x()).arg(centre.y())));
            // Ink centred on the point within a few pixels (glyph ink is not the line box).
            QVERIFY(std::abs((left + right) / 2.0 - centre.x()) <= 2.5);
            QVERIFY(std::abs((top + bottom) / 2.0 - centre.y()) <= 3.5);
        }
        // Hour 1 at radius 40.5: (88.75, 33.4).
        QCOMPARE(countPixels(face, QRect(80, 25, 18, 18), blue), 0);
    }

    void paintKeepsTheClockSquare_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("side");
        QTest::newRow("150x120") << QSize(150, 120) << 150;
        QTest::newRow("100x140") << QSize(100, 140) << 140;
    }
    void paintKeepsTheClockSquare()
    {
        QFETCH(QSize, size);
        QFETCH(int, side);
        AnalogClock clock;
        clock.resize(size);
        clock.show();
        QVERIFY(QTest::qWaitForWindowExposed(&clock));
        QTRY_COMPARE(clock.size(), QSize(side, side));
        QCOMPARE(clock.faceBitmap().size(), QSize(side, side));
        QCOMPARE(clock.workBitmap().size(), QSize(side, side));
    }

    // The face is built while stopped and kept while running: a new mark
    // colour shows only after StopTicking/StartTicking.
    void faceCachedWhileRunning()
    {
        auto clock = makeClock(true);
        TimeSource::Fixed at(QDateTime(kDay, QTime(3, 0, 0)));
        clock->startTicking();
        QVERIFY(clock->isTicking());
        const qint64 key = clock->faceBitmap().cacheKey();

        clock->setBrush(QBrush(Qt::blue));
        clock->paint();
        clock->drawHands();
        QCOMPARE(clock->faceBitmap().cacheKey(), key);
        QVERIFY(isYellow(clock->workBitmap().pixel(127, 68)));

        // Hand colours show at the next tick.
        clock->setHourColor(Qt::blue);
        clock->drawHands();
        QCOMPARE(clock->workBitmap().pixel(78, 68), qRgb(0, 0, 255));

        clock->stopTicking();
        QVERIFY(!clock->isTicking());
        QCOMPARE(clock->faceBitmap().pixel(127, 68), qRgb(0, 0, 255));
        clock->startTicking();
        QCOMPARE(clock->faceBitmap().pixel(127, 68), qRgb(0, 0, 255));
    }

    // Starting shows the hands at once, the timer keeps drawing them; a stopped
    // clock shows the face alone.
    void tickingShowsTheHandsOnScreen()
    {
        auto clock = makeClock(true);
        TimeSource::Fixed at(QDateTime(kDay, QTime(3, 0, 0)));
        clock->show();
        QVERIFY(QTest::qWaitForWindowExposed(clock.get()));
        clock->startTicking();
        QVERIFY(isRed(clock->grab().toImage().pixel(78, 68)));
        at.set(QDateTime(kDay, QTime(6, 0, 0)));
        QTRY_VERIFY_WITH_TIMEOUT(!isRed(clock->shownBitmap().pixel(78, 68)), 3000);
        at.set(QDateTime(kDay, QTime(3, 0, 0)));
        QTRY_VERIFY_WITH_TIMEOUT(isRed(clock->shownBitmap().pixel(78, 68)), 3000);
        // A repaint while running keeps the hands of the last tick.
        QVERIFY(isRed(clock->grab().toImage().pixel(78, 68)));

        clock->stopTicking();
        QVERIFY(!isRed(clock->grab().toImage().pixel(78, 68)));
    }

    // A tick repaints only where the hands were and now are, from the cached
    // face; what it leaves is what a whole new drawing gives.
    void aTickRepaintsOnlyTheHands()
    {
        const QList<QTime> ticks{QTime(3, 0, 1), QTime(3, 0, 2), QTime(3, 1, 0), QTime(9, 45, 30)};
        QList<QImage> whole; // each tick drawn on a new clock
        for (const QTime& t : ticks) {
            auto fresh = makeClock(true);
            whole << tickAt(*fresh, t);
        }
        auto clock = makeClock(true);
        TimeSource::Fixed at(QDateTime(kDay, QTime(3, 0, 0)));
        clock->show();
        QVERIFY(QTest::qWaitForWindowExposed(clock.get()));
        clock->startTicking();
        QCoreApplication::processEvents();
        struct PaintSpy : QObject
        {
            QRegion painted;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Paint)
                    painted += static_cast<QPaintEvent*>(e)->region();
                return false;
            }
        } spy;
        clock->installEventFilter(&spy);
        for (int i = 0; i < ticks.size(); ++i) {
            spy.painted = QRegion();
            at.set(QDateTime(kDay, ticks[i]));
            clock->drawHands();
            QTRY_VERIFY(!spy.painted.isEmpty());
            if (i < 3) { // a second or a minute on: a small part of the clock
                const QRect box = spy.painted.boundingRect();
                QVERIFY2(box.width() * box.height() < 137 * 137 / 2, qPrintable(ticks[i].toString()));
            }
            QCOMPARE(clock->workBitmap(), whole[i]);
        }
    }

    void backgroundPictureScaledOnce_data()
    {
        QTest::addColumn<bool>("antiAliased");
        QTest::addColumn<bool>("expectGreys");
        QTest::newRow("anti-aliased: smooth") << true << true;
        QTest::newRow("plain: rows and columns repeated") << false << false;
    }
    void backgroundPictureScaledOnce()
    {
        QFETCH(bool, antiAliased);
        QFETCH(bool, expectGreys);
        auto clock = makeClock(antiAliased);
        // Two pixels, black and white, stretched over the clock.
        QImage picture(2, 1, QImage::Format_RGB32);
        picture.setPixel(0, 0, qRgb(0, 0, 0));
        picture.setPixel(1, 0, qRgb(255, 255, 255));
        clock->setPicture(picture);
        QVERIFY(clock->pictureAssigned());
        const QImage background = clock->backgroundBitmap();
        QCOMPARE(background.size(), QSize(137, 137));
        QVERIFY(!background.hasAlphaChannel());
        const int greys = countPixels(background, QRect(0, 68, 137, 1),
                                      [](QRgb p) { return qRed(p) > 10 && qRed(p) < 245; });
        QCOMPARE(greys > 0, expectGreys);

        const qint64 key = background.cacheKey();
        clock->stopTicking();
        clock->startTicking();
        clock->stopTicking();
        QCOMPARE(clock->backgroundBitmap().cacheKey(), key);
        // The face is the picture with the marks on it, fully opaque.
        const QImage& face = clock->faceBitmap();
        QCOMPARE(face.pixel(10, 30), qRgb(0, 0, 0));
        QCOMPARE(face.pixel(126, 30), qRgb(255, 255, 255));
        QVERIFY(isYellow(face.pixel(127, 68)));
        QCOMPARE(countPixels(face, face.rect(), [](QRgb p) { return qAlpha(p) != 255; }), 0);
    }

    // Without a picture the face is transparent around the marks, so what the
    // parent paints beneath the clock shows through.
    void faceWithoutPictureShowsWhatIsBeneath()
    {
        QWidget parent;
        parent.resize(137, 137);
        parent.setAutoFillBackground(true);
        QPalette palette = parent.palette();
        palette.setColor(QPalette::Window, QColor(10, 20, 200));
        parent.setPalette(palette);
        AnalogClock* clock = new AnalogClock(&parent);
        clock->resize(137, 137);
        clock->setAntialiased(true);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        const QImage shot = parent.grab().toImage();
        QCOMPARE(shot.pixel(40, 40), qRgb(10, 20, 200));
        QVERIFY(isYellow(shot.pixel(127, 68)));
    }
};

QTEST_MAIN(TestAnalogClock)
#include "test_analog_clock.moc"
