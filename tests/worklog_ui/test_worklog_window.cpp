/*
 * Drives the work-log editor window end to end over a test database whose days lie before a fixed
 * clock's today. It covers the date tree, the rich-text editor, the category boxes, the item grid,
 * search, printing and the saved layout. The WorkLog fixture owns the database, the scripted
 * dialogs and the clock, and opens the window with show and then buildTree. Helpers type into the
 * editor through key events and pick category entries as a user would. The tests queue answers
 * with setNextAnswer before the action that asks, then check both the window and the gzrz and
 * gzrz_xm rows.
 */
#include "CategoryBox.h"
#include "DataGrid.h"
#include "EditorRecovery.h"
#include "IniFile.h"
#include "ModalRunner.h"
#include "ProjectItemGrid.h"
#include "RecordSet.h"
#include "ReportCommand.h"
#include "ReportDesigner.h"
#include "ReportExport.h"
#include "ReportPreview.h"
#include "Reports.h"
#include "RichEdit.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "TimeSource.h"
#include "Typing.h"
#include "WindowState.h"
#include "WorkLogDays.h"
#include "WorkLogSearchPanel.h"
#include "WorkLogTree.h"
#include "WorkLogWindow.h"
#include "ZipEntry.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTextCursor>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {
// Wednesday 6 March 2014: yesterday is Tuesday 5 March.
const QDateTime Now(QDate(2014, 3, 6), QTime(9, 0));

// Fixture with ten days by default; one test passes 70.
struct WorkLog
{
    TestDatabase t;
    ScriptedDialogs dialogs;
    TimeSource::Fixed clock{Now};

    WorkLog(int days = 10) { WorkLogDays(t.db()).precreate(Now.date(), days); }

    // Runs a query with bound parameters and returns its single value.
    QVariant value(const QString& sql, const QVariantList& params = {}) { return t.db().scalar(sql, params); }
    // The day's plain text from bz_text.
    QString dayText(const QString& day)
    {
        return value(QStringLiteral("select bz_text from gzrz where rq=?"), {day}).toString();
    }
    // Returned as a unique_ptr so that a test can destroy the window and open a fresh one over the
    // same database.
    std::unique_ptr<WorkLogWindow> open()
    {
        // Showing prepares the window; the tree is built right after.
        auto w = std::make_unique<WorkLogWindow>();
        w->show();
        w->buildTree();
        return w;
    }
    // Appends an item and fills project, hours and work without posting, so tests can post it or
    // see it refused; a failed QVERIFY returns from this helper only.
    void addItem(WorkLogWindow& w, const QString& project, const QVariant& hours, const QString& work)
    {
        RecordSet* items = w.items()->records();
        QVERIFY(items->append());
        items->setValue(QStringLiteral("xmmc"), project);
        items->setValue(QStringLiteral("gzl"), hours);
        items->setValue(QStringLiteral("gznr"), work);
    }
    bool post(WorkLogWindow& w) { return w.items()->grid()->runNavigator(NavigatorButton::Post); }
    // lb and lb2 joined with |; in SQL a null in either column makes the whole result null, which
    // reads as empty.
    QString storedCategories(const QString& day)
    {
        return value(QStringLiteral("select lb || '|' || lb2 from gzrz where rq=?"), {day}).toString();
    }
};

// Types into the editor as the user does.
void type(WorkLogWindow& w, const QString& text)
{
    // The cursor is moved to the end so the typed text is appended.
    w.editor()->setFocus();
    w.editor()->moveCursor(QTextCursor::End);
    for (const QChar c : text) {
        // Key events carry the character, as an input method delivers it.
        QTest::sendKeyEvent(QTest::Press, w.editor()->viewport(), Qt::Key_unknown, QString(c),
                            Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w.editor()->viewport(), Qt::Key_unknown, QString(c),
                            Qt::NoModifier);
    }
}

