/*
 * Qt Test cases for LunarDateDialog: its fixed window look, the date edit set to the current
 * TimeSource day each time it is shown, the result label cleared on show, centring on the screen's
 * available area, and the query button or showLunarDate filling the result label.
 * TimeSource::Fixed pins the clock so show() picks a known day. at.set moves that day between a
 * hide and the next show.
 */
#include "LunarDateDialog.h"
#include "TimeSource.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

class LunarDateDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void looksAsTheQueryWindow()
    {
        LunarDateDialog f;
        QCOMPARE(f.objectName(), QStringLiteral("f_yl"));
        QCOMPARE(f.windowTitle(), QStringLiteral("阴历查询"));
        QCOMPARE(f.size(), QSize(245, 116));
        QCOMPARE(f.promptLabel()->text(), QStringLiteral("欲查询日期"));
        QCOMPARE(f.queryButton()->text(), QStringLiteral("对应阴历"));
        QVERIFY(f.isWindow());
    }

    void showsTodayAndAnEmptyResult()
    {
        TimeSource::Fixed at(QDateTime(QDate(2023, 3, 22), QTime(9, 0)));
        LunarDateDialog f;
        // Stale text set before show() proves that showing clears the result label.
        f.resultLabel()->setText(QStringLiteral("old"));
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(f.dateEdit()->date(), QDate(2023, 3, 22));
        QVERIFY(f.resultLabel()->text().isEmpty());
        const QRect screen = f.screen()->availableGeometry();
        // A tolerance of one pixel allows for rounding when the frame's centre falls between
        // pixels.
        QVERIFY(std::abs(f.frameGeometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(std::abs(f.frameGeometry().center().y() - screen.center().y()) <= 1);

        QTest::mouseClick(f.queryButton(), Qt::LeftButton);
        QCOMPARE(f.resultLabel()->text(), QStringLiteral("2023年闰二初一"));

        // Shown again the next day: today again, the result emptied.
        f.hide();
        // The dialog must read the clock again on each show, not only at construction, so moving
        // the fixed time between hide and show has to change the date edit.
        at.set(QDateTime(QDate(2023, 3, 23), QTime(9, 0)));
        f.show();
        QCOMPARE(f.dateEdit()->date(), QDate(2023, 3, 23));
        QVERIFY(f.resultLabel()->text().isEmpty());
    }

    // Dates beyond both ends of the conversion table expect an empty text, not an error or the
    // previous text.
    void answersForThePickedDay_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("new year 2024") << QDate(2024, 2, 10) << QStringLiteral("2024年正月初一");
        QTest::newRow("端午 2013") << QDate(2013, 6, 12) << QStringLiteral("2013年五月初五");
        QTest::newRow("before the table") << QDate(1900, 12, 31) << QString();
        QTest::newRow("after the table") << QDate(2051, 1, 1) << QString();
    }
    void answersForThePickedDay()
    {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        LunarDateDialog f;
        f.show();
        f.dateEdit()->setDate(date);
        f.resultLabel()->setText(QStringLiteral("old"));
        // showLunarDate is called directly after a stale text is set. This way the out-of-table
        // rows prove that the label is overwritten with an empty string rather than left as it
        // was.
        f.showLunarDate();
        QCOMPARE(f.resultLabel()->text(), text);
    }
};

QTEST_MAIN(LunarDateDialogTest)
#include "test_lunar_date_dialog.moc"
