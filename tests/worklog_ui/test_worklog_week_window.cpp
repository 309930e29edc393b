// The week window and the editor's day tools, driven through the real
// widgets over a first-run database.
#include "DataModule.h"
#include "ModalRunner.h"
#include "ProjectItemGrid.h"
#include "ProjectRenameDialog.h"
#include "RecordSet.h"
#include "RichEdit.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "TimeSource.h"
#include "WorkLogDayTools.h"
#include "WorkLogDays.h"
#include "WorkLogWeekModel.h"
#include "WorkLogWeekWindow.h"
#include "WorkLogWindow.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {
// Thursday 6 March 2014: yesterday is Wednesday 5 March.
const QDateTime Now(QDate(2014, 3, 6), QTime(9, 0));

// Fixture shared by the tests; the members are constructed before the constructor body runs, so
// the clock is already fixed when the days are laid out.
struct WorkLog
{
    TestDatabase t;
    ScriptedDialogs dialogs;
    TimeSource::Fixed clock{Now};

    WorkLog()
    {
        // Tuesday gets 20 + 4.5 = 24.5 hours of items, more than a day holds, and Wednesday gets
        // 2.5 + 1; Monday gets text but no items.
        WorkLogDays(t.db()).precreate(Now.date(), 10);
        t.db().exec(QStringLiteral("insert into gzrz_xm (rq, xmmc, gzl, gznr) values"
                                   " ('2014-03-04', 'A', 20, 'x'), ('2014-03-04', 'B', 4.5, 'y'),"
                                   " ('2014-03-05', 'A', 2.5, '设计'), ('2014-03-05', 'B', 1, '测试')"));
        t.db().exec(QStringLiteral("update gzrz set bz_text='写了' where rq='2014-03-03'"));
    }
    qint64 count(const QString& sql) { return t.db().scalar(sql).toLongLong(); }
};

// Display text of one cell; an invalid index gives an empty string.
QString cell(QTableView* view, int row, int column)
{
    return view->model()->index(row, column).data().toString();
}

// Finds a row by its vertical header caption so the tests do not depend on row order; -1 when no
// row has that caption.
int rowOf(QTableView* view, const QString& caption)
{
    for (int r = 0; r < view->model()->rowCount(); ++r)
        if (view->model()->headerData(r, Qt::Vertical).toString() == caption)
            return r;
    return -1;
}
} // namespace

class TestWorkLogWeekWindow : public QObject
{
    Q_OBJECT

private slots:
    void showsTheWeekWithItsMarksAndMoves()
    {
        WorkLog f;
        WorkLogWeekWindow w(f.t.db());
        QVERIFY(w.showWeekOf(QDate(2014, 3, 6)));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTableView* view = w.table();
        // Monday to Sunday, then the week's total as column 7.
        QCOMPARE(view->model()->columnCount(), 8);
        QCOMPARE(view->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("星期一\n2014-03-03"));
        const int marks = rowOf(view, QStringLiteral("标记"));
        const int total = rowOf(view, QStringLiteral("工时合计"));
        // Both rows must exist and lie below row 0.
        QVERIFY(marks > 0 && total > 0);
        // Tuesday, column 1, totals 20 + 4.5 = 24.5; column 7 adds Wednesday's 2.5 + 1 for 28.
        QCOMPARE(cell(view, total, 1), QStringLiteral("24.5"));
        QCOMPARE(cell(view, total, 7), QStringLiteral("28"));
        // Tuesday is over 24 hours, Thursday (today) has nothing written:
        // said in words and in colour; Friday is still to come.
        QCOMPARE(cell(view, marks, 1), QStringLiteral("超过24小时"));
        QCOMPARE(cell(view, marks, 3), QStringLiteral("未填写"));
        QCOMPARE(cell(view, marks, 4), QString());
        // Row 0 carries each day's colour: over-full for Tuesday, nothing written for Thursday,
        // and none for Monday, which has text.
        QCOMPARE(view->model()->index(0, 1).data(Qt::BackgroundRole).value<QBrush>().color(),
                 WorkLogWeekModel::overFullDayColour());
        QCOMPARE(view->model()->index(0, 3).data(Qt::BackgroundRole).value<QBrush>().color(),
                 WorkLogWeekModel::nothingWrittenColour());
        QVERIFY(!view->model()->index(0, 0).data(Qt::BackgroundRole).isValid());
        QCOMPARE(cell(view, rowOf(view, QStringLiteral("大类")), 0), QStringLiteral("工作"));
        QVERIFY2(w.summaryText().contains(QStringLiteral("2014-03-03 至 2014-03-09  合计 28 小时")),
                 qPrintable(w.summaryText()));
        QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);

