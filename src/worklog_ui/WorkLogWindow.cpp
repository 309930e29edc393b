/*
 * Runs the work-log editor. The tree of days or the search list on the left picks a day; its rich
 * text and categories go to the note tab, its project items to the item grid. m_currentDay is the
 * one day shown. It is empty whenever a year, a month or nothing is selected, which makes the
 * editor read-only and blocks saving and new items. The save button's enabled state serves as the
 * modified flag. Every change of selection, tab or search, and closing, first settles an item row
 * being edited and then unsaved text. If the user stays, the previous selection is restored.
 * m_restoringSelection silences change handlers during moves made by the program.
 */
#include "WorkLogWindow.h"

#include "CategoryBox.h"
#include "DataGrid.h"
#include "DataModule.h"
#include "DateTexts.h"
#include "DayItemSummary.h"
#include "DayTextMerge.h"
#include "Dialogs.h"
#include "EditorRecovery.h"
#include "IniFile.h"
#include "ProgramHome.h"
#include "ProjectItemGrid.h"
#include "RecordSet.h"
#include "Reports.h"
#include "RichEdit.h"
#include "RichTextCommands.h"
#include "Tables.h"
#include "TimeSource.h"
#include "UserError.h"
#include "WindowState.h"
#include "WorkLogCategories.h"
#include "WorkLogDayTools.h"
#include "WorkLogReport.h"
#include "WorkLogSearchPanel.h"
#include "WorkLogTree.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSessionManager>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Where the window keeps its state in the window-state file.
constexpr char StateSection[] = "f_gzrz";
// The ini key of the centre tab index, also used as the tab widget's object name.
constexpr char CentreTabKey[] = "cxPageControl1";
constexpr char SidePanelName[] = "RzSizePanel1";

// Turns the char constants above into QString as UTF-8.
QString text(const char* s)
{
    return QString::fromUtf8(s);
}

// Flat, never default and taking no focus, so the toolbar never draws the focus away from the
// editor.
QPushButton* flatButton(const QString& caption, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(text(name));
    b->setFlat(true);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
} // namespace

// m_store stays bound to the program database for the window's life. buildLayout must come before
// setUpItemHooks and setCurrentDay, because both use the grid and the editor it creates.
WorkLogWindow::WorkLogWindow(QWidget* parent) : QDialog(parent), m_store(programDatabase())
{
    setObjectName(text(StateSection));
    setWindowTitle(QStringLiteral("工作日志管理"));
    setWindowFlag(Qt::WindowMinMaxButtonsHint);
    resize(945, 546);
    buildLayout();
    setUpItemHooks();
    // No day at the start, so the editor is read-only.
    setCurrentDay({});
    m_buildTimer = new QTimer(this);
    m_buildTimer->setObjectName(QStringLiteral("Timer1"));
    m_buildTimer->setSingleShot(true);
    // A single-shot 1 ms timer runs buildTree once prepare has returned and the event loop has
    // control again.
    m_buildTimer->setInterval(1);
    // The guard shows a read failure instead of letting it leave the timer slot.
    connect(m_buildTimer, &QTimer::timeout, this, [this] { Ui::guarded(this, [&] { buildTree(); }); });
}

WorkLogWindow::~WorkLogWindow() = default;

