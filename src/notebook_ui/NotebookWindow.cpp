/*
 * Runs the notebook window: a lazily loaded node tree and a name search on the left, a rich-text
 * editor for one note on the right. m_shown records what the editor holds (a tree node, a search
 * row or nothing) and its id. m_quiet silences the selection and tab handlers while the code
 * itself changes them. m_damaged marks salvaged content shown read-only. The first show starts a
 * one-shot timer for initialLoad. Selection changes, tab switches, new nodes and closing pass
 * through leaveNote, which may ask to save, and restoreShown undoes a refused move. UserError from
 * store calls becomes a warning through guarded.
 */
#include "NotebookWindow.h"
#include "WindowState.h"

#include "DataModule.h"
#include "DeriveTitle.h"
#include "Dialogs.h"
#include "DocumentLoader.h"
#include "EditorRecovery.h"
#include "EnterKey.h"
#include "ModalRunner.h"
#include "NoteCompression.h"
#include "NoteParentChooser.h"
#include "NoteSearchModel.h"
#include "NoteTree.h"
#include "RichEdit.h"
#include "RichTextCommands.h"
#include "UserError.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSessionManager>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Turns a UserError from command into a warning owned by owner and returns false, so callers can
// stop after a failed store call. Other exception types pass through.
template <typename F> bool guarded(QWidget* owner, F&& command)
{
    try {
        command();
        return true;
    } catch (const UserError& e) {
        Ui::warning(e.message(), owner);
        return false;
    }
}

// Shown in the empty editor while no note is shown.
constexpr char NoNoteHint[] = "请在左边的树上选择一个节点, 或右击树建立节点";

QToolButton* toolButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setAutoRaise(true);
    return b;
}

} // namespace