// Chooses an entry of a category box as the user does from its list.
void choose(CategoryBox* box, const QString& name)
{
    // A name missing from the list fails the check; activated is emitted by hand because
    // QComboBox::setCurrentIndex does not emit it.
    const int index = box->findText(name);
    QVERIFY(index >= 0);
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// A small solid image, inserted to put an embedded object into the rich text.
QImage redSquare()
{
    QImage image(6, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image;
}

} // namespace

class TestWorkLogWindow : public QObject
{
    Q_OBJECT

private slots:
    void opensOnYesterdayWithItsCategories()
    {
        WorkLog f;
        f.t.db().exec(QStringLiteral("update gzrz set bz='休息' where rq='2014-03-05'"));
        auto w = f.open();
        QCOMPARE(w->windowTitle(), QStringLiteral("工作日志管理"));
        // A day node's key is its date, and the fixed clock makes yesterday the selected node.
        QCOMPARE(WorkLogTree::keyOf(w->tree()->currentItem()), QStringLiteral("2014-03-05"));
        QCOMPARE(w->currentDay(), QStringLiteral("2014-03-05"));
        QCOMPARE(w->statusText(), QStringLiteral("2014-03-05 星期三 日志类别:工作--正常上班"));
        // bz holds plain text here, which the editor still shows as is.
        QCOMPARE(w->editor()->toPlainText(), QStringLiteral("休息"));
        QCOMPARE(w->majorBox()->currentText(), QStringLiteral("工作"));
        QCOMPARE(w->minorBox()->currentText(), QStringLiteral("正常上班"));
        QVERIFY(!w->isModified());
        // Moving on without a change asks nothing and stores nothing.
        w->tree()->setCurrentItem(w->tree()->currentItem()->parent());
        QVERIFY(f.dialogs.messages().empty());
        QCOMPARE(f.value(QStringLiteral("select bz from gzrz where rq='2014-03-05'")).toString(),
                 QStringLiteral("休息"));
    }

    void aDamagedDayIsShownAndLeftAlone()
    {
        WorkLog f;
        // bz holds RTF that breaks off inside a group; the editor shows what it can read, and
        // since nothing was changed, leaving and closing must not rewrite these bytes.
        const QByteArray damaged("{\\rtf1\\ansi {\\b half a day\\'d6");
        f.t.db().exec(QStringLiteral("update gzrz set bz=? where rq='2014-03-05'"), {damaged});
        auto w = f.open();
        QVERIFY(w->editor()->toPlainText().contains(QStringLiteral("half a day")));
        QVERIFY(!w->isModified());
        w->tree()->setCurrentItem(w->tree()->currentItem()->parent());
        QVERIFY(w->close());
        QVERIFY(f.dialogs.messages().empty());
        QCOMPARE(f.value(QStringLiteral("select bz from gzrz where rq='2014-03-05'")).toByteArray(), damaged);
    }

    void yesterdayWithoutANodeStopsAtTheDeepestFound_data()
    {
        // Deleting the rows of yesterday, of its month or of its year removes that node, and
        // selection stops at the nearest ancestor left: the month, the year, or nothing, whose key
        // is empty.
        QTest::addColumn<QString>("deleteWhere");
        QTest::addColumn<QString>("selected");
        QTest::newRow("day missing") << "rq='2014-03-05'"
                                     << "2014-03";
        QTest::newRow("month missing") << "yf='03'"
                                       << "2014";
        QTest::newRow("year missing") << "nd='2014'"
                                      << "";
    }
    void yesterdayWithoutANodeStopsAtTheDeepestFound()
    {
        QFETCH(QString, deleteWhere);
        QFETCH(QString, selected);
        WorkLog f(70);
        f.t.db().exec(QStringLiteral("delete from gzrz where ") + deleteWhere);
        auto w = f.open();
        QCOMPARE(WorkLogTree::keyOf(w->tree()->currentItem()), selected);
        // No day node is selected in any of the three cases, so there is no current day.
        QVERIFY(w->currentDay().isEmpty());
    }

    void noMajorCategoryLeavesTheTreeEmpty()
    {
        WorkLog f;
        f.t.db().exec(QStringLiteral("delete from gzrzlb"));
        auto w = std::make_unique<WorkLogWindow>();
        w->show();
        // There is no buildTree call; the wait gives queued events a turn after show, and the tree
        // must still be empty with no message.
        QTest::qWait(20);
        QCOMPARE(w->tree()->topLevelItemCount(), 0);
        QVERIFY(f.dialogs.messages().empty());
    }

    void saveStoresTextCategoriesAndClearsTheSentFlag()
    {
        WorkLog f;
        auto w = f.open();
        w->editor()->setPlainText(QStringLiteral("写代码\n开会"));
        QVERIFY(w->isModified());
        // saveDay stores plain text in bz_text, RTF in bz, and 0 in tb, and clears the modified
        // flag.
        QVERIFY(w->saveDay());
        QVERIFY(!w->isModified());
        QCOMPARE(f.dayText(QStringLiteral("2014-03-05")), QStringLiteral("写代码\n开会"));
        QVERIFY(f.value(QStringLiteral("select bz from gzrz where rq='2014-03-05'"))
                    .toString()
                    .startsWith("{\\rtf"));
        QCOMPARE(f.value(QStringLiteral("select tb from gzrz where rq='2014-03-05'")).toInt(), 0);

        // Boxes without text store empty categories.
        w->majorBox()->setCurrentIndex(-1);
        w->minorBox()->setCurrentIndex(-1);
        QVERIFY(w->saveDay());
        QCOMPARE(
            f.value(QStringLiteral("select lb || '|' || lb2 from gzrz where rq='2014-03-05'")).toString(),
            QStringLiteral("|"));
        // A reopened window shows what was saved.
        w.reset();
        QCOMPARE(f.open()->editor()->toPlainText(), QStringLiteral("写代码\n开会"));
    }

    void unsavedTextIsAskedAboutBeforeItIsReplaced()
    {
        WorkLog f;
        auto w = f.open();
        QTreeWidgetItem* day = w->tree()->currentItem();
        // other is the month's first day node.
        QTreeWidgetItem* other = day->parent()->child(0);
        w->editor()->setPlainText(QStringLiteral("草稿"));

        // Each Cancel undoes its move: the tree goes back to the day, the left tabs back to 0,
        // close is refused, and the draft stays.
        f.dialogs.setNextAnswer(Dialogs::Cancel);
        w->tree()->setCurrentItem(other);
        QCOMPARE(w->tree()->currentItem(), day);
        QCOMPARE(w->editor()->toPlainText(), QStringLiteral("草稿"));
        f.dialogs.setNextAnswer(Dialogs::Cancel);
        w->leftTabs()->setCurrentIndex(1);
        QCOMPARE(w->leftTabs()->currentIndex(), 0);
        f.dialogs.setNextAnswer(Dialogs::Cancel);
        QVERIFY(!w->close());

        // No lets the move happen and drops the draft without storing anything.
        f.dialogs.setNextAnswer(Dialogs::No);
        w->tree()->setCurrentItem(other);
        QCOMPARE(w->tree()->currentItem(), other);
        QVERIFY(f.dayText(QStringLiteral("2014-03-05")).isEmpty());

        w->tree()->setCurrentItem(day);
        w->editor()->setPlainText(QStringLiteral("定稿"));
        f.dialogs.setNextAnswer(Dialogs::Yes);
        QVERIFY(w->close());
        QCOMPARE(f.dayText(QStringLiteral("2014-03-05")), QStringLiteral("定稿"));
        // Five questions in all: three answered Cancel, one No and one Yes.
        QCOMPARE(f.dialogs.messageTexts().size(), 5);
        QCOMPARE(f.dialogs.messageTexts().front(), QStringLiteral("是否保存修改?"));
    }

    void itemsRebuildAndSaveTheirDay()
    {
        WorkLog f;
        auto w = f.open();
        // Padding is trimmed in the rebuilt text; each line is project, hours, a space and work,
        // so ' A ', 2.5, ' x ' gives A2.5 x.
        f.addItem(*w, QStringLiteral(" A "), 2.5, QStringLiteral(" x "));
        QVERIFY(f.post(*w));
        f.addItem(*w, QStringLiteral("B"), 3, QStringLiteral("y"));
        QVERIFY(f.post(*w));
        // Each post rebuilds the day's text from its items, saves it and shows it, leaving the
        // editor unmodified.
        QCOMPARE(f.dayText(QStringLiteral("2014-03-05")), QStringLiteral("A2.5 x\nB3 y"));
        QCOMPARE(w->editor()->toPlainText(), QStringLiteral("A2.5 x\nB3 y"));
        QVERIFY(!w->isModified());
        // Footer column 0 counts the items and column 2 sums the hours, 2.5 + 3 = 5.5.
        QCOMPARE(w->items()->grid()->footerText(0), QStringLiteral("共2条"));
        QCOMPARE(w->items()->grid()->footerText(2), QStringLiteral("5.5"));

        // Deleting the last item empties and saves the day.
        f.dialogs.setNextAnswer(Dialogs::Ok);
        QVERIFY(w->items()->grid()->runNavigator(NavigatorButton::Delete));
        f.dialogs.setNextAnswer(Dialogs::Ok);
        QVERIFY(w->items()->grid()->runNavigator(NavigatorButton::Delete));
        QCOMPARE(f.dayText(QStringLiteral("2014-03-05")), QString());
        QCOMPARE(w->editor()->toPlainText(), QString());
    }

    void anItemWithoutAmountIsRefusedAndStaysInEditMode_data()
    {
        // Missing or non-numeric hours get one message, and numbers outside 0.1 to 24 get another.
        QTest::addColumn<QVariant>("hours");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QVariant() << "请输入工作量!";
        QTest::newRow("text") << QVariant(QStringLiteral("abc")) << "请输入工作量!";
        QTest::newRow("zero") << QVariant(0.0) << "工作量应在0.1到24之间!";
        QTest::newRow("25") << QVariant(25.0) << "工作量应在0.1到24之间!";
    }
    void anItemWithoutAmountIsRefusedAndStaysInEditMode()
    {
        QFETCH(QVariant, hours);
        QFETCH(QString, message);
        WorkLog f;
        auto w = f.open();
        f.addItem(*w, QStringLiteral("A"), hours, QStringLiteral("x"));
        // A refused post keeps the row inserting and writes no item.
        QVERIFY(!f.post(*w));
        QCOMPARE(f.dialogs.messageTexts(), QStringList{message});
        QCOMPARE(w->items()->records()->state(), RecordSet::State::Inserting);
        QCOMPARE(f.value(QStringLiteral("select count(*) from gzrz_xm")).toInt(), 0);
    }

    // A new item dropped with ✕ while its cell is still being typed is not
    // saved, and the day is neither rebuilt nor refused ("请输入工作量!").
    void aCancelledNewItemIsNotSaved()
    {
        WorkLog f;
        // The day starts with one item and the text its rebuild would give, so any rebuild or
        // refusal after the cancel would show.
        f.t.db().exec(
            QStringLiteral("insert into gzrz_xm (rq, xmmc, gzl, gznr) values ('2014-03-05', 'A', 1, 'x')"));
        f.t.db().exec(QStringLiteral("update gzrz set bz='A1 x', bz_text='A1 x' where rq='2014-03-05'"));
        auto w = f.open();
        // Page 1 of cxPageControl1 holds the item grid, and the window must be active for the key
        // clicks.
        w->findChild<QTabWidget*>(QStringLiteral("cxPageControl1"))->setCurrentIndex(1);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        DataGrid* grid = w->items()->grid();
        const QString before = f.dayText(QStringLiteral("2014-03-05"));

        QTest::mouseClick(grid->navigatorButton(NavigatorButton::Append), Qt::LeftButton);
        QCOMPARE(w->items()->records()->state(), RecordSet::State::Inserting);
        QTableView* view = grid->view();
        // Column 1 is the project cell; A opens its editor and bc goes into it, so the cell is
        // still uncommitted when Cancel is clicked.
        view->setCurrentIndex(w->items()->records()->index(w->items()->records()->currentRow(), 1));
        view->setFocus();
        QTest::keyClick(view, Qt::Key_A);
        typeText(QApplication::focusWidget(), QStringLiteral("bc"));
        QTest::mouseClick(grid->navigatorButton(NavigatorButton::Cancel), Qt::LeftButton);

        QCOMPARE(w->items()->records()->state(), RecordSet::State::Browse);
        QCOMPARE(w->items()->records()->rowCountOfSet(), 1);
        QCOMPARE(f.value(QStringLiteral("select count(*) from gzrz_xm")).toInt(), 1);
        QCOMPARE(f.dayText(QStringLiteral("2014-03-05")), before);
        QCOMPARE(f.dialogs.messageTexts(), QStringList());
    }

    void itemsOfAMonthAreListedButNotAddedAndEditsKeepTheEditor()
    {
        WorkLog f;
        auto w = f.open();
        f.addItem(*w, QStringLiteral("A"), 1, QStringLiteral("x"));
        QVERIFY(f.post(*w));
        // A month node lists the month's items, here the one just posted, but Append is refused
        // because there is no day to file the item under.
        QTreeWidgetItem* month = w->tree()->currentItem()->parent();
        w->tree()->setCurrentItem(month);
        QCOMPARE(w->items()->records()->rowCountOfSet(), 1);
        QVERIFY(!w->items()->grid()->runNavigator(NavigatorButton::Append));

        // Text typed under a month belongs to no day; changing the item's hours rebuilds its own
        // day's text to A4 x while the editor keeps what was typed.
        w->editor()->setPlainText(QStringLiteral("月份下的笔记"));
        w->items()->records()->setValue(QStringLiteral("gzl"), 4);
        QVERIFY(f.post(*w));
        QCOMPARE(f.dayText(QStringLiteral("2014-03-05")), QStringLiteral("A4 x"));
        QCOMPARE(w->editor()->toPlainText(), QStringLiteral("月份下的笔记"));
        // The day keeps its categories.
        QCOMPARE(f.value(QStringLiteral("select lb2 from gzrz where rq='2014-03-05'")).toString(),
                 WorkLogDays(f.t.db()).minorCategoryCode(QStringLiteral("正常上班")));
    }

    void aFailedRebuildLeavesItemAndDayAlone()
    {
        WorkLog f;
        auto w = f.open();
        f.addItem(*w, QStringLiteral("A"), 1, QStringLiteral("x"));
        QVERIFY(f.post(*w));
        // The trigger makes every update of gzrz abort with 'locked', so the day rebuild that
        // follows a delete fails.
        f.t.db().exec(QStringLiteral(
            "create trigger refuse before update on gzrz begin select raise(abort, 'locked'); end"));
        f.dialogs.setNextAnswer(Dialogs::Ok);
        // The delete is undone as a whole: the item stays in the table and the grid, the day text
        // is unchanged, and the error text is shown.
        QVERIFY(!w->items()->grid()->runNavigator(NavigatorButton::Delete));
        QCOMPARE(f.value(QStringLiteral("select count(*) from gzrz_xm")).toInt(), 1);
        QCOMPARE(f.dayText(QStringLiteral("2014-03-05")), QStringLiteral("A1 x"));
        QCOMPARE(w->items()->records()->rowCountOfSet(), 1);
        QVERIFY(f.dialogs.messageTexts().last().contains(QStringLiteral("locked")));
    }

    void searchFindsDaysAndShowsThemAsTheTreeDoes()
    {
        WorkLog f;
        // Monday's text holds a percent sign and Tuesday's an underscore, so that literal matching
        // of the keyword can be checked.
        f.t.db().exec(
            QStringLiteral("update gzrz set bz_text='50% 写代码', bz='50% 写代码' where rq='2014-03-03'"));
        f.t.db().exec(
            QStringLiteral("update gzrz set bz_text='写代码_2', bz='写代码_2' where rq='2014-03-04'"));
        // A systemconfig row with a server makes days with text wait for the team server.
        f.t.db().exec(QStringLiteral("insert into systemconfig (flag, ip) values ('me', 'db.example.org')"));
        auto w = f.open();
        WorkLogSearchPanel* search = w->search();
        // The range starts seven days before today and ends today, and printing is off until
        // something is found.
        QCOMPARE(search->fromDate()->date(), QDate(2014, 2, 27));
        QCOMPARE(search->toDate()->date(), QDate(2014, 3, 6));
        QVERIFY(!search->printButton()->isEnabled());
        w->leftTabs()->setCurrentIndex(1);

        // The box itself is trimmed; both days containing 写代码 are found and the first of them,
        // Monday, is shown.
        search->keywordEdit()->setText(QStringLiteral("  写代码 "));
        QVERIFY(w->runSearch());
        QCOMPARE(search->keywordEdit()->text(), QStringLiteral("写代码"));
        QCOMPARE(search->records()->rowCountOfSet(), 2);
        QCOMPARE(search->grid()->footerText(0), QStringLiteral("共2条"));
        QVERIFY(search->printButton()->isEnabled());
        QCOMPARE(w->currentDay(), QStringLiteral("2014-03-03"));
        QCOMPARE(w->editor()->toPlainText(), QStringLiteral("50% 写代码"));
        // A work day with text that has not reached the team server says so.
        QCOMPARE(w->statusText(), QStringLiteral("2014-03-03 星期一 日志类别:工作--正常上班  待同步"));

        // "%" and "_" match themselves.
        search->keywordEdit()->setText(QStringLiteral("码_"));
        QVERIFY(w->runSearch());
        // 码_ matches only Tuesday's 写代码_2.
        QCOMPARE(search->records()->rowCountOfSet(), 1);
        QCOMPARE(w->currentDay(), QStringLiteral("2014-03-04"));

        // Items added to a found day are filed under it; its text stays.
        f.addItem(*w, QStringLiteral("A"), 1, QStringLiteral("x"));
        QVERIFY(f.post(*w));
        QCOMPARE(f.dayText(QStringLiteral("2014-03-04")), QStringLiteral("写代码_2\nA1 x"));

        // Nothing found: empty list, empty editor, no printing.
        search->keywordEdit()->setText(QStringLiteral("没有这个词"));
        QVERIFY(w->runSearch());
        QCOMPARE(search->records()->rowCountOfSet(), 0);
        QVERIFY(w->currentDay().isEmpty());
        QVERIFY(w->editor()->toPlainText().isEmpty());
        QVERIFY(!search->printButton()->isEnabled());
        QVERIFY(f.dialogs.messages().empty());
    }

    // A day with text under "工作" waits for the team server only when one is
    // configured: the status bar's "待同步" and the tree's waiting colour.
    void waitingMarksOnlyWithATeamServer_data()
    {
        // A blank server counts as none; only a non-blank one adds the status suffix and the tree
        // colour with its tooltip.
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("coloured");
        QTest::newRow("no server") << QString() << QStringLiteral("2014-03-04 星期二 日志类别:工作--正常上班")
                                   << false;
        QTest::newRow("blank server")
            << QStringLiteral("  ") << QStringLiteral("2014-03-04 星期二 日志类别:工作--正常上班") << false;
        QTest::newRow("server") << QStringLiteral("db.example.org")
                                << QStringLiteral("2014-03-04 星期二 日志类别:工作--正常上班  待同步")
                                << true;
    }

    void waitingMarksOnlyWithATeamServer()
    {
        QFETCH(QString, server);
        QFETCH(QString, status);
        QFETCH(bool, coloured);
        WorkLog f;
        f.t.db().exec(QStringLiteral("update gzrz set bz_text='写代码', bz='写代码' where rq='2014-03-04'"));
        f.t.db().exec(QStringLiteral("insert into systemconfig (flag, ip) values ('me', ?)"), {server});
        auto w = f.open();
        // The check on the node's text guards the child index.
        QTreeWidgetItem* day = w->tree()->currentItem()->parent()->child(3);
        QCOMPARE(day->text(0), QStringLiteral("04"));
        QCOMPARE(day->foreground(0).style() != Qt::NoBrush, coloured);
        QCOMPARE(day->toolTip(0).isEmpty(), !coloured);
        w->tree()->setCurrentItem(day);
        QCOMPARE(w->statusText(), status);
    }

    void searchSaysWhatIsWrongWithItsValuesInTheStatusBar()
    {
        WorkLog f;
        auto w = f.open();
        w->show();
        WorkLogSearchPanel* search = w->search();
        w->leftTabs()->setCurrentIndex(1);
        // A first search sets the result count that the later bad searches must leave unchanged.
        QVERIFY(w->runSearch());
        const int found = search->records()->rowCountOfSet();
        struct Case
        {
            QDate from, to;
            QString keyword;
            QString said;
        };
        // A start date after the end date, and a 40000-character keyword, are each reported in the
        // status bar and not in a message box.
        const Case cases[] = {
            {QDate(2014, 3, 8), QDate(2014, 3, 6), QString(), QStringLiteral("起始日期晚于截止日期")},
            {QDate(2014, 3, 6), QDate(2014, 3, 8), QString(40000, QChar(0x5b57)),
             QStringLiteral("关键字太长")},
        };
        for (const Case& c : cases) {
            // Both date checks are ticked so that the dates apply.
            search->fromCheck()->setChecked(true);
            search->toCheck()->setChecked(true);
            search->fromDate()->setDate(c.from);
            search->toDate()->setDate(c.to);
            search->keywordEdit()->setText(c.keyword);
            QTest::mouseClick(search->searchButton(), Qt::LeftButton);
            QVERIFY2(w->statusText().contains(c.said), qPrintable(w->statusText()));
            QVERIFY(f.dialogs.messages().empty());
            QCOMPARE(search->records()->rowCountOfSet(), found); // the last result stays
        }
    }

    void searchAsksAboutUnsavedTextAndFailsCleanly()
    {
        WorkLog f;
        auto w = f.open();
        WorkLogSearchPanel* search = w->search();
        w->leftTabs()->setCurrentIndex(1);
        QVERIFY(w->runSearch()); // every day, oldest first
        QCOMPARE(search->records()->rowCountOfSet(), 11);
        w->editor()->setPlainText(QStringLiteral("草稿"));
        f.dialogs.setNextAnswer(Dialogs::Cancel);
        // Cancel to the save question stops the search and also keeps Next from moving, and the
        // draft stays.
        QVERIFY(!w->runSearch());
        f.dialogs.setNextAnswer(Dialogs::Cancel);
        search->grid()->runNavigator(NavigatorButton::Next);
        QCOMPARE(search->records()->currentRow(), 0);
        QCOMPARE(w->editor()->toPlainText(), QStringLiteral("草稿"));
        // Yes saves the draft into the day of row 0, then Next moves on to row 1.
        f.dialogs.setNextAnswer(Dialogs::Yes);
        search->grid()->runNavigator(NavigatorButton::Next);
        QCOMPARE(search->records()->currentRow(), 1);
        QCOMPARE(f.dayText(QStringLiteral("2014-02-24")), QStringLiteral("草稿"));

        // Only "小类" checked: the major category of the "大类" box applies too.
        search->minorCheck()->setChecked(true);
        QVERIFY(w->runSearch());
        QCOMPARE(search->records()->rowCountOfSet(), 9); // the weekdays

        // With gzrz renamed away the query fails: the result set closes, printing is turned off,
        // and exactly one message reports it; the table is renamed back afterwards.
        f.t.db().exec(QStringLiteral("alter table gzrz rename to gzrz_away"));
        f.dialogs.clearMessages();
        QVERIFY(!w->runSearch());
        QVERIFY(!search->records()->isOpen());
        QVERIFY(!search->printButton()->isEnabled());
        QCOMPARE(f.dialogs.messageTexts().size(), 1);
        f.t.db().exec(QStringLiteral("alter table gzrz_away rename to gzrz"));
    }

    // "打印报表": the found days, or on the "列表模式" tab their items, through
    // templates created in the program home on first use; Ctrl designs.
    void printingFoundDaysAndItems()
    {
        WorkLog f;
        auto w = f.open();
        w->leftTabs()->setCurrentIndex(1);
        QVERIFY(w->runSearch());
        QStringList opened;
        // Each report window the print opens modally is recorded by object name and rejected.
        ModalRunner::Scoped runner([&](QDialog& dlg) {
            opened << dlg.objectName();
            return int(QDialog::Rejected);
        });
        bool ctrl = false;
        // The Ctrl query is replaced so that the third print sees Ctrl held and opens the
        // designer; it is reset to the default afterwards.
        Reports::setCtrlKeyQuery([&] { return ctrl; });
        w->printFound();
        // Centre tab 1 switches printing from the found days to their items.
        w->centreTabs()->setCurrentIndex(1);
        w->printFound();
        ctrl = true;
        w->printFound();
        Reports::setCtrlKeyQuery({});
        QCOMPARE(opened, (QStringList{Reports::ReportPreview::ObjectName, Reports::ReportPreview::ObjectName,
                                      Reports::ReportDesigner::ObjectName}));
        QVERIFY(QFileInfo::exists(f.t.path(QStringLiteral("报表.rmf"))));
        QVERIFY(QFileInfo::exists(f.t.path(QStringLiteral("报表_xm.rmf"))));
        // The items of found days: none here, so the question comes first.
        QCOMPARE(f.dialogs.messageTexts(), QStringList{"数据集为空,确实打印?"});
    }

    // The spreadsheet of the editor's "打印报表" and that of `quillmesa report`
    // on the same search have the same columns and rows, in both modes: one
    // plain-text content column, category names beside the codes.
    void spreadsheetIsTheCommandLinesOnTheSameSearch()
    {
        WorkLog f;
        f.t.db().exec(
            QStringLiteral("update gzrz set bz_text='写代码', bz='{\\rtf1 写代码}' where rq='2014-03-03'"));
        f.t.db().exec(QStringLiteral(
            "insert into gzrz_xm (rq, xmmc, gzl, gznr) values ('2014-03-03', '报表', 2.5, '设计')"));
        auto w = f.open();
        WorkLogSearchPanel* search = w->search();
        search->keywordEdit()->setText(QStringLiteral("写代码"));
        // The category filters are off and both dates are on, so this search matches the command
        // line's --keyword, --from and --to.
        search->majorCheck()->setChecked(false);
        search->minorCheck()->setChecked(false);
        search->fromCheck()->setChecked(true);
        search->toCheck()->setChecked(true);
        w->leftTabs()->setCurrentIndex(1);
        QVERIFY(w->runSearch());
        const QStringList searchArgs = {
            QStringLiteral("--keyword"), QStringLiteral("写代码"),
            QStringLiteral("--from"),    search->fromDate()->date().toString(Qt::ISODate),
            QStringLiteral("--to"),      search->toDate()->date().toString(Qt::ISODate)};
        // reportRunner is replaced so that each report is written to the template's name plus
        // .xlsx instead of being shown.
        w->reportRunner = [](QWidget*, const QString& templateFile, const ReportData& data) {
            Reports::writeXlsx(data, templateFile + QStringLiteral(".xlsx"));
        };
        // Runs the report command in-process on the same database; a failed QVERIFY returns from
        // this lambda only.
        const auto commandLine = [&](const QString& file, const QStringList& more) {
            QString out, err;
            QTextStream o(&out), e(&err);
            const auto options = Cli::parseReportOptions(
                QStringList{QStringLiteral("报表.rmf"), QStringLiteral("--out"), file} + more, e);
            QVERIFY2(options && Cli::runReport(*options, f.t.db(), o, e) == 0, qPrintable(err));
        };
        const QString editorDays = f.t.path(QStringLiteral("报表.rmf.xlsx"));
        const QString editorItems = f.t.path(QStringLiteral("报表_xm.rmf.xlsx"));
        const QString cliDays = f.t.path(QStringLiteral("days.xlsx")),
                      cliItems = f.t.path(QStringLiteral("items.xlsx"));
        w->printFound();
        w->centreTabs()->setCurrentIndex(1);
        w->printFound();
        commandLine(cliDays, searchArgs);
        commandLine(cliItems, searchArgs + QStringList{QStringLiteral("--items")});

        // Row 1 is the header and row 2 the only found day, so row 3 is empty.
        const QStringList dayHeader = xlsxRow(editorDays, 1);
        QCOMPARE(dayHeader, (QStringList{"日期", "年度", "月份", "大类", "大类名称", "小类", "小类名称",
                                         "内容", "已上传", "用户"}));
        QCOMPARE(xlsxRow(cliDays, 1), dayHeader);
        const QStringList firstDay = xlsxRow(editorDays, 2);
        QVERIFY2(firstDay.contains(QStringLiteral("写代码")) && firstDay.contains(QStringLiteral("工作")),
                 qPrintable(firstDay.join(QLatin1Char('|'))));
        QCOMPARE(xlsxRow(cliDays, 2), firstDay);
        QCOMPARE(xlsxRow(editorDays, 3), QStringList()); // one day found

        QCOMPARE(xlsxRow(editorItems, 1),
                 (QStringList{"序号", "日期", "项目名称", "工作量", "工作内容", "用户", "起止时间", "天数"}));
        QCOMPARE(xlsxRow(cliItems, 1), xlsxRow(editorItems, 1));
        QCOMPARE(xlsxRow(cliItems, 2), xlsxRow(editorItems, 2));
        QVERIFY(xlsxRow(editorItems, 2).contains(QStringLiteral("设计")));
    }

    // Items refresh a summary at the end of the user's text; the bold word,
    // the picture and the user's own lines stay through adding, changing
    // and deleting every item.
    void itemChangesKeepTheUsersRichText()
    {
        WorkLog f;
        auto w = f.open();
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        // A bold word, then a picture, then a line typed through key events.
        w->editor()->textCursor().insertText(QStringLiteral("重点"), bold);
        w->editor()->textCursor().insertImage(redSquare());
        QTest::keyClick(w->editor()->viewport(), Qt::Key_Return);
        type(*w, QStringLiteral("我的日志"));
        QVERIFY(w->isModified());
        // Made active so that Ctrl+S reaches the window.
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w->editor(), Qt::Key_S, Qt::ControlModifier); // Ctrl+S saves
        QVERIFY(!w->isModified());
        const QString own = QStringLiteral("重点\n我的日志");
        QCOMPARE(f.dayText(QStringLiteral("2014-03-05")), own); // no picture mark stored

        f.addItem(*w, QStringLiteral("A"), QStringLiteral("2.5"), QStringLiteral("x"));
        QVERIFY(f.post(*w));
        // The first item's summary line goes after the user's text.
        QCOMPARE(f.dayText(QStringLiteral("2014-03-05")), own + QStringLiteral("\nA2.5 x"));
        // The ! typed after the summary joins that line and makes it the user's own, so the next
        // rebuild puts a fresh summary after A2.5 x!.
        type(*w, QStringLiteral("!"));
        QVERIFY(w->saveDay()); // the user edits below the summary...
        f.addItem(*w, QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("y"));
        QVERIFY(f.post(*w)); // ...so the summary goes after it
        QCOMPARE(f.dayText(QStringLiteral("2014-03-05")), own + QStringLiteral("\nA2.5 x!\nA2.5 x\nB1 y"));
        // The editor holds U+FFFC where the picture sits, a character the stored plain text drops.
        QCOMPARE(w->editor()->toPlainText(), QStringLiteral("重点") + QChar(0xFFFC) +
                                                 QStringLiteral("\n我的日志\nA2.5 x!\nA2.5 x\nB1 y"));

        // Changing B's hours replaces only the summary lines; deleting both items then removes the
        // summary and leaves the user's lines.
        w->items()->records()->setValue(QStringLiteral("gzl"), QStringLiteral("4"));
        QVERIFY(f.post(*w));
        QCOMPARE(f.dayText(QStringLiteral("2014-03-05")), own + QStringLiteral("\nA2.5 x!\nA2.5 x\nB4 y"));
        for (int i = 0; i < 2; ++i) {
            f.dialogs.setNextAnswer(Dialogs::Ok);
            QVERIFY(w->items()->grid()->runNavigator(NavigatorButton::Delete));
        }
        QCOMPARE(f.dayText(QStringLiteral("2014-03-05")), own + QStringLiteral("\nA2.5 x!"));
        // Position 1 lies inside 重点, which must still be bold.
        QTextCursor first(w->editor()->document());
        first.setPosition(1);
        QCOMPARE(first.charFormat().fontWeight(), int(QFont::Bold));
        QVERIFY(w->editor()->toPlainText().contains(QChar(0xFFFC)));
        QVERIFY(!w->isModified());
    }

    // Typed text is never dropped by an item change: the question of
    // leaving a day is asked first.
    void anItemChangeAsksAboutTypedText()
    {
        WorkLog f;
        auto w = f.open();
        type(*w, QStringLiteral("草稿"));
        f.addItem(*w, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("x"));
        // Posting would rebuild the typed text, so the save question comes first.
        f.dialogs.setNextAnswer(Dialogs::Cancel);
        QVERIFY(!f.post(*w)); // Cancel: no item, the text stays typed
        QCOMPARE(f.dialogs.messageTexts(), QStringList{"是否保存修改?"});
        QCOMPARE(w->items()->records()->state(), RecordSet::State::Inserting);
        QCOMPARE(f.value(QStringLiteral("select count(*) from gzrz_xm")).toInt(), 0);
        QCOMPARE(w->editor()->toPlainText(), QStringLiteral("草稿"));
        QVERIFY(w->isModified());

        f.dialogs.setNextAnswer(Dialogs::Yes); // Yes: the text is saved, then the item
        QVERIFY(f.post(*w));
        QCOMPARE(f.dayText(QStringLiteral("2014-03-05")), QStringLiteral("草稿\nA1 x"));
        QCOMPARE(w->editor()->toPlainText(), QStringLiteral("草稿\nA1 x"));

        type(*w, QStringLiteral("不要了"));
        // Two answers queued in the order they are asked: the delete question first, then the save
        // question.
        f.dialogs.setNextAnswer(Dialogs::Ok);     // delete the item?
        f.dialogs.setNextAnswer(Dialogs::Cancel); // save the text?
        QVERIFY(!w->items()->grid()->runNavigator(NavigatorButton::Delete));
        QCOMPARE(w->items()->records()->rowCountOfSet(), 1);
        QCOMPARE(w->editor()->toPlainText(), QStringLiteral("草稿\nA1 x不要了"));

        f.dialogs.setNextAnswer(Dialogs::Ok);
        // No discards the typed 不要了 and deletes the item, and the rebuilt text is 草稿 alone.
        f.dialogs.setNextAnswer(Dialogs::No); // No: the typed text goes, the item too
        QVERIFY(w->items()->grid()->runNavigator(NavigatorButton::Delete));
        QCOMPARE(f.dayText(QStringLiteral("2014-03-05")), QStringLiteral("草稿"));
        QCOMPARE(w->editor()->toPlainText(), QStringLiteral("草稿"));
        QVERIFY(!w->isModified());
    }

    // A year or month shows no day: nothing can be typed, saved or added.
    void noTypingSavingOrAddingWithoutADay()
    {
        WorkLog f;
        auto w = f.open();
        QToolButton* add = w->items()->grid()->navigatorButton(NavigatorButton::Append);
        QVERIFY(add->isEnabled());
        QVERIFY(!w->editor()->isReadOnly());
        // Month node and year node in turn: the editor turns read-only, so typing, Ctrl+S and a
        // category pick change nothing, and save and add stay disabled.
        for (QTreeWidgetItem* node :
             {w->tree()->currentItem()->parent(), w->tree()->currentItem()->parent()->parent()}) {
            w->tree()->setCurrentItem(node);
            QVERIFY(w->currentDay().isEmpty());
            QVERIFY(w->editor()->isReadOnly());
            type(*w, QStringLiteral("abc"));
            QVERIFY(w->editor()->toPlainText().isEmpty());
            QVERIFY(!w->saveButton()->isEnabled());
            QVERIFY(!add->isEnabled());
            QTest::keyClick(w->editor(), Qt::Key_S, Qt::ControlModifier);
            choose(w->majorBox(), QStringLiteral("生活"));
            QVERIFY(!w->saveButton()->isEnabled());
        }
        // The year node is now current; its first month and that month's first day make editing
        // possible again.
        QTreeWidgetItem* month = w->tree()->currentItem()->child(0);
        w->tree()->setCurrentItem(month);
        w->tree()->setCurrentItem(month->child(0));
        QVERIFY(!w->currentDay().isEmpty());
        QVERIFY(!w->editor()->isReadOnly());
        QVERIFY(add->isEnabled());
        QVERIFY(f.dialogs.messages().empty());
    }

    // Any choice in a category box is a change, also of a major category
    // without minor ones; a day without categories shows none and saving
    // it invents none.
    void categoriesAreTheDaysOwn()
    {
        WorkLog f;
        // 09 学习 is a major category without minor ones; Tuesday loses both codes and Monday its
        // minor code.
        f.t.db().exec(QStringLiteral("insert into gzrzlb (code, name) values ('09', '学习')"));
        f.t.db().exec(QStringLiteral("update gzrz set lb='', lb2='' where rq='2014-03-04'"));
        const QString work = WorkLogDays(f.t.db()).majorCategoryCode(QStringLiteral("工作"));
        f.t.db().exec(QStringLiteral("update gzrz set lb2='' where rq='2014-03-03'"));
        auto w = f.open();
        // Picking 学习 empties the minor box, and the day is stored as 09 with an empty minor code.
        choose(w->majorBox(), QStringLiteral("学习"));
        QVERIFY(w->isModified());
        QCOMPARE(w->minorBox()->count(), 0);
        QVERIFY(w->saveDay());
        QCOMPARE(f.storedCategories(QStringLiteral("2014-03-05")), QStringLiteral("09|"));
        choose(w->majorBox(), QStringLiteral("学习")); // the same choice again is still the user's choice
        QVERIFY(w->isModified());
        QVERIFY(w->saveDay());

        QTreeWidgetItem* month = w->tree()->currentItem()->parent();
        // Selects the day node whose text is the given day of the month.
        const auto show = [&](const QString& dayOfMonth) {
            for (int i = 0; i < month->childCount(); ++i)
                if (month->child(i)->text(0) == dayOfMonth)
                    w->tree()->setCurrentItem(month->child(i));
        };
        show(QStringLiteral("04"));
        QCOMPARE(w->currentDay(), QStringLiteral("2014-03-04"));
        // A day with empty codes shows both boxes blank and saves the empty codes back.
        QCOMPARE(w->majorBox()->currentIndex(), -1);
        QCOMPARE(w->minorBox()->currentIndex(), -1);
        type(*w, QStringLiteral("x"));
        QVERIFY(w->saveDay());
        QCOMPARE(f.storedCategories(QStringLiteral("2014-03-04")), QStringLiteral("|"));

        show(QStringLiteral("03")); // a major category without a minor one
        QCOMPARE(w->majorBox()->code(), work);
        QCOMPARE(w->minorBox()->currentIndex(), -1);
        type(*w, QStringLiteral("y"));
        QVERIFY(w->saveDay());
        QCOMPARE(f.storedCategories(QStringLiteral("2014-03-03")), work + QStringLiteral("|"));
    }

    // The amount is typed in the grid's own editor, which starts empty and
    // stores nothing that was not typed; bad amounts are refused.
    void theHoursEditorStoresOnlyWhatIsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // stored is checked only when message is empty: 2.54 is stored as 2.5, and ' 24 ' is
        // trimmed to 24.
        QTest::addColumn<double>("stored");
        QTest::newRow("nothing typed") << ""
                                       << "请输入工作量!" << 0.0;
        QTest::newRow("0") << "0"
                           << "工作量应在0.1到24之间!" << 0.0;
        QTest::newRow("25") << "25"
                            << "工作量应在0.1到24之间!" << 0.0;
        QTest::newRow("-1") << "-1"
                            << "工作量应在0.1到24之间!" << 0.0;
        QTest::newRow("abc") << "abc"
                             << "请输入工作量!" << 0.0;
        QTest::newRow("1e3") << "1e3"
                             << "工作量应在0.1到24之间!" << 0.0;
        QTest::newRow("24.05") << "24.05"
                               << "工作量应在0.1到24之间!" << 0.0;
        QTest::newRow("2.54") << "2.54"
                              << "" << 2.5;
        QTest::newRow("24") << " 24 "
                            << "" << 24.0;
    }
    void theHoursEditorStoresOnlyWhatIsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(double, stored);
        WorkLog f;
        auto w = f.open();
        w->centreTabs()->setCurrentIndex(1);
        QVERIFY(w->items()->grid()->runNavigator(NavigatorButton::Append));
        QTableView* view = w->items()->grid()->view();
        // Column 2 of row 0 is the hours cell; edit opens its line editor, which is found as the
        // view's QLineEdit child.
        const QModelIndex hours = w->items()->records()->index(0, 2);
        view->setCurrentIndex(hours);
        view->edit(hours);
        auto* editor = view->findChild<QLineEdit*>();
        QVERIFY(editor);
        QCOMPARE(editor->text(), QString()); // starts empty
        QTest::keyClicks(editor, typed);
        // Tab commits the typed text into the record.
        QTest::keyClick(editor, Qt::Key_Tab); // on to "工作内容"
        w->items()->records()->setValue(QStringLiteral("gznr"), QStringLiteral("x"));
        const bool posted = f.post(*w);
        QCOMPARE(posted, message.isEmpty());
        QCOMPARE(f.dialogs.messageTexts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (posted)
            QCOMPARE(f.value(QStringLiteral("select gzl from gzrz_xm")).toDouble(), stored);
        else
            QCOMPARE(f.value(QStringLiteral("select count(*) from gzrz_xm")).toInt(), 0);
    }

    // Unsaved day text at the session's end is kept in the program home and
    // offered back the next time the editor opens, as the notebook does.
    void sessionEndKeepsUnsavedDayTextForTheNextOpening()
    {
        WorkLog f;
        // copy is the file that keepUnsavedText writes the unsaved day to.
        const QString copy = EditorRecovery::workLogDays().file();
        auto w = f.open();
        w->keepUnsavedText(); // nothing unsaved: nothing kept
        QVERIFY(!QFile::exists(copy));
        type(*w, QStringLiteral("未存的字"));
        w->editor()->textCursor().insertImage(redSquare());
        // With text and a picture unsaved, the copy is written without any question and the day is
        // not touched.
        w->keepUnsavedText();
        QVERIFY(f.dialogs.messages().empty());
        QVERIFY(QFile::exists(copy));
        QCOMPARE(f.dayText(QStringLiteral("2014-03-05")), QString());
        w.reset();

        // On the next opening the offer is answered Yes: the day is saved from the copy and the
        // copy is removed.
        f.dialogs.setNextAnswer(Dialogs::Yes);
        w = f.open();
        QCOMPARE(
            f.dialogs.messageTexts(),
            QStringList{QStringLiteral("上次会话结束时, 日志2014-03-05有未存盘的内容。\r是否恢复并存盘?")});
        QCOMPARE(f.dayText(QStringLiteral("2014-03-05")), QStringLiteral("未存的字"));
        QCOMPARE(w->editor()->toPlainText(), QStringLiteral("未存的字") + QChar(0xFFFC));
        QVERIFY(!QFile::exists(copy));
        w.reset();

        // No drops the copy; the day stays as stored.
        QVERIFY(EditorRecovery::workLogDays().save({QStringLiteral("2014-03-05"), QByteArray("{\\rtf1 x}")}));
        f.dialogs.setNextAnswer(Dialogs::No);
        w = f.open();
        QCOMPARE(f.dayText(QStringLiteral("2014-03-05")), QStringLiteral("未存的字"));
        QVERIFY(!QFile::exists(copy));
    }

    void layoutTabAndSidePanelSurviveReopening()
    {
        WorkLog f;
        {
            auto w = f.open();
            DataGrid* grid = w->items()->grid();
            QHeaderView* header = grid->view()->horizontalHeader();
            // Column 3 is moved to the front, and a width, a tab and a splitter size are set, all
            // of which closing writes to the window state file.
            header->moveSection(header->visualIndex(3), 0); // "工作内容" first
            grid->setColumnWidth(1, 222);
            w->centreTabs()->setCurrentIndex(1);
            w->splitter()->setSizes({300, w->splitter()->width() - 300});
            QVERIFY(w->close());
        }
        // Section f_gzrz keeps the grid and page-control entries under their widget names; the key
        // ending in index1 holds the caption now shown first.
        const IniFile ini(defaultWindowStateFile());
        QCOMPARE(
            ini.readString(QStringLiteral("f_gzrz"), QStringLiteral("cxGrid2_cxGrid2DBTableView1_index1")),
            QStringLiteral("工作内容"));
        QCOMPARE(ini.readInteger(QStringLiteral("f_gzrz"), QStringLiteral("cxPageControl1"), -1), 1);
        // A new window restores the column order, the width, the tab and the splitter size.
        auto w = f.open();
        QHeaderView* header = w->items()->grid()->view()->horizontalHeader();
        QCOMPARE(header->logicalIndex(0), 3);
        QCOMPARE(w->items()->grid()->columnWidth(1), 222);
        QCOMPARE(w->centreTabs()->currentIndex(), 1);
        QCOMPARE(w->splitter()->sizes().value(0), 300);
    }
};

// The moc include is needed because this Q_OBJECT class is declared in the .cpp.
QTEST_MAIN(TestWorkLogWindow)
#include "test_worklog_window.moc"