        // Back a week: across the month's end into February.
        QTest::mouseClick(w.previousButton(), Qt::LeftButton);
        // Previous goes back seven days, so the Sunday in that week's header is the day before
        // this week's Monday.
        QCOMPARE(w.monday(), QDate(2014, 2, 24));
        QCOMPARE(view->model()->headerData(6, Qt::Horizontal).toString(),
                 QStringLiteral("星期日\n2014-03-02"));
        // Two steps forward reach the week after this one, whose days all lie after today.
        QTest::mouseClick(w.nextButton(), Qt::LeftButton);
        QTest::mouseClick(w.nextButton(), Qt::LeftButton);
        QCOMPARE(w.monday(), QDate(2014, 3, 10));
        QCOMPARE(cell(view, rowOf(view, QStringLiteral("标记")), 0), QString()); // the future is not marked
        QTest::mouseClick(w.thisWeekButton(), Qt::LeftButton);
        QCOMPARE(w.monday(), QDate(2014, 3, 3));
    }

    void editorOpensTheWeekOfTheShownDay()
    {
        WorkLog f;
        auto w = std::make_unique<WorkLogWindow>();
        w->show();
        w->buildTree();
        QCOMPARE(w->currentDay(), QStringLiteral("2014-03-05"));
        QDate shownMonday;
        // The runner receives each dialog the click opens modally; it records the week window's
        // Monday and rejects at once, so the click returns.
        ModalRunner::Scoped runner([&](QDialog& d) {
            auto* week = qobject_cast<WorkLogWeekWindow*>(&d);
            if (week)
                shownMonday = week->monday();
            return int(QDialog::Rejected);
        });
        QTest::mouseClick(w->dayTools()->weekButton(), Qt::LeftButton);
        // The editor shows yesterday, Wednesday, so the week that opens starts on the Monday two
        // days earlier.
        QCOMPARE(shownMonday, QDate(2014, 3, 3));
    }

    void copiesYesterdaysItemsIntoTheShownDayOnce()
    {
        WorkLog f;
        auto w = std::make_unique<WorkLogWindow>();
        w->show();
        w->buildTree();
        QCOMPARE(w->currentDay(), QStringLiteral("2014-03-05"));
        // Tuesday's two items are added to Wednesday's own two, 2 + 2 = 4, and the grid reloads
        // them.
        QTest::mouseClick(w->dayTools()->copyYesterdayButton(), Qt::LeftButton);
        QCOMPARE(f.count("select count(*) from gzrz_xm where rq='2014-03-05'"), 4);
        QCOMPARE(w->items()->records()->rowCountOfSet(), 4);
        QVERIFY2(f.dialogs.messageTexts().last().contains(QStringLiteral("复制 2 条项目")),
                 qPrintable(f.dialogs.messageTexts().join('|')));
        // The same items again are skipped, not doubled.
        QTest::mouseClick(w->dayTools()->copyYesterdayButton(), Qt::LeftButton);
        // The second copy finds both items already present and adds nothing.
        QCOMPARE(f.count("select count(*) from gzrz_xm where rq='2014-03-05'"), 4);
        QVERIFY(f.dialogs.messageTexts().last().contains(QStringLiteral("2 条已存在")));
    }

    void copyAsksAboutUnsavedTextAndTakesAnotherDay()
    {
        WorkLog f;
        auto w = std::make_unique<WorkLogWindow>();
        w->show();
        w->buildTree();
        w->editor()->setPlainText(QStringLiteral("还没存盘的字"));
        QVERIFY(w->isModified());
        // "取消" to "是否保存修改?": nothing is copied, the text stays.
        f.dialogs.setNextAnswer(Dialogs::Cancel);
        // The answer to the date prompt is queued before the click, and the text the prompt
        // offered is read from initialInputs afterwards.
        f.dialogs.setNextInput(QStringLiteral("2014-03-04"));
        QTest::mouseClick(w->dayTools()->copyOtherDayButton(), Qt::LeftButton);
        QCOMPARE(f.dialogs.initialInputs().value(0), QStringLiteral("2014-03-04")); // the last day with items
        // Cancel leaves Wednesday with only its own two items.
        QCOMPARE(f.count("select count(*) from gzrz_xm where rq='2014-03-05'"), 2);
        QCOMPARE(w->editor()->toPlainText(), QStringLiteral("还没存盘的字"));
        // "是": the text is saved first, then the items arrive.
        f.dialogs.setNextAnswer(Dialogs::Yes);
        f.dialogs.setNextInput(QStringLiteral("2014-03-04"));
        QTest::mouseClick(w->dayTools()->copyOtherDayButton(), Qt::LeftButton);
        // Yes saves the text, then Tuesday's two items are copied, giving four.
        QCOMPARE(f.count("select count(*) from gzrz_xm where rq='2014-03-05'"), 4);
        // A day that is no date is refused.
        f.dialogs.setNextInput(QStringLiteral("2014-02-30"));
        QTest::mouseClick(w->dayTools()->copyOtherDayButton(), Qt::LeftButton);
        QVERIFY(f.dialogs.messageTexts().last().contains(QStringLiteral("yyyy-MM-dd")));
    }

    void renamesAProjectWithAPreview()
    {
        WorkLog f;
        auto w = std::make_unique<WorkLogWindow>();
        w->show();
        w->buildTree();
        bool previewed = false;
        // Everything happens while the rename dialog is open modally: the old name is picked, the
        // new one typed key by key, the preview read, and the rename button clicked with Ok queued
        // for its confirmation.
        ModalRunner::Scoped runner([&](QDialog& d) {
            auto* dialog = qobject_cast<ProjectRenameDialog*>(&d);
            if (!dialog)
                return int(QDialog::Rejected);
            dialog->oldNameBox()->setCurrentText(QStringLiteral("A"));
            // The new name holds a quote and LIKE wildcards and must be stored exactly; A has one
            // item on each of two days.
            QTest::keyClicks(dialog->newNameEdit(), QStringLiteral("O'Neil %_"));
            previewed = dialog->previewLabel()->text() == QStringLiteral("将修改 2 天的 2 条项目");
            f.dialogs.setNextAnswer(Dialogs::Ok);
            QTest::mouseClick(dialog->renameButton(), Qt::LeftButton);
            // The dialog's own result becomes the modal result.
            return d.result();
        });
        QTest::mouseClick(w->dayTools()->renameButton(), Qt::LeftButton);
        QVERIFY(previewed);
        // O''Neil is the SQL spelling of the quote; both former A items carry the new name.
        QCOMPARE(f.count("select count(*) from gzrz_xm where xmmc='O''Neil %_'"), 2);
        QCOMPARE(f.count("select count(*) from gzrz_xm where xmmc='A'"), 0);
        QVERIFY(w->items()->projectNames().contains(QStringLiteral("O'Neil %_")));
    }
};

QTEST_MAIN(TestWorkLogWeekWindow)
#include "test_worklog_week_window.moc"