// With no db given, the program's database is used. RichTextCommands creates the editor inside
// editorBox, so the editor exists only after that line, and its filter and connections come later.
NotebookWindow::NotebookWindow(QWidget* parent, LocalDb* db)
    : QDialog(parent), m_store(db ? *db : programDatabase()), m_tree(new NoteTree(m_store, this)),
      m_search(new NoteSearchModel(this))
{
    setObjectName(QStringLiteral("f_note"));
    setWindowTitle(QStringLiteral("记事本管理"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // Set before any item is built, because makeItem applies the icon only when an item is
    // created.
    m_tree->setNodeIcon(style()->standardIcon(QStyle::SP_FileIcon));

    // ---- left side: tree and search ----
    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControl1"));
    listTab = new QWidget(tabs);
    listTab->setObjectName(QStringLiteral("TabSheet1"));
    searchTab = new QWidget(tabs);
    searchTab->setObjectName(QStringLiteral("TabSheet2"));
    tabs->addTab(listTab, QStringLiteral("列表"));
    tabs->addTab(searchTab, QStringLiteral("查询"));

    tree = new QTreeView(listTab);
    tree->setObjectName(QStringLiteral("tree"));
    tree->setModel(m_tree->model());
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    // A custom menu request lets updateNodeMenu enable the actions for the current node before the
    // popup.
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    tree->setUniformRowHeights(true);
    auto* listLayout = new QVBoxLayout(listTab);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(tree);

    searchEdit = new QLineEdit(searchTab);
    searchEdit->setObjectName(QStringLiteral("e_cx"));
    searchButton = new QPushButton(QStringLiteral("开始查询"), searchTab);
    searchButton->setObjectName(QStringLiteral("BitBtn1"));
    searchGrid = new QTableView(searchTab);
    searchGrid->setObjectName(QStringLiteral("DBGrid1"));
    searchGrid->setModel(m_search);
    searchGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    searchGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    searchGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    searchGrid->verticalHeader()->setDefaultSectionSize(20);
    searchGrid->setColumnWidth(0, 165);
    auto* searchLayout = new QVBoxLayout(searchTab);
    searchLayout->setContentsMargins(2, 2, 2, 2);
    searchLayout->addWidget(searchEdit);
    searchLayout->addWidget(searchButton);
    searchLayout->addWidget(searchGrid, 1);

    nodeMenu = new QMenu(this);
    nodeMenu->setObjectName(QStringLiteral("PopupMenu1"));
    newTopNodeAction = nodeMenu->addAction(QStringLiteral("建根节点"), this, &NotebookWindow::newTopNode);
    newTopNodeAction->setObjectName(QStringLiteral("N1"));
    newChildNodeAction = nodeMenu->addAction(QStringLiteral("建子节点"), this, &NotebookWindow::newChildNode);
    newChildNodeAction->setObjectName(QStringLiteral("N6"));
    renameNodeAction = nodeMenu->addAction(QStringLiteral("节点重命名"), this, &NotebookWindow::renameNode);
    renameNodeAction->setObjectName(QStringLiteral("N2"));
    deleteNodeAction = nodeMenu->addAction(QStringLiteral("删除节点"), this, &NotebookWindow::deleteNode);
    deleteNodeAction->setObjectName(QStringLiteral("N3"));
    nodeMenu->addSeparator()->setObjectName(QStringLiteral("N8"));
    newMonthNodesAction = nodeMenu->addAction(QStringLiteral("在本节点下新建本月全部节点"), this,
                                              &NotebookWindow::newMonthNodes);
    newMonthNodesAction->setObjectName(QStringLiteral("N9"));

    // ---- right side: tool bar, category path, editor ----
    editorPanel = new QWidget(this);
    editorPanel->setObjectName(QStringLiteral("Panel1"));
    toolBar = new QWidget(editorPanel);
    toolBar->setObjectName(QStringLiteral("Panel3"));
    saveButton = toolButton(toolBar, "b_save", QStringLiteral("存盘"));
    findButton = toolButton(toolBar, "SpeedButton1", QStringLiteral("查询"));
    replaceButton = toolButton(toolBar, "SpeedButton2", QStringLiteral("替换"));
    categoryLabel = new QLabel(QStringLiteral("类别"), toolBar);
    categoryLabel->setObjectName(QStringLiteral("Label1"));
    categoryLabel->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    categoryLabel->setCursor(Qt::PointingHandCursor);
    categoryEdit = new QLineEdit(toolBar);
    categoryEdit->setObjectName(QStringLiteral("e_lb"));
    categoryEdit->setReadOnly(true);
    categoryEdit->setToolTip(QStringLiteral("双击修改节点类别"));
    auto* bar = new QHBoxLayout(toolBar);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->addWidget(saveButton);
    bar->addWidget(findButton);
    bar->addWidget(replaceButton);
    bar->addSpacing(12);
    bar->addWidget(categoryLabel);
    bar->addWidget(categoryEdit, 1);

    auto* editorBox = new QWidget(editorPanel);
    editorBox->setObjectName(QStringLiteral("editorBox"));
    auto* right = new QVBoxLayout(editorPanel);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    right->addWidget(toolBar);
    right->addWidget(editorBox, 1);

    splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(tabs);
    splitter->addWidget(editorPanel);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({209, 600});
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(splitter);
    resize(900, 600);

    RichTextHost host;
    host.window = this;
    host.container = editorBox;
    host.saveButton = saveButton;
    host.findButton = findButton;
    host.replaceButton = replaceButton;
    // Evaluated each time the commands call it, so it always reflects the current node.
    host.selectedCaption = [this] { return m_tree->caption(selectedNode()); };
    m_commands = new RichTextCommands(host);
    editor = m_commands->editor;
    // Built once and reused. moveToOtherParent clears its tree before every use.
    parentChooser = new NoteParentChooser(m_store, this);

    loadTimer = new QTimer(this);
    loadTimer->setObjectName(QStringLiteral("Timer1"));
    loadTimer->setSingleShot(true);
    // A 1 ms single shot runs initialLoad after the show event returns, so the window appears
    // before the store is read.
    loadTimer->setInterval(1);

    connect(loadTimer, &QTimer::timeout, this, &NotebookWindow::initialLoad);
    connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &NotebookWindow::onTreeCurrentChanged);
    connect(tree, &QTreeView::clicked, this, &NotebookWindow::onTreeClicked);
    connect(tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        updateNodeMenu();
        nodeMenu->popup(tree->viewport()->mapToGlobal(pos));
    });
    connect(searchButton, &QPushButton::clicked, this, &NotebookWindow::search);
    Ui::onEnter(searchEdit, [this] { search(); });
    connect(searchGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &NotebookWindow::onSearchCurrentChanged);
    connect(tabs, &QTabWidget::currentChanged, this, &NotebookWindow::tabChanged);
    connect(saveButton, &QToolButton::clicked, this, &NotebookWindow::save);
    categoryLabel->installEventFilter(this);
    categoryEdit->installEventFilter(this);
    editor->installEventFilter(this); // after the commands' filter, so it sees keys first
#ifndef QT_NO_SESSIONMANAGER
    // At session end, unsaved text goes to the recovery store that offerRecovery reads on the next
    // start.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { keepUnsavedText(); });
#endif
    // Starts with nothing shown: save is disabled and the editor is read-only with the hint.
    setSaveEnabled(false);
    updateEditable();
}

