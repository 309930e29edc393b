/*
 * Builds the window that both books share from the store's BookInfo: a splitter holding the
 * category tree, fed by CategoryTree, and the entry table, fed by EntryListModel. It also makes
 * the tree's context menu, an empty list menu PopupMenu2 for subclasses to fill, and a vertical
 * layout m_layout that subclasses add to. Loading waits for the first show: FormShow creates the
 * chooser through createChooser, opens the full list and builds the tree. After that, each tree
 * click reopens the list with the clicked node's filter. The store is owned through a unique_ptr;
 * the tree, the list model and the widgets are children of the dialog.
 */
#include "RecordManager.h"

#include "CategoryChooser.h"
#include "Dialogs.h"
#include "RecordStore.h"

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
    // The names, caption and size all come from the book's info, so one class serves both books.
    const BookInfo& info = m_store->info();
    setObjectName(info.managerName);
    setWindowTitle(info.managerCaption);
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(info.managerSize);

    m_tree = new CategoryTree(*m_store, this);
    m_list = new EntryListModel(*m_store, this);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);

    tree = new QTreeView(Splitter1);
    tree->setObjectName(QStringLiteral("tree"));
    tree->setModel(m_tree->model());
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);

    DBGrid1 = new QTableView(Splitter1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_list);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Widths are applied by index in column order; for the phone book, column 0 is 57 px.
    for (size_t i = 0; i < info.columns.size(); ++i)
        DBGrid1->setColumnWidth(int(i), info.columns[i].width);

    Splitter1->addWidget(tree);
    Splitter1->addWidget(DBGrid1);
    // Extra width goes to the table; the split starts at 141 px for the tree and 713 px for the
    // table.
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({141, 713});

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addAction(QStringLiteral("新建类别"));
    N2 = PopupMenu1->addAction(QStringLiteral("类别重命名"));
    N3 = PopupMenu1->addAction(QStringLiteral("删除类别"));
    // The separator is kept in N4 so that it gets an object name like the other items.
    N4 = PopupMenu1->addSeparator();
    N5 = PopupMenu1->addAction(info.newEntryCaption);
    N1->setObjectName(QStringLiteral("N1"));
    N2->setObjectName(QStringLiteral("N2"));
    N3->setObjectName(QStringLiteral("N3"));
    N4->setObjectName(QStringLiteral("N4"));
    N5->setObjectName(QStringLiteral("N5"));

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(Splitter1, 1);

    connect(tree, &QTreeView::clicked, this, &RecordManager::treeClick);
    connect(tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        PopupMenu1Popup();
        PopupMenu1->popup(tree->viewport()->mapToGlobal(pos));
    });
    connect(N1, &QAction::triggered, this, &RecordManager::N1Click);
    connect(N2, &QAction::triggered, this, &RecordManager::N2Click);
    connect(N3, &QAction::triggered, this, &RecordManager::N3Click);
    // N5 calls N6Click, so each book's own new-entry handler runs.
    connect(N5, &QAction::triggered, this, [this] { N6Click(); });
}

RecordManager::~RecordManager() = default;

CategoryChooser* RecordManager::chooser() const
{
    return m_chooser.data();
}

void RecordManager::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void RecordManager::showError(const QString& message)
{
    Ui::warning(message, this);
}

void RecordManager::FormShow()
{
    // showEvent fires at every showing, so the chooser would otherwise be created and the data
    // loaded again.
    if (m_shown)
        return;
    m_shown = true;
    m_chooser = createChooser();
    // A change to the categories clears the chooser's tree.
    connect(m_tree, &CategoryTree::categoriesChanged, m_chooser.data(), &CategoryChooser::clearCategoryTree);
    guarded([this] {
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
    const int row = DBGrid1->currentIndex().row();
    // A current index with no valid row falls back to row 0, so a non-empty list always reports a
    // row.
    return row >= 0 && row < m_list->recordCount() ? row : 0;
}

void RecordManager::setCurrentRow(int row)
{
    if (m_list->isEmpty())
        return;
    // Clamping keeps the row in range: row 10 in a 5-record list becomes 4, and N6Click's
    // recordCount() - 1 selects the last row.
    row = std::clamp(row, 0, m_list->recordCount() - 1);
    const QModelIndex index = m_list->index(row, 0);
    DBGrid1->setCurrentIndex(index);
    DBGrid1->scrollTo(index);
}

qint64 RecordManager::currentXh() const
{
    return m_list->xhAt(currentRow());
}

void RecordManager::treeClick()
{
    guarded([this] {
        // The list is reopened even when the same node is clicked again, so this also serves as a
        // refresh.
        m_list->open(m_tree->entryFilterFor(selectedNode()));
        setCurrentRow(0);
    });
}

void RecordManager::PopupMenu1Popup()
{
    const CategoryTree::MenuState s = m_tree->PopupMenu1State(selectedNode());
    N1->setEnabled(s.newCategory);
    N2->setEnabled(s.rename);
    N3->setEnabled(s.remove);
    N5->setEnabled(s.newEntry);
}

void RecordManager::N1Click()
{
    guarded([this] {
        const QModelIndex node = m_tree->newCategory(selectedNode(), this);
        if (node.isValid()) {
            // The parent is expanded so that the new node can be seen before it is selected.
            tree->expand(node.parent());
            selectNode(node);
        }
    });
}

void RecordManager::N2Click()
{
    guarded([this] { m_tree->renameCategory(selectedNode(), this); });
}

void RecordManager::N3Click()
{
    guarded([this] {
        QModelIndex next;
        // deleteCategory fills next with the node to select, and the list is then reopened for
        // that node.
        if (m_tree->deleteCategory(selectedNode(), this, &next)) {
            selectNode(next);
            treeClick();
        }
    });
}

void RecordManager::deleteCurrentEntry()
{
    guarded([this] {
        const int row = currentRow();
        if (row < 0)
            return;
        // The confirmation shows the row's text in the book's name field.
        if (!Ui::confirm(QStringLiteral("确实要删除?\r\n") + list().textAt(row, store().info().nameField), this))
            return;
        store().deleteEntry(list().xhAt(row));
        list().refresh();
        // After the refresh, clamping moves the selection to the new last row when the deleted row
        // was the last one.
        setCurrentRow(row);
    });
}
