/*
 * A modal dialog that shows the notes of a NoteStore as a lazily loaded tree and lets the user
 * pick a parent node. The top level loads when the dialog is shown, and a node's children load
 * when it is clicked. Double-clicking or pressing the choose button checks the pick against
 * movingId. It then writes chosenPath and chosenId and accepts; a zero movingId skips that check.
 */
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
    // The view shows NoteTree's own model, so rows that m_tree loads appear without further calls.
    tree->setModel(m_tree->model());
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);

    cancelButton = new QPushButton(QStringLiteral("退出"), this);
    cancelButton->setObjectName(QStringLiteral("BitBtn1"));
    chooseButton = new QPushButton(QStringLiteral("选择退出"), this);
    chooseButton->setObjectName(QStringLiteral("BitBtn2"));
    auto* panel = new QVBoxLayout;
    panel->addWidget(chooseButton);
    panel->addWidget(cancelButton);
    panel->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(tree, 1);
    layout->addLayout(panel);

    connect(tree, &QTreeView::clicked, this, &NoteParentChooser::loadCurrentChildren);
    connect(tree, &QTreeView::doubleClicked, this, &NoteParentChooser::choose);
    connect(cancelButton, &QPushButton::clicked, this, &NoteParentChooser::cancel);
    connect(chooseButton, &QPushButton::clicked, this, &NoteParentChooser::choose);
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
    // This centres the dialog on the screen's free area. For an area of 1920x1040 at 0,0, the
    // centre (959,519) minus this dialog's (207,198) moves it to (752,321).
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    loadTopNodes();
}

void NoteParentChooser::loadTopNodes()
{
    try {
        // Loading only into an empty tree stops the top level from being added twice when the
        // dialog is shown again.
        if (m_tree->isEmpty())
            m_tree->loadTopNodes();
    } catch (const UserError& e) {
        Ui::warning(e.message(), this);
    }
}

void NoteParentChooser::loadCurrentChildren()
{
    const QModelIndex node = tree->currentIndex();
    if (!node.isValid())
        return;
    try {
        // The node is expanded only when loadChildren returns true.
        if (m_tree->loadChildren(node))
            tree->expand(node);
    } catch (const UserError& e) {
        Ui::warning(e.message(), this);
    }
}

void NoteParentChooser::cancel()
{
    reject();
}

void NoteParentChooser::choose()
{
    const QModelIndex node = tree->currentIndex();
    if (!node.isValid())
        return;
    const qint64 id = m_tree->nodeId(node);
    try {
        // With a nonzero movingId, a target inside that node's subtree is refused and the dialog
        // stays open without a result.
        if (movingId != 0 && m_tree->store().isInSubtree(id, movingId)) {
            Ui::warning(NoteStore::moveRefusedText(), this);
            return;
        }
    } catch (const UserError& e) {
        // A store error also leaves the dialog open with no choice recorded.
        Ui::warning(e.message(), this);
        return;
    }
    // The results are set only here, right before accept, so a cancel leaves them as they were.
    chosenPath = m_tree->pathWithSelf(node);
    chosenId = QString::number(id);
    accept();
}