NotebookWindow::~NotebookWindow() = default;

// ---- start ------------------------------------------------------------------------

void NotebookWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show loads. Later shows keep the tree and the shown note.
    if (!m_started) {
        m_started = true;
        scheduleInitialLoad();
    }
}

void NotebookWindow::scheduleInitialLoad()
{
    loadTimer->start();
}

void NotebookWindow::initialLoad()
{
    loadTimer->stop();
    setTab(0);
    fillWorkArea(this);
    // Lets pending events such as painting run before the recovery prompt and the store reads.
    QApplication::processEvents();
    offerRecovery(); // before the tree is read, so it shows the restored note's name
    // If reading fails, the tree stays empty, so the branch below is skipped and the editor keeps
    // its hint.
    guarded(this, [this] { m_tree->loadTopNodes(); });
    if (!m_tree->isEmpty()) {
        selectNode(m_tree->model()->index(0, 0));
        // Passing true expands the first node at once instead of waiting for a click.
        showSelectedNode(true);
    }
}

// ---- selection helpers ---------------------------------------------------------------

QModelIndex NotebookWindow::selectedNode() const
{
    // The current node: a mouse press makes it current before it selects it.
    return tree->selectionModel()->currentIndex();
}

void NotebookWindow::selectNode(const QModelIndex& node)
{
    // The old value is restored rather than reset to false, so a nested call keeps the caller's
    // silence.
    const bool quiet = m_quiet;
    m_quiet = true;
    if (node.isValid())
        tree->selectionModel()->setCurrentIndex(node, QItemSelectionModel::ClearAndSelect);
    else
        tree->selectionModel()->clear();
    m_quiet = quiet;
}