void WorkLogWindow::buildLayout()
{
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("Panel3"));
    m_save = flatButton(QStringLiteral("存盘"), "b_save", top);
    m_find = flatButton(QStringLiteral("查询"), "SpeedButton1", top);
    m_replace = flatButton(QStringLiteral("替换"), "SpeedButton2", top);
    m_majorBox = new CategoryBox(top);
    m_majorBox->setObjectName(QStringLiteral("ck_lb"));
    m_minorBox = new CategoryBox(top);
    m_minorBox->setObjectName(QStringLiteral("ck_lb2"));
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(4, 2, 4, 2);
    topLayout->addWidget(m_save);
    topLayout->addWidget(m_find);
    topLayout->addWidget(m_replace);
    topLayout->addSpacing(16);
    topLayout->addWidget(new QLabel(QStringLiteral("日志大类"), top));
    topLayout->addWidget(m_majorBox);
    topLayout->addWidget(new QLabel(QStringLiteral("日志小类"), top));
    topLayout->addWidget(m_minorBox);
    m_dayTools = new WorkLogDayTools(*this, top);
    topLayout->addWidget(m_dayTools);
    topLayout->addStretch();

    m_splitter = new QSplitter(Qt::Horizontal, this);
    auto* side = new QWidget(m_splitter);
    side->setObjectName(text(SidePanelName));
    m_leftTabs = new QTabWidget(side);
    m_leftTabs->setObjectName(QStringLiteral("PageControl1"));
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(m_leftTabs);
    m_tree = new WorkLogTree;
    m_tree->setObjectName(QStringLiteral("tree"));
    m_leftTabs->addTab(m_tree, QStringLiteral("列表"));
    m_leftTabs->widget(0)->setObjectName(QStringLiteral("tree"));
    m_search = new WorkLogSearchPanel;
    m_leftTabs->addTab(m_search, QStringLiteral("查询"));

    m_centreTabs = new QTabWidget(m_splitter);
    m_centreTabs->setObjectName(text(CentreTabKey));
    m_noteTab = new QWidget;
    m_noteTab->setObjectName(QStringLiteral("cxTabSheet1"));
    m_centreTabs->addTab(m_noteTab, QStringLiteral("备注模式"));
    auto* listTab = new QWidget;
    listTab->setObjectName(QStringLiteral("cxTabSheet2"));
    m_items = new ProjectItemGrid(listTab);
    auto* listLayout = new QVBoxLayout(listTab);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(m_items->grid());
    m_centreTabs->addTab(listTab, QStringLiteral("列表模式"));
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    // The left panel starts 213 pixels wide and the centre takes the rest of the 945. buildTree
    // may then restore a stored width.
    m_splitter->setSizes({213, 945 - 213});

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Panel4"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(m_splitter, 1);
    layout->addWidget(m_status);

    RichTextHost host;
    host.window = this;
    host.container = m_noteTab;
    host.saveButton = m_save;
    host.findButton = m_find;
    host.replaceButton = m_replace;
    host.selectedCaption = [this] { return m_currentDay; };
    // RichTextCommands creates the editor inside the note tab and works the given buttons;
    // editor() is usable only from here on.
    m_commands = new RichTextCommands(host);

    connect(m_save, &QPushButton::clicked, this, [this] { saveDay(); });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &WorkLogWindow::onNodeChanged);
    connect(m_leftTabs, &QTabWidget::currentChanged, this, &WorkLogWindow::onLeftTabChanged);
    connect(m_majorBox, &QComboBox::activated, this, [this] { majorChosen(true); });
    // Choosing a minor category counts as a change. setSaveEnabled still refuses while no day is
    // shown.
    connect(m_minorBox, &QComboBox::activated, this, [this] { setSaveEnabled(true); });
    // Nothing can be typed while no day is shown; a change made by the
    // program there (an item's day rebuilt) is nothing to save either.
    connect(editor(), &QTextEdit::textChanged, this, [this] {
        if (m_currentDay.isEmpty())
            setSaveEnabled(false);
    });
#ifndef QT_NO_SESSIONMANAGER
    // Both the end of the session and quitting keep unsaved text as a recovery copy, which prepare
    // offers back next time.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { keepUnsavedText(); });
#endif
    connect(qApp, &QCoreApplication::aboutToQuit, this, &WorkLogWindow::keepUnsavedText);
    auto* saveKey = new QShortcut(QKeySequence::Save, this);
    // Ctrl+S does nothing while nothing has changed.
    connect(saveKey, &QShortcut::activated, this, [this] {
        if (isModified())
            saveDay();
    });
    connect(m_search->searchButton(), &QPushButton::clicked, this, [this] { runSearch(); });
    connect(m_search->printButton(), &QPushButton::clicked, this, [this] { printFound(); });
    connect(m_search->records(), &RecordSet::currentRowChanged, this, &WorkLogWindow::onFoundRowChanged);
}

RichEdit* WorkLogWindow::editor() const
{
    return m_commands->editor;
}

void WorkLogWindow::setSaveEnabled(bool enabled)
{
    // Save can never be enabled without a day, so isModified is false whenever no day is shown.
    m_save->setEnabled(enabled && !m_currentDay.isEmpty());
}

void WorkLogWindow::setCurrentDay(const QString& day)
{
    m_currentDay = day;
    editor()->setReadOnly(day.isEmpty());
    // The navigator is updated because whether items may be appended depends on a day being shown.
    m_items->grid()->updateNavigator();
}

bool WorkLogWindow::isModified() const
{
    return m_save->isEnabled();
}

QString WorkLogWindow::statusText() const
{
    return m_status->text();
}

// ---- opening -------------------------------------------------------------------

