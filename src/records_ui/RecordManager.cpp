/*
 * Builds the base window of a record book: a splitter with the category tree on the left and the
 * entry table on the right. It also makes the tree's context menu and an empty list menu for
 * subclasses to fill, and exposes m_layout for extra panels. It owns the RecordStore and wraps it
 * in a CategoryTree and an EntryListModel. Loading waits for the first showing, which also creates
 * the shared CategoryChooser and wires category changes to clear its tree. Clicking a tree node
 * reloads the list through entryFilterFor. Commands run inside Ui::guarded.
 */
#include "RecordManager.h"

#include "CategoryChooser.h"
#include "Dialogs.h"
#include "RecordStore.h"
#include "Tables.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QSplitter>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

RecordManager::RecordManager(std::unique_ptr<RecordStore> store, QWidget* parent)
    : QDialog(parent), m_store(std::move(store))
{
    const BookInfo& info = m_store->info();
    setObjectName(info.managerName);
    setWindowTitle(info.managerCaption);
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(info.managerSize);

    m_tree = new CategoryTree(*m_store, this);
    m_list = new EntryListModel(*m_store, this);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("Splitter1"));
    m_splitter->setChildrenCollapsible(false);

    tree = new QTreeView(m_splitter);
    tree->setObjectName(QStringLiteral("tree"));
    tree->setModel(m_tree->model());
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);

    m_entryView = new QTableView(m_splitter);
    m_entryView->setObjectName(QStringLiteral("DBGrid1"));
    m_entryView->setModel(m_list);
    m_entryView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_entryView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_entryView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_entryView->setContextMenuPolicy(Qt::CustomContextMenu);
    // Rows are fixed at the font height plus 6 pixels.
    m_entryView->verticalHeader()->setDefaultSectionSize(m_entryView->fontMetrics().height() + 6);
    m_entryView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_entryView->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Column widths come from BookInfo, in column order.
    for (size_t i = 0; i < info.columns.size(); ++i)
        m_entryView->setColumnWidth(int(i), info.columns[i].width);

    m_splitter->addWidget(tree);
    m_splitter->addWidget(m_entryView);
    // The table takes any extra width. The tree starts at 141 pixels and the table at 713.
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({141, 713});

    m_treeMenu = new QMenu(this);
    m_treeMenu->setObjectName(QStringLiteral("PopupMenu1"));
    m_newCategoryAction = m_treeMenu->addAction(QStringLiteral("新建类别"));
    m_renameCategoryAction = m_treeMenu->addAction(QStringLiteral("类别重命名"));
    m_deleteCategoryAction = m_treeMenu->addAction(QStringLiteral("删除类别"));
    m_treeMenuSeparator = m_treeMenu->addSeparator();
    // The caption of the new-entry item comes from BookInfo, so each book names its own.
    m_treeNewEntryAction = m_treeMenu->addAction(info.newEntryCaption);
    m_newCategoryAction->setObjectName(QStringLiteral("N1"));
    m_renameCategoryAction->setObjectName(QStringLiteral("N2"));
    m_deleteCategoryAction->setObjectName(QStringLiteral("N3"));
    m_treeMenuSeparator->setObjectName(QStringLiteral("N4"));
    m_treeNewEntryAction->setObjectName(QStringLiteral("N5"));

    // The list menu is left empty here; each book adds its own actions and context-menu
    // connection.
    m_listMenu = new QMenu(this);
    m_listMenu->setObjectName(QStringLiteral("PopupMenu2"));

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_splitter, 1);

    // Only a click reloads the list; moving the selection by keyboard or through setCurrentIndex
    // does not.
    connect(tree, &QTreeView::clicked, this, &RecordManager::showSelectedCategory);
    connect(tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        updateTreeMenu();
        m_treeMenu->popup(tree->viewport()->mapToGlobal(pos));
    });
    connect(m_newCategoryAction, &QAction::triggered, this, &RecordManager::newCategory);
    connect(m_renameCategoryAction, &QAction::triggered, this, &RecordManager::renameCategory);
    connect(m_deleteCategoryAction, &QAction::triggered, this, &RecordManager::deleteCategory);
    connect(m_treeNewEntryAction, &QAction::triggered, this, [this] { newEntry(); });
}

RecordManager::~RecordManager() = default;