void NotebookWindow::selectSearchRow(int row)
{
    const bool quiet = m_quiet;
    m_quiet = true;
    if (m_search->hasRow(row))
        searchGrid->selectionModel()->setCurrentIndex(
            m_search->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        searchGrid->selectionModel()->clear();
    m_quiet = quiet;
}

void NotebookWindow::setTab(int index)
{
    const bool quiet = m_quiet;
    m_quiet = true;
    tabs->setCurrentIndex(index);
    m_tab = index;
    m_quiet = quiet;
}

void NotebookWindow::setSaveEnabled(bool on)
{
    saveButton->setEnabled(on);
}

void NotebookWindow::onTreeCurrentChanged()
{
    // The code's own selection changes stop here; user moves go through leaveNote in
    // openSelectedNode.
    if (m_quiet)
        return;
    openSelectedNode();
}

void NotebookWindow::onTreeClicked(const QModelIndex& node)
{
    if (m_quiet)
        return;
    // A click on the note already shown keeps its text; it only loads the
    // children not loaded yet, and unfolds children that moving through the
    // tree loaded.
    if (m_shown.kind == Shown::TreeNode && m_shown.node == node) {
        guarded(this, [&] {
            const bool loaded = m_tree->loadChildren(node);
            // The node expands when its id was waiting in m_unfoldOnClick (put there by
            // showSelectedNode) or when this click loaded its level.
            if (m_unfoldOnClick.remove(m_tree->nodeId(node)) || loaded)
                tree->expand(node);
        });
    }
}

void NotebookWindow::onSearchCurrentChanged()
{
    if (m_quiet)
        return;
    // If the user refuses, the selection goes back to the shown note without reloading it.
    if (!leaveNote()) {
        restoreShown();
        return;
    }
    showSearchRow();
}

// ---- unsaved changes ------------------------------------------------------------------

bool NotebookWindow::leaveNote()
{
    // Nothing can be lost when save is disabled (no edit since load or save) or when no note is
    // shown.
    if (!saveButton->isEnabled() || m_shown.kind == Shown::None)
        return true;
    const int answer = Ui::askToSaveChanges(this);
    // Yes continues only if the save worked, No drops the edits, and any other answer cancels the
    // move.
    if (answer == Dialogs::Yes)
        return saveShown();
    if (answer == Dialogs::No) {
        setSaveEnabled(false);
        return true;
    }
    return false;
}

void NotebookWindow::restoreShown()
{
    // Back to where the shown note is, without loading it again.
    if (m_shown.kind == Shown::TreeNode) {
        // setTab and selectNode are silent, so restoring does not start another leaveNote.
        setTab(0);
        selectNode(m_shown.node);
    } else if (m_shown.kind == Shown::SearchRow) {
        setTab(1);
        selectSearchRow(m_shown.row);
    }
}

void NotebookWindow::reject()
{
    // A cancelled save prompt keeps the window open.
    if (!leaveNote())
        return;
    QDialog::reject();
}

// ---- node click ------------------------------------------------------------------------

void NotebookWindow::openSelectedNode()
{
    if (!leaveNote()) {
        restoreShown();
        return;
    }
    showSelectedNode();
}

void NotebookWindow::showSelectedNode(bool unfold)
{
    // The old state is cleared first, so an empty tree or a failed read leaves nothing shown.
    setSaveEnabled(false);
    m_commands->clearContent();
    categoryEdit->clear();
    m_shown = Shown();
    m_damaged = false;
    updateEditable();
    if (m_tree->isEmpty())
        return;
    QModelIndex node = selectedNode();
    if (!node.isValid()) {
        node = m_tree->model()->index(0, 0);
        selectNode(node);
    }
    const qint64 id = m_tree->nodeId(node);
    guarded(this, [&] {
        // Nothing more when the level was loaded before. With unfold false, the id is remembered
        // so the next click on this node expands it.
        if (!m_tree->loadChildren(node))
            return;
        if (unfold)
            tree->expand(node);
        else
            m_unfoldOnClick.insert(id);
    });
    // m_shown is set even when showContent fails, so a later save targets this id.
    m_shown.kind = Shown::TreeNode;
    m_shown.node = node;
    m_shown.id = id;
    showContent(id);
    updateEditable();
}

void NotebookWindow::loadStored(qint64 id)
{
    m_damaged = false;
    const QByteArray stored = m_store.storedContent(id);
    // An empty blob is a note never saved, and the editor stays empty.
    if (stored.isEmpty())
        return;
    try {
        m_commands->loadContent(decompressString(stored));
    } catch (const UserError& e) {
        // The stored bytes stay as they are until the user saves.
        m_commands->clearContent();
        // On salvage, the readable part is shown read-only through m_damaged. Otherwise a warning
        // is shown and the editor stays empty.
        const QByteArray salvaged = NoteCompression::salvage(stored);
        if (salvaged.isEmpty()) {
            Ui::warning(QStringLiteral("记事内容不能读取!\r") + e.message(), this);
            return;
        }
        m_commands->loadContent(salvaged);
        m_damaged = true;
        Ui::warning(QStringLiteral("记事内容已损坏, 以只读方式显示能读出的部分。\r") + e.message(), this);
    }
}

void NotebookWindow::updateEditable()
{
    const bool none = m_shown.kind == Shown::None;
    // Typing in a damaged note reaches allowEditingDamaged through eventFilter.
    editor->setReadOnly(none || m_damaged);
    editor->setPlaceholderText(none ? QString::fromUtf8(NoNoteHint) : QString());
}

bool NotebookWindow::allowEditingDamaged()
{
    if (!Ui::confirm(
            QStringLiteral("此记事内容已损坏, 是否改为可以编辑?\r存盘时将以编辑后的内容覆盖原内容。"), this))
        return false;
    m_damaged = false;
    updateEditable();
    return true;
}

void NotebookWindow::showContent(qint64 id)
{
    guarded(this, [&] {
        const std::optional<NoteRow> row = m_store.nodeRow(id);
        // A missing row leaves the editor empty.
        if (!row)
            return;
        loadStored(id);
        // Save is disabled after loading and again after the guarded block, so neither a load nor
        // a failure leaves the note marked as changed.
        setSaveEnabled(false);
        categoryEdit->setText(m_store.categoryPath(row->parentId));
    });
    setSaveEnabled(false);
}

// ---- node commands ----------------------------------------------------------------------

void NotebookWindow::updateNodeMenu()
{
    const NoteTree::MenuState s = m_tree->menuState(selectedNode());
    newTopNodeAction->setEnabled(s.newTop);
    newChildNodeAction->setEnabled(s.newChild);
    renameNodeAction->setEnabled(s.rename);
    deleteNodeAction->setEnabled(s.remove);
    newMonthNodesAction->setEnabled(s.monthDays);
}

void NotebookWindow::showNewNode(const QModelIndex& node)
{
    selectNode(node);
    tree->scrollTo(node);
    m_commands->clearContent();
    setSaveEnabled(false);
    m_shown = Shown();
    m_shown.kind = Shown::TreeNode;
    m_shown.node = node;
    m_shown.id = m_tree->nodeId(node);
    m_damaged = false;
    updateEditable();
    const QModelIndex parent = node.parent();
    categoryEdit->setText(parent.isValid() ? m_tree->pathWithSelf(parent) : QString());
}

void NotebookWindow::newTopNode()
{
    if (!leaveNote())
        return;
    guarded(this, [this] { showNewNode(m_tree->newTopNode()); });
}

void NotebookWindow::newChildNode()
{
    const QModelIndex selected = selectedNode();
    // leaveNote comes after the validity check, so the prompt appears only when a child can
    // actually be made.
    if (!selected.isValid() || !leaveNote())
        return;
    guarded(this, [&] {
        const QModelIndex node = m_tree->newChild(selected);
        tree->expand(selected);
        showNewNode(node);
    });
}

void NotebookWindow::renameNode()
{
    const QModelIndex selected = selectedNode();
    // No leaveNote is needed here: the editor text stays and m_shown.node still points at the same
    // item.
    guarded(this, [&] { m_tree->rename(selected, this); });
}

void NotebookWindow::deleteNode()
{
    const QModelIndex selected = selectedNode();
    if (!selected.isValid())
        return;
    // Compared before deletion, because removeRow invalidates selected.
    const bool shown = m_shown.kind == Shown::TreeNode && m_shown.node == selected;
    QModelIndex next;
    bool deleted = false;
    guarded(this, [&] { deleted = m_tree->deleteSelected(selected, this, &next); });
    if (!deleted)
        return;
    if (shown) {
        // Its text went with it.
        setSaveEnabled(false);
        m_shown = Shown();
        m_damaged = false;
        updateEditable();
    }
    // selectNode is silent, so openSelectedNode shows next explicitly. Since save was disabled
    // above, leaveNote does not ask about the deleted note.
    selectNode(next);
    openSelectedNode();
}

void NotebookWindow::newMonthNodes()
{
    const QModelIndex selected = selectedNode();
    if (!selected.isValid())
        return;
    bool added = false;
    guarded(this, [&] { added = m_tree->newMonthDays(selected, this); });
    // The shown note stays as it is. Only the parent is expanded so the day nodes appear.
    if (added)
        tree->expand(selected);
}

// ---- search --------------------------------------------------------------------------------

void NotebookWindow::search()
{
    const QString text = searchEdit->text().trimmed();
    // The box shows the trimmed text. Empty text keeps the previous result.
    searchEdit->setText(text);
    if (text.isEmpty())
        return;
    // Only a note shown from the result is about to be replaced, so only then is leaveNote asked.
    if (m_shown.kind == Shown::SearchRow && !leaveNote())
        return;
    guarded(this, [&] {
        std::vector<NoteRow> rows = m_store.searchByName(text);
        m_search->close();
        m_search->open(std::move(rows));
    });
    // With an empty result, row 0 does not exist and the selection is cleared. The note loads only
    // when the search tab is current; otherwise tabChanged loads it later.
    selectSearchRow(0);
    if (tabs->currentIndex() == 1)
        showSearchRow();
}

void NotebookWindow::showSearchRow()
{
    m_commands->clearContent();
    categoryEdit->clear();
    setSaveEnabled(false);
    m_shown = Shown();
    m_damaged = false;
    updateEditable();
    const int row = searchGrid->selectionModel()->currentIndex().row();
    // A closed result or no current row leaves nothing shown.
    if (!m_search->isOpen() || !m_search->hasRow(row))
        return;
    const NoteRow& r = m_search->noteAt(row);
    m_shown.kind = Shown::SearchRow;
    m_shown.row = row;
    m_shown.id = r.id;
    guarded(this, [&] {
        loadStored(r.id);
        setSaveEnabled(false);
        categoryEdit->setText(m_store.categoryPath(r.parentId));
    });
    setSaveEnabled(false);
    updateEditable();
}

void NotebookWindow::tabChanged(int index)
{
    if (m_quiet)
        return;
    // The tab has already changed, so on refusal restoreShown switches back silently.
    if (!leaveNote()) {
        restoreShown();
        return;
    }
    m_tab = index;
    if (index == 1)
        showSearchRow();
    else
        showSelectedNode();
}

// ---- save ------------------------------------------------------------------------------------

QString NotebookWindow::deriveTitle() const
{
    return ::deriveTitle(editor->document());
}

// Compresses the editor's RTF and hands it to the store together with deriveTitle as a callback.
// The store returns the note's name, which goes onto the tree item or the search row. On
// UserError, save stays enabled and false is returned, so leaveNote cancels the move.
bool NotebookWindow::saveShown()
{
    if (m_shown.kind == Shown::None)
        return true;
    return guarded(this, [this] {
        const QByteArray stored = NoteCompression::compress(m_commands->contentRtf());
        const QString name = m_store.saveContent(m_shown.id, stored, [this] { return deriveTitle(); });
        if (m_shown.kind == Shown::TreeNode && m_shown.node.isValid())
            m_tree->setCaption(m_shown.node, name);
        else if (m_shown.kind == Shown::SearchRow)
            m_search->setName(m_shown.row, name);
        setSaveEnabled(false);
    });
}

void NotebookWindow::save()
{
    saveShown();
}

// ---- session end -----------------------------------------------------------------------------

void NotebookWindow::keepUnsavedText()
{
    // Runs only with unsaved edits.
    if (m_shown.kind == Shown::None || !saveButton->isEnabled())
        return;
    // The id is stored as text, and offerRecovery reads it back with toLongLong.
    EditorRecovery::notes().save({QString::number(m_shown.id), m_commands->contentRtf()});
}

void NotebookWindow::offerRecovery()
{
    const EditorRecovery recovery = EditorRecovery::notes();
    const std::optional<EditorRecovery::Copy> copy = recovery.load();
    if (!copy)
        return;
    guarded(this, [&] {
        const qint64 noteId = copy->key.toLongLong();
        const std::optional<NoteRow> row = m_store.nodeRow(noteId);
        const QString which = row ? QStringLiteral("\u201c") + row->name + QStringLiteral("\u201d")
                                  : QStringLiteral("(已删除的记事)");
        const int answer = Dialogs::instance().messageBox(
            this,
            QStringLiteral("上次会话结束时, 记事") + which +
                QStringLiteral("有未存盘的内容。\r是否恢复并存盘?"),
            QStringLiteral("提示"), Dialogs::Buttons::YesNo, Dialogs::Icon::Question);
        // No discards the copy. Yes writes it to its note, or to a new top-level node when that
        // note is gone. The title comes from the RTF loaded into a scratch document. If a store
        // call throws, discard is not reached and the copy is offered again next time.
        if (answer != Dialogs::Yes) {
            recovery.discard();
            return;
        }
        const qint64 id = row ? noteId : m_store.insertNode(newNodeName(), 0);
        QTextDocument text;
        DocumentLoader::load(copy->rtf, &text);
        m_store.saveContent(id, NoteCompression::compress(copy->rtf), [&] { return ::deriveTitle(&text); });
        recovery.discard();
    });
}

// ---- move --------------------------------------------------------------------------------------

bool NotebookWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editor && event->type() == QEvent::KeyPress && m_damaged) {
        // Typing into a damaged note: text keys and the keys that delete or paste.
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool edits = (!key->text().isEmpty() && key->text().at(0).isPrint()) ||
                           key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete ||
                           key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                           (key->key() == Qt::Key_V && (key->modifiers() & Qt::ControlModifier));
        // Returning true swallows the key when the user declines. Once the user agrees, m_damaged
        // is false and the key reaches the editor.
        if (edits)
            return !allowEditingDamaged();
    }
    // A double-click on the category field or a left click on the label opens the move, and the
    // event is consumed.
    if ((watched == categoryEdit && event->type() == QEvent::MouseButtonDblClick) ||
        (watched == categoryLabel && event->type() == QEvent::MouseButtonRelease &&
         static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)) {
        moveToOtherParent();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void NotebookWindow::moveToOtherParent()
{
    qint64 id = 0;
    int row = -1;
    const bool list = tabs->currentIndex() == 0;
    if (list) {
        const QModelIndex node = selectedNode();
        if (!node.isValid())
            return;
        id = m_tree->nodeId(node);
    } else {
        row = searchGrid->selectionModel()->currentIndex().row();
        if (!m_search->isOpen() || !m_search->hasRow(row))
            return;
        id = m_search->noteAt(row).id;
    }
    // The tree is cleared so it reloads from the store on show. chosenId is cleared so an empty id
    // afterwards means cancelled. movingId keeps the note's own subtree out of the choice.
    parentChooser->clearCategoryTree();
    parentChooser->chosenId.clear();
    parentChooser->movingId = id;
    ModalRunner::run(*parentChooser);
    if (parentChooser->chosenId.isEmpty())
        return;
    const qint64 parent = parentChooser->chosenId.toLongLong();
    // The category field changes only after the store move succeeds.
    if (!guarded(this, [&] { m_store.moveNode(id, parent); }))
        return;
    categoryEdit->setText(parentChooser->chosenPath);
    // Keeps the row's parent current so a later showSearchRow shows the new path.
    if (!list)
        m_search->setParentNode(row, parent);
}
