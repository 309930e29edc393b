/*
 * Category chooser dialog of a record book: its object name and caption come from the store's
 * BookInfo, and its tree view shows a CategoryTree over the same store. Each showing centres it on
 * the primary screen and builds the tree only while it is empty, then unfolds the top node.
 * Choosing, by the default "选择退出" button or a double-click, writes the path to Hint and the id to
 * SelectedXh before accepting; "退出" rejects and leaves both untouched.
 */
#include "CategoryChooser.h"

#include "UserError.h"
#include "RecordStore.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>
#include <QVBoxLayout>

#include "Dialogs.h"

CategoryChooser::CategoryChooser(RecordStore& store, QWidget* parent) : QDialog(parent), m_tree(store)
{
    const BookInfo& info = store.info();
    setObjectName(info.chooserName);
    setWindowTitle(info.chooserCaption);
    resize(415, 397);

    tree = new QTreeView(this);
    tree->setObjectName(QStringLiteral("tree"));
    tree->setModel(m_tree.model());
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    BitBtn1 = new QPushButton(QStringLiteral("退出"), Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("选择退出"), Panel1);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // Default button, so pressing Enter chooses the current node.
    BitBtn2->setDefault(true);
    auto* buttons = new QVBoxLayout(Panel1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn1);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(tree, 1);
    layout->addWidget(Panel1);

    connect(BitBtn1, &QPushButton::clicked, this, &CategoryChooser::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &CategoryChooser::BitBtn2Click);
    connect(tree, &QTreeView::doubleClicked, this, &CategoryChooser::BitBtn2Click);
}

CategoryChooser::~CategoryChooser() = default;

void CategoryChooser::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FormShow();
}

void CategoryChooser::FormShow()
{
    if (!m_tree.isEmpty())
        return; // the tree survives between showings
    try {
        m_tree.buildTree();
    } catch (const UserError& e) {
        Ui::warning(e.message(), this);
        // A failed build leaves the tree empty, so the next showing tries to build it again.
        return;
    }
    tree->expand(m_tree.model()->topIndex());
}

void CategoryChooser::BitBtn1Click()
{
    reject();
}

void CategoryChooser::BitBtn2Click()
{
    const QModelIndex selected = tree->currentIndex();
    // With no current node the dialog stays open and Hint keeps whatever the caller set.
    if (!selected.isValid())
        return;
    Hint = m_tree.nodePath(selected);
    SelectedXh = QString::number(m_tree.nodeId(selected));
    // The next showing starts on "全部" again.
    tree->setCurrentIndex(m_tree.model()->topIndex());
    accept();
}

void CategoryChooser::clearCategoryTree()
{
    // Emptying the tree makes the next showing rebuild it from the store.
    m_tree.clearCategoryTree();
}