CategoryChooser* RecordManager::chooser() const
{
    return m_chooser.data();
}

void RecordManager::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    loadOnFirstShow();
}

void RecordManager::loadOnFirstShow()
{
    // Later showings, such as restoring from minimised, must not reload the list or rebuild the
    // tree.
    if (m_shown)
        return;
    m_shown = true;
    // The chooser is a child of this window, created once and handed to every entry form through
    // chooser().
    m_chooser = new CategoryChooser(*m_store, this);
    // Each category change empties the chooser's tree, so its next showing rebuilds it from the
    // store.
    connect(m_tree, &CategoryTree::categoriesChanged, m_chooser.data(), &CategoryChooser::clearCategoryTree);
    Ui::guarded(this, [this] {
        // No tree node is selected yet, and the all-entries filter is what entryFilterFor returns
        // for no selection, so the list matches the tree.
        m_list->open(EntryFilter::all());
        setCurrentRow(0);
        m_tree->buildTree();
        tree->expand(m_tree->model()->topIndex());
    });
}

QModelIndex RecordManager::selectedNode() const
{
    return tree->currentIndex();
}

void RecordManager::selectNode(const QModelIndex& node)
{
    tree->setCurrentIndex(node);
}

int RecordManager::currentRow() const
{
    if (m_list->isEmpty())
        return -1;
    const int row = m_entryView->currentIndex().row();
    // A row outside the list, including -1 when no cell is current, counts as row 0. An empty list
    // gives -1.
    return row >= 0 && row < m_list->recordCount() ? row : 0;
}

void RecordManager::setCurrentRow(int row)
{
    if (m_list->isEmpty())
        return;
    // Example: with 5 records, row 7 becomes 4 and row -1 becomes 0. The early return above keeps
    // the upper bound from falling below the lower bound.
    row = std::clamp(row, 0, m_list->recordCount() - 1);
    const QModelIndex index = m_list->index(row, 0);
    m_entryView->setCurrentIndex(index);
    m_entryView->scrollTo(index);
}

qint64 RecordManager::currentId() const
{
    return m_list->idAt(currentRow());
}

void RecordManager::showSelectedCategory()
{
    Ui::guarded(this, [this] {
        m_list->open(m_tree->entryFilterFor(selectedNode()));
        setCurrentRow(0);
    });
}

void RecordManager::updateTreeMenu()
{
    const CategoryTree::MenuState s = m_tree->treeMenuState(selectedNode());
    m_newCategoryAction->setEnabled(s.newCategory);
    m_renameCategoryAction->setEnabled(s.rename);
    m_deleteCategoryAction->setEnabled(s.remove);
    m_treeNewEntryAction->setEnabled(s.newEntry);
}

void RecordManager::newCategory()
{
    Ui::guarded(this, [this] {
        const QModelIndex node = m_tree->newCategory(selectedNode(), this);
        if (node.isValid()) {
            // The parent is expanded so the new node is visible. Selecting it does not reload the
            // list, which still shows the previous node's entries.
            tree->expand(node.parent());
            selectNode(node);
        }
    });
}

void RecordManager::renameCategory()
{
    // The list needs no reload, since its filter goes by category id and not by name.
    Ui::guarded(this, [this] { m_tree->renameCategory(selectedNode(), this); });
}

void RecordManager::deleteCategory()
{
    Ui::guarded(this, [this] {
        QModelIndex next;
        if (m_tree->deleteCategory(selectedNode(), this, &next)) {
            // The follow-on node is selected and its entries are listed, replacing the list of the
            // category that was removed together with its entries.
            selectNode(next);
            showSelectedCategory();
        }
    });
}

void RecordManager::deleteCurrentEntry()
{
    Ui::guarded(this, [this] {
        const int row = currentRow();
        if (row < 0)
            return;
        // The confirmation shows the row's text in the book's name field.
        if (!Ui::confirm(QStringLiteral("确实要删除?\r\n") +
                             list().textAt(row, storedName(store().info().nameField)),
                         this))
            return;
        store().deleteEntry(list().idAt(row));
        // After the refresh the same row number is selected again, clamped. The entry below moves
        // up into place, or the new last row is selected when the last row was deleted.
        list().refresh();
        setCurrentRow(row);
    });
}
