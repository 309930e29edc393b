#include "NoteParentChooser.h"

#include "Dialogs.h"
#include "NoteStore.h"
#include "NoteTree.h"
#include "UserError.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

NoteParentChooser::NoteParentChooser(NoteStore& store, QWidget* parent)
    : QDialog(parent), m_tree(new NoteTree(store, this))
{
    setObjectName(QStringLiteral("f_notelbxz"));
    setWindowTitle(QStringLiteral("记事本类别选择"));
    resize(415, 397);
    m_tree->setNodeIcon(style()->standardIcon(QStyle::SP_FileIcon));

    tree = new QTreeView(this);
    tree->setObjectName(QStringLiteral("tree"));
    tree->setModel(m_tree->model());
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);

    BitBtn1 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("选择退出"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    auto* panel = new QVBoxLayout;
    panel->addWidget(BitBtn2);
    panel->addWidget(BitBtn1);
    panel->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(tree, 1);
    layout->addLayout(panel);

    connect(tree, &QTreeView::clicked, this, &NoteParentChooser::treeClick);
    connect(tree, &QTreeView::doubleClicked, this, &NoteParentChooser::BitBtn2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &NoteParentChooser::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &NoteParentChooser::BitBtn2Click);
}

NoteParentChooser::~NoteParentChooser()
{
    clearCategoryTree();
}

void NoteParentChooser::clearCategoryTree()
{
    m_tree->clearCategoryTree();
}

void NoteParentChooser::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    FormShow();
}

void NoteParentChooser::FormShow()
{
    try {
        if (m_tree->isEmpty())
            m_tree->loadTopNodes();
    } catch (const UserError& e) {
        Ui::warning(e.message(), this);
    }
}

void NoteParentChooser::treeClick()
{
    const QModelIndex node = tree->currentIndex();
    if (!node.isValid())
        return;
    try {
        if (m_tree->loadChildren(node))
            tree->expand(node);
    } catch (const UserError& e) {
        Ui::warning(e.message(), this);
    }
}

void NoteParentChooser::BitBtn1Click()
{
    reject();
}

void NoteParentChooser::BitBtn2Click()
{
    const QModelIndex node = tree->currentIndex();
    if (!node.isValid())
        return;
    const qint64 xh = m_tree->nodeXh(node);
    try {
        if (MovingXh != 0 && m_tree->store().isInSubtree(xh, MovingXh)) {
            Ui::warning(NoteStore::moveRefusedText(), this);
            return;
        }
    } catch (const UserError& e) {
        Ui::warning(e.message(), this);
        return;
    }
    Hint = m_tree->pathWithSelf(node);
    SelectedXh = QString::number(xh);
    accept();
}
