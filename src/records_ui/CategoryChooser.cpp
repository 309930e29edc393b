/*
 * Runs a modal dialog that shows a record store's category tree, with "选择退出" and "退出" buttons; a
 * double-click on a node also chooses it. The tree is built on the first showing and kept until
 * clearCategoryTree empties it, so later showings reuse it. Choosing fills chosenPath and chosenId
 * from the current node and accepts. Leaving rejects and does not touch either field, so the
 * caller can tell the two outcomes apart by whether chosenPath is still empty.
 */
#include "CategoryChooser.h"

#include "RecordStore.h"
#include "UserError.h"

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

    m_buttonPanel = new QWidget(this);
    m_buttonPanel->setObjectName(QStringLiteral("Panel1"));
    m_leaveButton = new QPushButton(QStringLiteral("退出"), m_buttonPanel);
    m_leaveButton->setObjectName(QStringLiteral("BitBtn1"));
    m_chooseButton = new QPushButton(QStringLiteral("选择退出"), m_buttonPanel);
    m_chooseButton->setObjectName(QStringLiteral("BitBtn2"));
    m_chooseButton->setDefault(true);
    auto* buttons = new QVBoxLayout(m_buttonPanel);
    buttons->addWidget(m_chooseButton);
    buttons->addWidget(m_leaveButton);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(tree, 1);
    layout->addWidget(m_buttonPanel);

    connect(m_leaveButton, &QPushButton::clicked, this, &CategoryChooser::leave);
    connect(m_chooseButton, &QPushButton::clicked, this, &CategoryChooser::choose);
    connect(tree, &QTreeView::doubleClicked, this, &CategoryChooser::choose);
}

CategoryChooser::~CategoryChooser() = default;

void CategoryChooser::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // The build runs after the base showEvent and the centring, so a warning box from a failed
    // build opens over the dialog.
    buildTreeIfEmpty();
}

void CategoryChooser::buildTreeIfEmpty()
{
    // A non-empty model means an earlier showing built it and no category change has cleared it
    // since.
    if (!m_tree.isEmpty())
        return; // the tree survives between showings
    try {
        m_tree.buildTree();
    } catch (const UserError& e) {
        Ui::warning(e.message(), this);
        return;
    }
    tree->expand(m_tree.model()->topIndex());
}

void CategoryChooser::leave()
{
    reject();
}

void CategoryChooser::choose()
{
    const QModelIndex selected = tree->currentIndex();
    // With no current node the click does nothing and the dialog stays open.
    if (!selected.isValid())
        return;
    chosenPath = m_tree.nodePath(selected);
    // The id is passed as a decimal string; EntryForm::chooseCategory parses it back with
    // toLongLong.
    chosenId = QString::number(m_tree.nodeId(selected));
    // The next showing starts on "全部" again.
    tree->setCurrentIndex(m_tree.model()->topIndex());
    accept();
}

void CategoryChooser::clearCategoryTree()
{
    m_tree.clearCategoryTree();
}