void WorkLogWindow::prepare()
{
    // Set first, so a prepare that fails part-way is not retried on every later show.
    m_prepared = true;
    setCurrentDay({});
    {
        const IniFile ini(defaultWindowStateFile());
        const int tab = ini.readInteger(text(StateSection), text(CentreTabKey), 0);
        // A stored index outside the tabs, such as -1 or 5 with two tabs, falls back to the first
        // tab.
        m_centreTabs->setCurrentIndex(tab >= 0 && tab < m_centreTabs->count() ? tab : 0);
    }
    // Recovery runs before anything is read, so a restored day is already saved when the tree
    // later shows it.
    offerRecovery();
    m_userFlag = m_store.userFlag();
    m_items->setProjectNames(m_store.projectNames());

    WorkLogCategories categories(programDatabase());
    const QList<WorkLogCategory> majors = categories.majors();
    m_search->prepare(majors, TimeSource::today());
    m_majorBox->setCategories(majors);
    if (majors.isEmpty())
        return; // no category: the tree stays empty
    m_majorBox->setCode(majors.first().code);
    majorChosen(false);
    // The tree is built only after the timer fires, not inside this show event.
    m_buildTimer->start();
}

void WorkLogWindow::buildTree()
{
    // Stopped in case buildTree is called directly while the timer is still pending.
    m_buildTimer->stop();
    m_leftTabs->setCurrentIndex(0);
    fillWorkArea(this);
    m_items->grid()->loadLayout(false, QString(), text(StateSection));
    {
        const IniFile ini(defaultWindowStateFile());
        restoreSizePanel(ini, text(StateSection), m_splitter->widget(0));
    }
    // build clears and refills the tree. The flag keeps onNodeChanged from asking questions or
    // showing a day meanwhile.
    m_restoringSelection = true;
    m_tree->build(m_store);
    m_restoringSelection = false;
    if (m_tree->topLevelItemCount() == 0)
        return;
    // The window opens on yesterday. selectDay goes as deep as nodes exist, so a missing yesterday
    // falls back to its month or year node.
    const QString yesterday = dateText(TimeSource::today().addDays(-1));
    m_restoringSelection = true;
    QTreeWidgetItem* node = m_tree->selectDay(yesterday, m_store);
    m_restoringSelection = false;
    if (node)
        showNode(node);
}

void WorkLogWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The window is prepared only once, on its first show.
    if (!m_prepared)
        Ui::guarded(this, [&] { prepare(); });
}

// ---- the tree ------------------------------------------------------------------

void WorkLogWindow::onNodeChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    if (m_restoringSelection)
        return;
    // If the user stays, the tree goes back to the previous node under the flag, so this handler
    // does not run again for that move.
    if (!settleItemEdit() || !leaveDay()) {
        m_restoringSelection = true;
        m_tree->setCurrentItem(previous);
        m_restoringSelection = false;
        return;
    }
    Ui::guarded(this, [&] { showNode(current); });
}

void WorkLogWindow::onLeftTabChanged(int index)
{
    // Selecting the tab that is already recorded does nothing.
    if (m_restoringSelection || index == m_leftTab)
        return;
    if (!settleItemEdit() || !leaveDay()) {
        m_restoringSelection = true;
        m_leftTabs->setCurrentIndex(m_leftTab);
        m_restoringSelection = false;
        return;
    }
    // The tab is recorded only after leaving succeeded, so a refused switch can return to it.
    m_leftTab = index;
    if (index == 0) {
        Ui::guarded(this, [&] { showNode(m_tree->currentItem()); });
    } else {
        Ui::guarded(this, [&] { showFoundRow(); });
    }
}

// ---- the search tab ----------------------------------------------------------------

bool WorkLogWindow::runSearch()
{
    if (!settleItemEdit() || !leaveDay())
        return false;
    // takeFilter trims the keyword box even when the search is then refused.
    const WorkLogFilter filter = m_search->takeFilter();
    try {
        checkFilter(filter); // reversed dates, an over-long keyword: said in the status bar
    } catch (const UserError& e) {
        m_status->setText(e.message());
        return false;
    }
    RecordSet* found = m_search->records();
    QList<QVariantMap> rows;
    const bool ok =
        Ui::guarded(this, [&] { rows = WorkLogSearch(programDatabase()).days(filter, m_userFlag); });
    m_restoringSelection = true; // no row-change events while the list is refilled
    // A failed read closes the list, so showFoundRow below clears the day and the items.
    if (ok)
        found->open(rows);
    else
        found->close();
    m_restoringSelection = false;
    // The filter is kept for printing, so a print uses the filter of the last search run.
    m_lastFilter = filter;
    // Printing is possible only after a successful search with rows.
    m_search->printButton()->setEnabled(ok && !rows.isEmpty());
    Ui::guarded(this, [&] { showFoundRow(); });
    return ok;
}

