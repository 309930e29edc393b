// The data grid: footer summaries, column search and width clamping, the
// stored layout (keys, round trip, nonsense values), the navigator and the
// view following the record set.
#include "DataGrid.h"
#include "Dialogs.h"
#include "IniFile.h"
#include "RecordSet.h"
#include "ScriptedDialogs.h"
#include "Typing.h"
#include "UserError.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {
using Row = RecordSet::Row;
// Every stored layout key starts with the grid name joined to the view name, the same two names
// Window passes to its DataGrid; readOnlyGridDoesNotEdit checks layoutPrefix() against this value.
const QString Prefix = QStringLiteral("cxGrid2_cxGrid2DBTableView1");
// Section of the INI file that saveLayout writes and loadLayout reads in the layout tests.
const QString Section = QStringLiteral("f_gzrz");

// Builds a full layout key from a suffix: key("_index1") is Prefix followed by "_index1", and
// key("3") is Prefix followed by "3".
QString key(const char* suffix)
{
    return Prefix + QLatin1String(suffix);
}

// Four columns in logical order 0 to 3. The last caption carries blanks on both sides, so caption
// searches and caption order have to cope with padding. withAutoId adds a fifth column, autoid,
// which the layout round trip uses to store and find the current row.
QList<RecordField> itemFields(bool withAutoId = false)
{
    QList<RecordField> fields{{QStringLiteral("rq"), QStringLiteral("日期"), false},
                              {QStringLiteral("xmmc"), QStringLiteral("项目名称")},
                              {QStringLiteral("gzl"), QStringLiteral("工作量"), true, 1},
                              {QStringLiteral("gznr"), QStringLiteral(" 工作内容 ")}};
    if (withAutoId)
        fields.append({QStringLiteral("autoid"), QStringLiteral("编号"), false});
    return fields;
}

// Three rows whose gzl values are 1.5, 2.5 and 3.5 (sum 7.5) and whose autoid values are 10, 11
// and 12. No row sets gznr.
QList<Row> items()
{
    QList<Row> rows;
    for (int i = 0; i < 3; ++i)
        rows << Row{{QStringLiteral("rq"), QStringLiteral("2014-03-05")},
                    {QStringLiteral("xmmc"), QStringLiteral("项目%1").arg(i)},
                    {QStringLiteral("gzl"), 1.5 + i},
                    {QStringLiteral("autoid"), 10 + i}};
    return rows;
}

// The work-log item grid inside a window named like the editor's.
struct Window
{
    // Named f_top in the constructor; topLevelName() reports this name even though the grid's
    // direct parent is the inner widget.
    QWidget top;
    RecordSet set;
    DataGrid* grid;

    // The set is opened before it is attached, and setup runs last, so the grid is built over a
    // set that already holds the three rows.
    explicit Window(bool withAutoId = false, bool readOnly = false) : set(itemFields(withAutoId))
    {
        top.setObjectName(QStringLiteral("f_top"));
        top.resize(600, 300);
        auto* inner = new QWidget(&top); // the grid sits deeper than the window itself
        grid = new DataGrid(QStringLiteral("cxGrid2"), QStringLiteral("cxGrid2DBTableView1"), inner);
        grid->resize(600, 300);
        set.open(items());
        grid->setRecordSet(&set);
        GridOptions options;
        options.readOnly = readOnly;
        grid->setup(options);
    }
    QHeaderView* header() const { return grid->view()->horizontalHeader(); }
    // Walks the header's visual positions and maps each one to its logical column, so the list
    // shows the captions in on-screen order, hidden columns included.
    QStringList captionOrder() const
    {
        QStringList out;
        for (int v = 0; v < header()->count(); ++v)
            out << set.fields().at(header()->logicalIndex(v)).caption;
        return out;
    }
    // Widths are listed by logical column, so moving a section does not reorder this list.
    QList<int> widths() const
    {
        QList<int> out;
        for (int l = 0; l < header()->count(); ++l)
            out << grid->columnWidth(l);
        return out;
    }
};

