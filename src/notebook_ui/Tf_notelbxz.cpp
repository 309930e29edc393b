/*
 * Modal chooser for the node a note is moved under. Each showing centres it on its screen and
 * loads the top-level nodes while the tree is still empty; a click loads a node's children and
 * unfolds them when LoadChildren returns true. Choosing, by "选择退出" or a double-click, refuses any
 * node inside the subtree of MovingXh, then fills Hint with the node's path and SelectedXh with
 * its id as text and accepts; "退出" rejects and leaves both as they were.
 */
#include "Tf_notelbxz.h"

#include "Dialogs.h"
#include "NoteStore.h"
#include "NoteTree.h"
#include "QvError.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

Tf_notelbxz::Tf_notelbxz(NoteStore& store, QWidget* parent)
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

    connect(tree, &QTreeView::clicked, this, &Tf_notelbxz::treeClick);
    connect(tree, &QTreeView::doubleClicked, this, &Tf_notelbxz::BitBtn2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &Tf_notelbxz::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &Tf_notelbxz::BitBtn2Click);
}

Tf_notelbxz::~Tf_notelbxz()
{
    ClearCategoryTree();
}

void Tf_notelbxz::ClearCategoryTree()
{
    m_tree->ClearCategoryTree();
}

void Tf_notelbxz::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    FormShow();
}

void Tf_notelbxz::FormShow()
{
    try {
        // The loaded tree is kept between showings; a load error is shown in a warning and the
        // dialog stays usable.
        if (m_tree->IsEmpty())
            m_tree->LoadTopNodes();
    } catch (const QvError& e) {
        Ui::warning(e.message(), this);
    }
}

void Tf_notelbxz::treeClick()
{
    const QModelIndex node = tree->currentIndex();
    if (!node.isValid())
        return;
    try {
        if (m_tree->LoadChildren(node))
            tree->expand(node);
    } catch (const QvError& e) {
        Ui::warning(e.message(), this);
    }
}

void Tf_notelbxz::BitBtn1Click()
{
    reject();
}

void Tf_notelbxz::BitBtn2Click()
{
    const QModelIndex node = tree->currentIndex();
    // With no current node nothing is chosen and the dialog stays open.
    if (!node.isValid())
        return;
    const qint64 xh = m_tree->NodeXh(node);
    try {
        // MovingXh 0 skips the check; otherwise a node inside the moved note's own subtree is
        // refused and the dialog stays open, as it also does when the check itself fails.
        if (MovingXh != 0 && m_tree->store().IsInSubtree(xh, MovingXh)) {
            Ui::warning(NoteStore::MoveRefusedText(), this);
            return;
        }
    } catch (const QvError& e) {
        Ui::warning(e.message(), this);
        return;
    }
    Hint = m_tree->PathWithSelf(node);
    SelectedXh = QString::number(xh);
    accept();
}