void WorkLogWindow::onFoundRowChanged(int row)
{
    // Ignored while the search tab is hidden, and also while the same row is reported again.
    if (m_restoringSelection || row == m_foundRow || m_leftTabs->currentIndex() != 1)
        return;
    if (!settleItemEdit() || !leaveDay()) {
        m_restoringSelection = true;
        m_search->records()->setCurrentRow(m_foundRow);
        m_restoringSelection = false;
        return;
    }
    Ui::guarded(this, [&] { showFoundRow(); });
}

void WorkLogWindow::showFoundRow()
{
    // The day is cleared first, so the editor is read-only while content loads and stays that way
    // if showing fails.
    setCurrentDay({});
    m_status->clear();
    m_commands->clearContent();
    setSaveEnabled(false);
    RecordSet* found = m_search->records();
    // The shown row is remembered so that onFoundRowChanged can move back to it.
    m_foundRow = found->currentRow();
    if (!found->isOpen() || m_foundRow < 0) {
        m_items->showItems({});
        return;
    }
    const QString day = found->rowAt(m_foundRow).value(storedName(WorkLogTable::Day)).toString();
    showDay(day);
    m_items->showItems(m_store.items(day));
    // The day becomes current only after loading. Text loaded while m_currentDay is empty makes
    // the textChanged handler turn save off, so loaded text is not a change.
    setCurrentDay(day);
}

void WorkLogWindow::showNode(QTreeWidgetItem* node)
{
    setCurrentDay({});
    m_status->clear();
    m_commands->clearContent();
    setSaveEnabled(false);
    // With no year nodes nothing is shown.
    if (m_tree->topLevelItemCount() == 0)
        return;
    // With no node given, the first year is selected under the flag and shown.
    if (!node) {
        node = m_tree->topLevelItem(0);
        m_restoringSelection = true;
        m_tree->setCurrentItem(node);
        m_restoringSelection = false;
    }
    m_tree->loadChildren(node, m_store);
    const QString path = WorkLogTree::pathOf(node);
    if (WorkLogTree::levelOf(node) == WorkLogTree::Level::Day)
        showDay(WorkLogTree::keyOf(node));
    // The grid lists the items for the node's path, for a year or month node as well as for a day.
    m_items->showItems(m_store.items(path));
    // Only a day node makes a day current; for a year or month the editor stays read-only.
    if (WorkLogTree::levelOf(node) == WorkLogTree::Level::Day)
        setCurrentDay(path);
}

void WorkLogWindow::showDay(const QString& day)
{
    // The status first shows the day and its weekday. A day with categories replaces this with the
    // store's status text.
    m_status->setText(day + QLatin1Char(' ') + weekdayText(parseDateText(day)));
    const std::optional<WorkLogDay> stored = m_store.day(day);
    // With no stored row the editor stays cleared and the boxes keep what they showed.
    if (!stored)
        return;
    if (!stored->content.isEmpty()) {
        m_commands->loadContent(stored->content);
        // Save is turned off after loading, so stored text never counts as a change. This matters
        // in reloadShownDay, where the day is already current.
        setSaveEnabled(false);
    }
    if (!stored->majorCode.isEmpty()) {
        m_majorBox->setCode(stored->majorCode);
        // majorChosen(false) lists the minor categories and picks the first; the stored minor
        // category then replaces it.
        majorChosen(false);
        if (!stored->minorCode.isEmpty())
            m_minorBox->setCode(stored->minorCode);
        else
            m_minorBox->setCurrentIndex(-1); // no minor category is proposed for the day
        m_status->setText(m_store.statusText(*stored));
    } else {
        // The day has no categories: the boxes show none (not the last day's).
        m_majorBox->setCurrentIndex(-1);
        m_minorBox->setCategories({});
    }
}

// Used when the user drops changes but stays on the day: its text is read again from the store.
void WorkLogWindow::reloadShownDay()
{
    m_commands->clearContent();
    showDay(m_currentDay);
    setSaveEnabled(false);
}

