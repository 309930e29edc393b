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
    for (size_t i = 0; i < info.columns.size(); ++i)
        DBGrid1->setColumnWidth(int(i), info.columns[i].width);

    Splitter1->addWidget(tree);
    Splitter1->addWidget(DBGrid1);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({141, 713});

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addAction(QStringLiteral("新建类别"));
    N2 = PopupMenu1->addAction(QStringLiteral("类别重命名"));
    N3 = PopupMenu1->addAction(QStringLiteral("删除类别"));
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
    connect(N5, &QAction::triggered, this, [this] { N6Click(); });
}

RecordManager::~RecordManager() = default;

CategoryChooser* RecordManager::Chooser() const
{
    return m_chooser.data();
}

void RecordManager::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void RecordManager::ShowError(const QString& message)
{
    Ui::warning(message, this);
}

void RecordManager::FormShow()
{
    if (m_shown)
        return;
    m_shown = true;
    m_chooser = CreateChooser();
    connect(m_tree, &CategoryTree::categoriesChanged, m_chooser.data(), &CategoryChooser::ClearCategoryTree);
    Guarded([this] {
        m_list->Open(EntryFilter::all());
        SetCurrentRow(0);
        m_tree->BuildTree();
        tree->expand(m_tree->model()->TopIndex());
    });
}

QModelIndex RecordManager::SelectedNode() const
{
    return tree->currentIndex();
}

void RecordManager::SelectNode(const QModelIndex& node)
{
    tree->setCurrentIndex(node);
}

int RecordManager::CurrentRow() const
{
    if (m_list->IsEmpty())
        return -1;
    const int row = DBGrid1->currentIndex().row();
    return row >= 0 && row < m_list->RecordCount() ? row : 0;
}

void RecordManager::SetCurrentRow(int row)
{
    if (m_list->IsEmpty())
        return;
    row = std::clamp(row, 0, m_list->RecordCount() - 1);
    const QModelIndex index = m_list->index(row, 0);
    DBGrid1->setCurrentIndex(index);
    DBGrid1->scrollTo(index);
}

qint64 RecordManager::CurrentXh() const
{
    return m_list->XhAt(CurrentRow());
}

void RecordManager::treeClick()
{
    Guarded([this] {
        m_list->Open(m_tree->EntryFilterFor(SelectedNode()));
        SetCurrentRow(0);
    });
}

void RecordManager::PopupMenu1Popup()
{
    const CategoryTree::MenuState s = m_tree->PopupMenu1State(SelectedNode());
    N1->setEnabled(s.newCategory);
    N2->setEnabled(s.rename);
    N3->setEnabled(s.remove);
    N5->setEnabled(s.newEntry);
}

void RecordManager::N1Click()
{
    Guarded([this] {
        const QModelIndex node = m_tree->NewCategory(SelectedNode(), this);
        if (node.isValid()) {
            tree->expand(node.parent());
            SelectNode(node);
        }
    });
}

void RecordManager::N2Click()
{
    Guarded([this] { m_tree->RenameCategory(SelectedNode(), this); });
}

void RecordManager::N3Click()
{
    Guarded([this] {
        QModelIndex next;
        if (m_tree->DeleteCategory(SelectedNode(), this, &next)) {
            SelectNode(next);
            treeClick();
        }
    });
}

void RecordManager::DeleteCurrentEntry()
{
    Guarded([this] {
        const int row = CurrentRow();
        if (row < 0)
            return;
        if (!Ui::confirm(QStringLiteral("确实要删除?\r\n") + List().TextAt(row, store().info().nameField), this))
            return;
        store().DeleteEntry(List().XhAt(row));
        List().Refresh();
        SetCurrentRow(row);
    });
}