// Width a clamped column is expected to get: 40% of the screen, rounded. For example, 1280 gives
// 512 and 1282 gives 512.8, which rounds to 513.
int expectedClamp(int screenWidth)
{
    return qRound(0.4 * screenWidth);
}

// loadLayout clamps against the real screen, so the test that loads nonsense values compares
// against this width rather than a fixed number.
int primaryScreenWidth()
{
    return QGuiApplication::primaryScreen()->geometry().width();
}
} // namespace

class TestDataGrid : public QObject
{
    Q_OBJECT

private slots:
    // The zeros inside a format are the number pattern. "共0条" with 3 gives "共3条", "#,##0.0" groups
    // thousands and keeps one decimal, and a format with no pattern gets the value appended, so
    // 2.0 prints as 2.
    void summaryFormats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("count") << QStringLiteral("共0条") << 3.0 << QStringLiteral("共3条");
        QTest::newRow("one decimal") << QStringLiteral("0.0") << 6.5 << QStringLiteral("6.5");
        QTest::newRow("decimals filled") << QStringLiteral("0.00") << 1.0 << QStringLiteral("1.00");
        QTest::newRow("grouped pattern")
            << QStringLiteral("合计:#,##0.0小时") << 1234.5 << QStringLiteral("合计:1,234.5小时");
        QTest::newRow("no pattern") << QStringLiteral("n=") << 2.0 << QStringLiteral("n=2");
    }

    void summaryFormats()
    {
        QFETCH(QString, format);
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(formatSummaryValue(format, value), text);
    }

    // Footer summaries are placed by column and recalculated from the set, and they follow a
    // column when it is moved.
    void footerCountAndSum()
    {
        Window w;
        // Before any summary is added, the grid shows the row count under the first column.
        QCOMPARE(w.grid->footerText(0), QStringLiteral("共3条"));
        // The item grid's own summaries replace the automatic count.
        w.grid->addFooterSummary(SummaryKind::Count, QStringLiteral("rq"), QStringLiteral("共0条"));
        w.grid->addFooterSummary(SummaryKind::Sum, QStringLiteral("工作量"), QStringLiteral("0.0"));
        // Summaries added after setup only take effect once setup runs again.
        w.grid->setup(GridOptions{});
        QCOMPARE(w.grid->footerText(0), QStringLiteral("共3条"));
        // The sum is found by the caption 工作量, which is logical column 2: 1.5 + 2.5 + 3.5 = 7.5,
        // shown with the one decimal of "0.0".
        QCOMPARE(w.grid->footerText(2), QStringLiteral("7.5"));
        QCOMPARE(w.grid->footerText(1), QString());
        w.top.show(); // the footer and the indicator are painted
        QVERIFY(QTest::qWaitForWindowExposed(&w.top));
        w.header()->moveSection(2, 0);
        QCOMPARE(w.grid->footerText(2), QStringLiteral("7.5")); // summaries stay with their columns
        // The first row's gzl changes from 1.5 to 10, so 10 + 2.5 + 3.5 = 16, and the one-decimal
        // format prints it as "16.0".
        w.set.setValue(QStringLiteral("gzl"), 10.0);            // first row 1.5 -> 10
        QCOMPARE(w.grid->footerText(2), QStringLiteral("16.0"));

        // Without summaries, the count goes under the first visible column.
        RecordSet set(itemFields());
        set.open(items());
        DataGrid plain(QStringLiteral("g"), QStringLiteral("v"));
        plain.setRecordSet(&set);
        // Hiding logical column 0 and moving 工作量 to visual 1 makes 工作量 (logical 2) the first
        // visible column, so the automatic count must land under logical 2.
        plain.setColumnHidden(0, true);
        plain.view()->horizontalHeader()->moveSection(2,
                                                      1); // visual: 日期 (hidden), 工作量, 项目名称, 工作内容
        plain.setup(GridOptions{});
        QCOMPARE(plain.footerText(2), QStringLiteral("共3条"));
    }

    // The search trims the input and the stored caption, and matches field names without regard to
    // case. A name that matches neither a caption nor a field gives -1.
    void findColumnByCaptionOrField_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("column");
        QTest::newRow("caption") << QStringLiteral("项目名称") << 1;
        QTest::newRow("blank-padded caption") << QStringLiteral("工作内容") << 3;
        QTest::newRow("field, any case, padded") << QStringLiteral("  GZL ") << 2;
        QTest::newRow("unknown") << QStringLiteral("备注") << -1;
    }

    void findColumnByCaptionOrField()
    {
        QFETCH(QString, name);
        QFETCH(int, column);
        Window w;
        QCOMPARE(w.grid->findColumn(name), column);
    }

    // With a 1280 screen the limit is 0.7 × 1280 = 896. A width of exactly 896 is kept, while 897
    // and 2000 drop to 0.4 × 1280 = 512. On 1282 the limit is 897.4 and the clamp is 512.8, which
    // rounds to 513. A small width such as 16 is left as it is.
    void clampColumnWidths_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("expected");
        QTest::newRow("2000 on 1280") << 2000 << 1280 << 512;
        QTest::newRow("exactly 0.7 stays") << 896 << 1280 << 896;
        QTest::newRow("just over 0.7") << 897 << 1280 << 512;
        QTest::newRow("512.8 rounds up") << 2000 << 1282 << 513;
        QTest::newRow("narrow") << 16 << 1280 << 16;
    }

    void clampColumnWidths()
    {
        QFETCH(int, width);
        QFETCH(int, screen);
        QFETCH(int, expected);
        Window w;
        w.grid->setColumnWidth(1, width);
        w.grid->clampColumnWidths(screen);
        QCOMPARE(w.grid->columnWidth(1), expected);
    }

    // Saves a changed layout from one window and loads it into fresh windows, checking both the
    // exact key names in the file and the restored order, widths, hidden state and current row.
    void layoutRoundTripWithExactKeys()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("qvdesktop.ini"));
        {
            Window w(true);
            // Visual order becomes 工作内容, 日期, 项目名称, 工作量, 编号, which decides the numbering of the
            // stored positions.
            w.header()->moveSection(3, 0); // 工作内容 first
            w.grid->setColumnWidth(1, 150);
            w.grid->setColumnWidth(2, 60);
            w.grid->setColumnHidden(0, true);
            // Row 1 has autoid 11, the value expected under _autoid0.
            QVERIFY(w.set.setCurrentRow(1));
            QVERIFY(w.grid->saveLayout(file, Section));
        }
        IniFile ini(file);
        // For each visual position k, counted from 1, three keys are written in order: _indexk
        // holds the caption, k holds the width and _visiblek holds the visible flag. They are
        // followed by one _autoid0 key. Position 3 is 项目名称 (logical 1), which is why key "3" holds
        // 150, and position 2 is the hidden 日期, which is why _visible2 is "0".
        const QStringList expectedKeys{key("_index1"),   key("1"),         key("_visible1"), key("_index2"),
                                       key("2"),         key("_visible2"), key("_index3"),   key("3"),
                                       key("_visible3"), key("_index4"),   key("4"),         key("_visible4"),
                                       key("_index5"),   key("5"),         key("_visible5"), key("_autoid0")};
        QCOMPARE(ini.keys(Section), expectedKeys);
        // Trimmed, so the check holds whether or not the caption's padding blanks are written out.
        QCOMPARE(ini.readString(Section, key("_index1")).trimmed(), QStringLiteral("工作内容"));
        QCOMPARE(ini.readString(Section, key("_index2")), QStringLiteral("日期"));
        QCOMPARE(ini.readString(Section, key("3")), QStringLiteral("150"));
        QCOMPARE(ini.readString(Section, key("_visible2")), QStringLiteral("0"));
        QCOMPARE(ini.readString(Section, key("_visible3")), QStringLiteral("1"));
        QCOMPARE(ini.readString(Section, key("_autoid0")), QStringLiteral("11"));

        // The saved mark: native settings of "qvsoft", window name / grid name.
        const QString app = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
        QSettings mark(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("qvsoft"), app);
        QCOMPARE(mark.value(QStringLiteral("f_top/cxGrid2/first")), QVariant(false));

        // Order and widths are restored either way, but the stored hidden flag of 日期 only takes
        // effect when restoreVisible is true.
        for (bool restoreVisible : {false, true}) {
            Window w(true);
            // Taken before loading, so columns saved at their designed width can be compared
            // against the fresh window's own widths.
            const QList<int> designed = w.widths();
            w.grid->loadLayout(restoreVisible, file, Section);
            QCOMPARE(w.captionOrder(), (QStringList{QStringLiteral(" 工作内容 "), QStringLiteral("日期"),
                                                    QStringLiteral("项目名称"), QStringLiteral("工作量"),
                                                    QStringLiteral("编号")}));
            QCOMPARE(w.widths(), (QList<int>{designed[0], 150, 60, designed[3], designed[4]}));
            QCOMPARE(w.grid->view()->isColumnHidden(0), restoreVisible);
            // The stored autoid 11 is found in row 1, so the set moves there on load.
            QCOMPARE(w.set.currentRow(), 1); // positioned on the stored autoid
        }
    }

    // An empty file has no width entries, and each load widens every column by one pixel, so two
    // loads give designed + 2. The designed column order is kept.
    void missingWidthsGrowByOneEachLoad()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("empty.ini"));
        Window w;
        const QList<int> before = w.widths();
        w.grid->loadLayout(false, file, Section);
        w.grid->loadLayout(false, file, Section);
        QList<int> expected;
        for (int width : before)
            expected << width + 2;
        QCOMPARE(w.widths(), expected);
        QCOMPARE(w.captionOrder(), (QStringList{QStringLiteral("日期"), QStringLiteral("项目名称"),
                                                QStringLiteral("工作量"), QStringLiteral(" 工作内容 ")}));
    }

    // A hand-written file with duplicate, unknown and empty captions, widths that are negative, at
    // the int maximum, not a number and beyond int range, and visible flags that are not numbers.
    // Loading it must still leave every column shown and sized between 16 and 0.7 × screen.
    void nonsenseStoredValuesLeaveAUsableGrid()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("bad.ini"));
        {
            IniFile ini(file);
            const QStringList captions{QStringLiteral("工作量"), QStringLiteral("工作量"),
                                       QStringLiteral("没有这列"), QString()};
            const QStringList widths{QStringLiteral("-50"), QStringLiteral("2147483647"),
                                     QStringLiteral("abc"), QStringLiteral("99999999999")};
            for (int k = 1; k <= 4; ++k) {
                ini.writeString(Section, key("_index") + QString::number(k), captions[k - 1]);
                // Prefix + number is the same key as key(number): the width stored for position k.
                ini.writeString(Section, Prefix + QString::number(k), widths[k - 1]);
                ini.writeString(Section, key("_visible") + QString::number(k), QStringLiteral("x"));
            }
        }
        Window w;
        const QList<int> before = w.widths();
        // Positions 1 and 2 both name 工作量. It first moves to the front and then to position 2,
        // which puts 日期 back first. The unknown caption at position 3 and the empty one at
        // position 4 move nothing.
        w.grid->loadLayout(true, file, Section);
        // Duplicates move the same column twice; the unknown and empty captions are skipped.
        QCOMPARE(w.captionOrder(), (QStringList{QStringLiteral("日期"), QStringLiteral("工作量"),
                                                QStringLiteral("项目名称"), QStringLiteral(" 工作内容 ")}));
        const int screen = primaryScreenWidth();
        QCOMPARE(w.grid->columnWidth(2), expectedClamp(screen)); // -50, then 2147483647: clamped
        // 日期 has no stored entry of its own, so it keeps its designed width.
        QCOMPARE(w.grid->columnWidth(0), before[0]);
        QCOMPARE(w.grid->columnWidth(1), before[1]); // "abc" was for the unknown caption
        for (int l = 0; l < 4; ++l) {
            QVERIFY(!w.grid->view()->isColumnHidden(l));
            // Bound that holds for every column after the load, whatever the file contained.
            QVERIFY(w.grid->columnWidth(l) >= 16 && w.grid->columnWidth(l) <= 0.7 * screen);
        }

        // A single negative width becomes the minimum.
        IniFile(file).writeString(Section, key("2"), QStringLiteral("-50"));
        Window again;
        again.grid->loadLayout(false, file, Section);
        QCOMPARE(again.grid->columnWidth(2), 16);
    }

    // Navigator commands go through the record set's hooks. A failing save is reported through the
    // dialogs and the insert stays pending, the delete confirmation can be refused, and text left
    // in an open cell editor is taken in before Post runs.
    void navigatorEditsThroughTheHooks()
    {
        // Captures the messages the grid shows and answers its questions as scripted, so no real
        // dialog blocks the test.
        ScriptedDialogs dialogs;
        Window w;
        bool failSave = true;
        RecordSet::Hooks hooks;
        // Throws a UserError while failSave is true, standing for a save that fails; the navigator
        // has to turn the exception into a shown message.
        hooks.save = [&](Row&, bool) {
            if (failSave)
                throw UserError(QStringLiteral("磁盘已满"));
        };
        w.set.setHooks(hooks);
        QToolButton* post = w.grid->navigatorButton(NavigatorButton::Post);
        // Append stays hidden, and running it returns false, until openForEditing is called.
        QVERIFY(w.grid->navigatorButton(NavigatorButton::Append)->isHidden());
        QVERIFY(!w.grid->runNavigator(NavigatorButton::Append)); // not opened for editing

        w.grid->openForEditing();
        QVERIFY(!w.grid->navigatorButton(NavigatorButton::Append)->isHidden());
        // Post is only enabled while a row is being inserted or edited.
        QVERIFY(!post->isEnabled());
        QVERIFY(w.grid->runNavigator(NavigatorButton::Append));
        QVERIFY(post->isEnabled() && w.grid->navigatorButton(NavigatorButton::Cancel)->isEnabled());
        // The appended row comes after the three stored ones, at index 3, and the view's current
        // index moves there with the set.
        QCOMPARE(w.grid->view()->currentIndex().row(), 3);
        w.set.setValue(QStringLiteral("xmmc"), QStringLiteral("新项目"));

        // The failure is shown; the row stays in edit mode with the input.
        QVERIFY(!w.grid->runNavigator(NavigatorButton::Post));
        QCOMPARE(dialogs.messageTexts(), QStringList{QStringLiteral("磁盘已满")});
        QCOMPARE(w.set.state(), RecordSet::State::Inserting);
        QCOMPARE(w.set.currentValues().value(QStringLiteral("xmmc")).toString(), QStringLiteral("新项目"));
        failSave = false;
        // A real button click takes the same path as runNavigator; once the save succeeds the set
        // returns to Browse and the footer count becomes 4.
        w.grid->navigatorButton(NavigatorButton::Post)->click();
        QCOMPARE(w.set.state(), RecordSet::State::Browse);
        QVERIFY(!post->isEnabled());
        QCOMPARE(w.grid->footerText(0), QStringLiteral("共4条"));

        // Deleting asks first; Cancel keeps the row.
        dialogs.clearMessages();
        // The Cancel answer to the confirmation leaves the row in place. The second Delete, with
        // no answer scripted, goes through.
        dialogs.setNextAnswer(Dialogs::Cancel);
        QVERIFY(!w.grid->runNavigator(NavigatorButton::Delete));
        QCOMPARE(w.set.rowCount(), 4);
        QCOMPARE(dialogs.messages().size(), size_t(1));
        QCOMPARE(dialogs.messages().front().caption, QStringLiteral("提示"));
        QVERIFY(w.grid->runNavigator(NavigatorButton::Delete));
        QCOMPARE(w.set.rowCount(), 3);

        // At the first row Prior is disabled, and Last moves the view to row 2 of the three that
        // remain.
        QVERIFY(w.grid->runNavigator(NavigatorButton::First));
        QCOMPARE(w.set.currentRow(), 0);
        QVERIFY(!w.grid->navigatorButton(NavigatorButton::Prior)->isEnabled());
        QVERIFY(w.grid->runNavigator(NavigatorButton::Last));
        QCOMPARE(w.grid->view()->currentIndex().row(), 2);

        // Text still in an open cell editor is taken before the command runs.
        QTableView* view = w.grid->view();
        view->setCurrentIndex(w.set.index(1, 1));
        view->edit(view->currentIndex());
        auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(view->currentIndex()));
        QVERIFY(editor);
        editor->setText(QStringLiteral("改名"));
        // Post commits the editor text "改名" into row 1, which then reads back from the set.
        QVERIFY(w.grid->runNavigator(NavigatorButton::Post));
        QCOMPARE(w.set.rowAt(1).value(QStringLiteral("xmmc")).toString(), QStringLiteral("改名"));
        QCOMPARE(w.set.state(), RecordSet::State::Browse);
    }

    // The view and the set stay on the same current row: moving the view moves the set, and a move
    // the set refuses puts the view back.
    void viewAndRecordSetShareTheCurrentRow()
    {
        ScriptedDialogs dialogs;
        Window w;
        RecordSet::Hooks hooks;
        // Refuses to post a row whose xmmc is empty.
        hooks.beforePost = [](Row& r) { return !r.value(QStringLiteral("xmmc")).toString().isEmpty(); };
        w.set.setHooks(hooks);
        QTableView* view = w.grid->view();
        view->setCurrentIndex(w.set.index(2, 1));
        QCOMPARE(w.set.currentRow(), 2);

        // An edit the set refuses to post keeps both where they are.
        QVERIFY(w.set.setData(w.set.index(2, 1), QString()));
        // Leaving row 2 would post the edit. The post is refused, so the set stays on row 2, the
        // view snaps back to it, and the row header keeps the edit mark "I".
        view->setCurrentIndex(w.set.index(0, 1));
        QCOMPARE(w.set.currentRow(), 2);
        QCOMPARE(view->currentIndex().row(), 2);
        QCOMPARE(w.set.headerData(2, Qt::Vertical).toString(), QStringLiteral("I"));
    }

    // Cancelling a new row (the navigator's ✕, or deleting it) drops it
    // without a post: the view moving its current row off the row being
    // removed must not save it, nor show the checks' refusals.
    void cancellingANewRowNeverPostsIt_data()
    {
        QTest::addColumn<int>("storedRows");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byDelete");
        QTest::newRow("under stored rows, typed") << 3 << QStringLiteral("新项目") << false;
        QTest::newRow("under stored rows, nothing typed") << 3 << QString() << false;
        QTest::newRow("the only row, typed") << 0 << QStringLiteral("新项目") << false;
        QTest::newRow("deleted instead of cancelled") << 3 << QStringLiteral("新项目") << true;
    }

    void cancellingANewRowNeverPostsIt()
    {
        QFETCH(int, storedRows);
        QFETCH(QString, typed);
        QFETCH(bool, byDelete);
        ScriptedDialogs dialogs;
        Window w;
        // Reopens the set with only the first storedRows items; mid(0, 0) gives an empty set.
        w.set.open(items().mid(0, storedRows));
        int checks = 0;
        int saves = 0;
        RecordSet::Hooks hooks;
        // Counts every check and throws on an empty name, so checks staying at 0 proves no post
        // was even attempted while the row was dropped.
        hooks.beforePost = [&](Row& row) {
            ++checks;
            if (row.value(QStringLiteral("xmmc")).toString().isEmpty())
                throw UserError(QStringLiteral("请输入工作量!"));
            return true;
        };
        hooks.save = [&](Row&, bool) { ++saves; };
        w.set.setHooks(hooks);
        w.grid->openForEditing();
        w.top.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.top));
        QTableView* view = w.grid->view();

        // A real mouse click, so the button's own signal path is exercised.
        QTest::mouseClick(w.grid->navigatorButton(NavigatorButton::Append), Qt::LeftButton);
        QCOMPARE(w.set.state(), RecordSet::State::Inserting);
        // The new row sits at index storedRows, right after the stored ones.
        view->setCurrentIndex(w.set.index(storedRows, 1));
        if (!typed.isEmpty()) {
            view->edit(view->currentIndex());
            auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(view->currentIndex()));
            QVERIFY(editor);
            // The text stays in the open editor and is not yet committed to the set when the
            // button is pressed.
            typeText(editor, typed); // still in the open editor when ✕ is pressed
        }
        if (byDelete) {
            // Accepts the delete confirmation so that the new row is actually dropped.
            dialogs.setNextAnswer(Dialogs::Ok);
            QTest::mouseClick(w.grid->navigatorButton(NavigatorButton::Delete), Qt::LeftButton);
        } else {
            QTest::mouseClick(w.grid->navigatorButton(NavigatorButton::Cancel), Qt::LeftButton);
        }

        QCOMPARE(saves, 0);
        QCOMPARE(checks, 0);
        QCOMPARE(w.set.state(), RecordSet::State::Browse);
        QCOMPARE(w.set.rowCountOfSet(), storedRows);
        // Back on the row that was current before the insert, the view with it.
        const int before = storedRows > 0 ? 0 : -1;
        QCOMPARE(w.set.currentRow(), before);
        QCOMPARE(view->currentIndex().row(), before);
        // No refusal text mentioning 工作量 was shown while the row was dropped.
        QVERIFY(dialogs.messageTexts().filter(QStringLiteral("工作量")).isEmpty());
        // The footer count goes back to the number of stored rows, without the dropped one.
        QCOMPARE(w.grid->footerText(0), QStringLiteral("共%1条").arg(storedRows));
    }

    // Deleting a stored row: the view follows the set to the row the set chose.
    void deletingAStoredRowMovesTheViewWithTheSet()
    {
        ScriptedDialogs dialogs;
        Window w;
        QStringList removed;
        RecordSet::Hooks hooks;
        // Records the name of each removed row; the save hook fails the test if the delete
        // triggers any save.
        hooks.remove = [&](const Row& row) { removed << row.value(QStringLiteral("xmmc")).toString(); };
        hooks.save = [&](Row&, bool) { QFAIL("nothing to save"); };
        w.set.setHooks(hooks);
        w.grid->openForEditing();
        w.top.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.top));
        w.grid->view()->setCurrentIndex(w.set.index(1, 1));
        dialogs.setNextAnswer(Dialogs::Ok);
        QTest::mouseClick(w.grid->navigatorButton(NavigatorButton::Delete), Qt::LeftButton);
        // Deleting row 1 removes 项目1. The set stays at index 1, where 项目2 now sits, and the view
        // follows to row 1.
        QCOMPARE(removed, QStringList{QStringLiteral("项目1")});
        QCOMPARE(w.set.currentRow(), 1);
        QCOMPARE(w.set.rowAt(1).value(QStringLiteral("xmmc")).toString(), QStringLiteral("项目2"));
        QCOMPARE(w.grid->view()->currentIndex().row(), 1);
    }

    // A read-only grid turns off cell editing and hides the edit buttons but keeps navigation. It
    // also reports a 32-pixel indicator column, the layout prefix and the window's name.
    void readOnlyGridDoesNotEdit()
    {
        Window w(false, true);
        QCOMPARE(w.grid->view()->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(!w.grid->navigatorButton(NavigatorButton::First)->isHidden());
        QVERIFY(w.grid->navigatorButton(NavigatorButton::Post)->isHidden());
        QCOMPARE(w.grid->view()->verticalHeader()->width(), 32);
        QCOMPARE(w.grid->layoutPrefix(), Prefix);
        QCOMPARE(w.grid->topLevelName(), QStringLiteral("f_top"));
    }
};

// QTEST_MAIN creates a QApplication, which the widget tests need.
QTEST_MAIN(TestDataGrid)
#include "test_data_grid.moc"