bool WorkLogWindow::settleDayText()
{
    if (!isModified())
        return true;
    // Yes returns the result of saving, so a failed save keeps the user here. No reloads the
    // stored text. Any other answer means stay.
    const int answer = Ui::askToSaveChanges(this);
    if (answer == Dialogs::Yes)
        return saveDay();
    if (answer == Dialogs::No) {
        Ui::guarded(this, [&] { reloadShownDay(); });
        return true;
    }
    return false;
}

// ---- saving ----------------------------------------------------------------------

bool WorkLogWindow::saveDay()
{
    if (m_currentDay.isEmpty())
        return false;
    // Save is turned off only after the store accepted the day. A failure leaves it on and returns
    // false.
    return Ui::guarded(this, [&] {
        WorkLogDayContent content;
        content.content = m_commands->contentRtf();
        // The plain text is stored through DayItemSummary::storedPlainText, next to the RTF.
        content.plainText = DayItemSummary::storedPlainText(editor()->toPlainText());
        content.majorCode = m_majorBox->codeToSave();
        content.minorCode = m_minorBox->codeToSave();
        m_store.saveDay(m_currentDay, content);
        setSaveEnabled(false);
    });
}

bool WorkLogWindow::leaveDay()
{
    if (!isModified())
        return true;
    if (m_currentDay.isEmpty()) {
        // Nothing that could be stored: a category chosen without a day.
        setSaveEnabled(false);
        return true;
    }
    const int answer = Ui::askToSaveChanges(this);
    if (answer == Dialogs::Yes)
        return saveDay();
    // No drops the changes only by turning save off; the editor is not reloaded. The shown callers
    // then show another day, redraw it or close.
    if (answer == Dialogs::No) {
        setSaveEnabled(false);
        return true;
    }
    return false;
}

void WorkLogWindow::majorChosen(bool byUser)
{
    QList<WorkLogCategory> minors;
    if (m_majorBox->showsText())
        Ui::guarded(this, [&] { minors = WorkLogCategories(programDatabase()).minors(m_majorBox->code()); });
    m_minorBox->setCategories(minors);
    if (!minors.isEmpty())
        m_minorBox->setCode(minors.first().code);
    // Any choice of the user is a change, also of a major category without minor ones.
    if (byUser)
        setSaveEnabled(true);
}

// ---- project items -----------------------------------------------------------------

void WorkLogWindow::setUpItemHooks()
{
    RecordSet::Hooks hooks;
    // New items are refused while no day is shown.
    hooks.beforeInsert = [this] { return !m_currentDay.isEmpty(); };
    hooks.newRecord = [this](RecordSet::Row& row) {
        // A new row takes the shown day.
        row.insert(storedName(ProjectItemTable::Day), m_currentDay);
    };
    hooks.beforePost = [this](RecordSet::Row& row) {
        ProjectItem item = ProjectItemGrid::itemFromRow(row);
        const QString refusal = WorkLogStore::trimAndCheck(item);
        // The trimmed project and work are written back before any refusal, so the row shows what
        // was checked. Hours are written only when the item passed. The UserError refuses the
        // post.
        row.insert(storedName(ProjectItemTable::Project), item.project);
        row.insert(storedName(ProjectItemTable::Work), item.work);
        if (!refusal.isEmpty())
            throw UserError(refusal);
        row.insert(storedName(ProjectItemTable::Hours), item.hours);
        // The item rebuilds its day's text: typed text is settled first.
        return settleDayText();
    };
    // Deleting an item also rebuilds its day's text, so typed text is settled first here too.
    hooks.beforeDelete = [this](const RecordSet::Row&) { return settleDayText(); };
    hooks.save = [this](RecordSet::Row& row, bool) {
        ProjectItem item = ProjectItemGrid::itemFromRow(row);
        // The store returns the rebuilt day, which is kept with its day for afterPost to show.
        m_rebuiltContent = m_store.saveItem(item, DayTextMerge::rebuilt);
        m_rebuiltDay = item.day;
        // The id that the store gave to a new item is written into the row.
        row.insert(storedName(ProjectItemTable::AutoId), item.id);
    };
    hooks.remove = [this](const RecordSet::Row& row) {
        const ProjectItem item = ProjectItemGrid::itemFromRow(row);
        m_rebuiltContent = m_store.removeItem(item, DayTextMerge::rebuilt);
        m_rebuiltDay = item.day;
    };
    hooks.afterPost = [this](const RecordSet::Row&) { showRebuiltDay(); };
    hooks.afterDelete = [this](const RecordSet::Row&) { showRebuiltDay(); };
    m_items->records()->setHooks(hooks);
    m_items->grid()->setAppendAllowed([this] { return !m_currentDay.isEmpty(); });
}

WorkLogStore::DayRebuild WorkLogWindow::dayRebuild()
{
    return DayTextMerge::rebuilt;
}

void WorkLogWindow::showRebuiltDay()
{
    // std::exchange empties the remembered day, so each rebuild is shown at most once.
    const QString day = std::exchange(m_rebuiltDay, QString());
    // A rebuild for a day other than the one shown leaves the editor as it is.
    if (day.isEmpty() || day != m_currentDay)
        return; // the editor keeps what it shows
    m_commands->loadContent(m_rebuiltContent.content);
    setSaveEnabled(false);
}

// Yes posts through the navigator and returns its result. No cancels the row edit. Any other
// answer means stay.
bool WorkLogWindow::settleItemEdit()
{
    RecordSet* records = m_items->records();
    if (!records->isEditing())
        return true;
    const int answer = Ui::askToSaveChanges(this);
    if (answer == Dialogs::Yes)
        return m_items->grid()->runNavigator(NavigatorButton::Post);
    if (answer == Dialogs::No) {
        records->cancel();
        return true;
    }
    return false;
}

// ---- session end -------------------------------------------------------------------

void WorkLogWindow::keepUnsavedText()
{
    // Only a shown day with changes is kept.
    if (m_currentDay.isEmpty() || !isModified())
        return;
    EditorRecovery::workLogDays().save({m_currentDay, m_commands->contentRtf()});
}

void WorkLogWindow::offerRecovery()
{
    const EditorRecovery recovery = EditorRecovery::workLogDays();
    const std::optional<EditorRecovery::Copy> copy = recovery.load();
    if (!copy)
        return;
    Ui::guarded(this, [&] {
        const int answer = Dialogs::instance().messageBox(
            this,
            QStringLiteral("上次会话结束时, 日志") + copy->key +
                QStringLiteral("有未存盘的内容。\r是否恢复并存盘?"),
            QStringLiteral("提示"), Dialogs::Buttons::YesNo, Dialogs::Icon::Question);
        // Declining discards the copy, so it is not offered again.
        if (answer != Dialogs::Yes) {
            recovery.discard();
            return;
        }
        // A day that is gone keeps its copy: the store says so, nothing is lost.
        const std::optional<WorkLogDay> stored = m_store.day(copy->key);
        // The stored day, or an empty WorkLogDay when none exists, is combined with the kept RTF
        // and saved. The copy is discarded only afterwards, so a failed save keeps it for the next
        // offer.
        m_store.saveDay(copy->key, DayTextMerge::fromRtf(stored.value_or(WorkLogDay()), copy->rtf));
        recovery.discard();
    });
}

// ---- closing -----------------------------------------------------------------------

void WorkLogWindow::storeWindowState()
{
    // The grid layout, the centre tab and the side panel width go to the window-state file that
    // prepare and buildTree read.
    m_items->grid()->saveLayout(QString(), text(StateSection));
    IniFile ini(defaultWindowStateFile());
    ini.writeInteger(text(StateSection), text(CentreTabKey), m_centreTabs->currentIndex());
    saveSizePanel(ini, text(StateSection), m_splitter->widget(0));
}

void WorkLogWindow::done(int result)
{
    // Closing is refused while the user stays; the window state is stored only when the window
    // really closes.
    if (!settleItemEdit() || !leaveDay())
        return;
    storeWindowState();
    QDialog::done(result);
}

// ---- printing ----------------------------------------------------------------------

void WorkLogWindow::printFound()
{
    using WorkLogReport::Kind;
    Ui::guarded(this, [&] {
        // "列表模式" prints the project items of the found days.
        const Kind kind = m_centreTabs->currentIndex() == 1 ? Kind::ProjectItems : Kind::Days;
        ReportData data = kind == Kind::ProjectItems
                              ? WorkLogReport::projectItems(programDatabase(), m_lastFilter, m_userFlag)
                              : WorkLogReport::days(programDatabase(), m_lastFilter, m_userFlag);
        // data.open tells the report whether the found list is open.
        data.open = m_search->records()->isOpen();
        const QString file = programHome() + WorkLogReport::templateFileName(kind);
        // When reportRunner is set it runs the report instead of Reports::runReport.
        if (reportRunner)
            reportRunner(this, file, data);
        else
            Reports::runReport(this, file, WorkLogReport::defaultTemplateText(kind), data, false, true);
    });
}
