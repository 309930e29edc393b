/*
 * Keeps the notebook's node tree in a QStandardItemModel and writes each change through to
 * NoteStore. Every item carries its node id and a children-loaded flag in custom roles.
 * loadTopNodes fills only an empty model, and loadChildren reads one level from the store the
 * first time a node is opened. Commands that add children call loadChildren first, so stored rows
 * are already in the model before new ones are appended. In every command the store call comes
 * before the model change.
 */
#include "NoteTree.h"

#include "Dialogs.h"
#include "NoteStore.h"
#include "TimeSource.h"

NoteTree::NoteTree(NoteStore& store, QObject* parent)
    : QObject(parent), m_store(store), m_model(new QStandardItemModel(this))
{}

// Builds one non-editable row. The id and the loaded flag go into the roles that nodeId and
// childrenLoaded read back. The icon is set only if setNodeIcon supplied one, because the item
// takes it at creation.
QStandardItem* NoteTree::makeItem(qint64 id, const QString& name, bool childrenLoaded) const
{
    auto* item = new QStandardItem(name);
    item->setData(id, IdRole);
    item->setData(childrenLoaded, ChildrenLoadedRole);
    item->setEditable(false);
    if (!m_icon.isNull())
        item->setIcon(m_icon);
    return item;
}

void NoteTree::loadTopNodes()
{
    // Repeated calls, one per show of the window or chooser, never duplicate the top level. Only
    // clearCategoryTree makes it reload.
    if (!isEmpty())
        return;
    // Parent id 0 asks for the nodes without a parent. It is the same 0 that nodeId returns for an
    // invalid index.
    const std::vector<NoteRow> top = m_store.children(0);
    QList<QStandardItem*> items;
    items.reserve(qsizetype(top.size()));
    for (const NoteRow& r : top)
        items << makeItem(r.id, r.name, false);
    // One insertion for the whole level keeps a large top level cheap.
    m_model->invisibleRootItem()->insertRows(0, items);
}

void NoteTree::clearCategoryTree()
{
    // Removing every item makes isEmpty true, so the next loadTopNodes reads the top level from
    // the store again.
    m_model->clear();
}

qint64 NoteTree::nodeId(const QModelIndex& node) const
{
    return node.isValid() ? node.data(IdRole).toLongLong() : 0;
}

bool NoteTree::childrenLoaded(const QModelIndex& node) const
{
    return node.isValid() && node.data(ChildrenLoadedRole).toBool();
}

bool NoteTree::hasChildNodes(const QModelIndex& node) const
{
    // Counts model rows, not stored rows. A node whose children were never loaded reports none, so
    // menuState and deleteSelected treat it as a leaf.
    return node.isValid() && m_model->rowCount(node) > 0;
}

QString NoteTree::caption(const QModelIndex& node) const
{
    return node.isValid() ? node.data(Qt::DisplayRole).toString() : QString();
}

void NoteTree::setCaption(const QModelIndex& node, const QString& caption)
{
    if (QStandardItem* item = m_model->itemFromIndex(node))
        item->setText(caption);
}

bool NoteTree::loadChildren(const QModelIndex& node)
{
    QStandardItem* item = m_model->itemFromIndex(node);
    // Without an item (invalid index), or once the flag is set, this returns false without a store
    // query. That makes it cheap to call on every click.
    if (!item || item->data(ChildrenLoadedRole).toBool())
        return false;
    const std::vector<NoteRow> children = m_store.children(nodeId(node));
    QList<QStandardItem*> items;
    items.reserve(qsizetype(children.size()));
    for (const NoteRow& r : children)
        items << makeItem(r.id, r.name, false);
    // An empty level still gets its flag set below, so a leaf is queried only once.
    if (!items.isEmpty())
        item->insertRows(item->rowCount(), items);
    item->setData(true, ChildrenLoadedRole);
    return true;
}

QModelIndex NoteTree::addNode(const QModelIndex& parent, qint64 id, const QString& name)
{
    QStandardItem* owner = parent.isValid() ? m_model->itemFromIndex(parent) : m_model->invisibleRootItem();
    // A freshly created node has no stored children, so it is marked loaded and clicking it costs
    // no query.
    QStandardItem* item = makeItem(id, name, true);
    owner->appendRow(item);
    return item->index();
}

QString NoteTree::pathWithSelf(const QModelIndex& node) const
{
    QString path;
    // Walks from the node up to the root, prepending each caption. For "b" under "a", the loop
    // first gives "b", then "a\b".
    for (QModelIndex i = node; i.isValid(); i = i.parent())
        path = path.isEmpty() ? caption(i) : caption(i) + QLatin1Char('\\') + path;
    return path;
}

NoteTree::MenuState NoteTree::menuState(const QModelIndex& selected) const
{
    MenuState s;
    if (selected.isValid()) {
        s.rename = true;
        s.newChild = true;
        s.monthDays = true;
        // Delete is offered only for a node without visible children. newTop keeps its default
        // true, so with nothing selected the menu offers just that.
        s.remove = !hasChildNodes(selected);
    }
    return s;
}

QModelIndex NoteTree::newTopNode()
{
    const qint64 id = m_store.insertNode(newNodeName(), 0);
    return addNode(QModelIndex(), id, newNodeName());
}

QModelIndex NoteTree::newChild(const QModelIndex& selected)
{
    if (!selected.isValid())
        return {};
    // Rows already below the node come first, so that a later click does
    // not add them next to the new node a second time.
    loadChildren(selected);
    const qint64 id = m_store.insertNode(newNodeName(), nodeId(selected));
    return addNode(selected, id, newNodeName());
}

bool NoteTree::rename(const QModelIndex& selected, QWidget* owner)
{
    if (!selected.isValid())
        return false;
    const std::optional<QString> answer = Dialogs::instance().inputBox(
        owner, QStringLiteral("重命名"), QStringLiteral("请输入新名称"), caption(selected));
    if (!answer)
        return false;
    // A blank or whitespace-only answer counts as cancel, and neither the store nor the caption
    // changes.
    const QString name = answer->trimmed();
    if (name.isEmpty())
        return false;
    m_store.rename(nodeId(selected), name);
    setCaption(selected, name);
    return true;
}

bool NoteTree::deleteSelected(const QModelIndex& selected, QWidget* owner, QModelIndex* next)
{
    if (!selected.isValid())
        return false;
    if (hasChildNodes(selected)) {
        Dialogs::instance().messageBox(owner, QStringLiteral("本节点下有子节点,不能删除!"),
                                       QStringLiteral("提示"), Dialogs::Buttons::Ok,
                                       Dialogs::Icon::Information);
        return false;
    }
    if (!Ui::confirm(QStringLiteral("确实删除此节点?\r\n") + caption(selected), owner))
        return false;
    m_store.deleteSubtree(nodeId(selected));
    const QModelIndex parent = selected.parent();
    // The row is captured before removal. Removing row 1 of 3 siblings leaves the old next sibling
    // at row 1. Removing row 2 of 3 falls back to row 1. An only child falls back to its parent,
    // which is invalid at the top level.
    const int row = selected.row();
    m_model->removeRow(row, parent);
    QModelIndex after;
    if (row < m_model->rowCount(parent))
        after = m_model->index(row, 0, parent);
    else if (row > 0)
        after = m_model->index(row - 1, 0, parent);
    else
        after = parent;
    if (next)
        *next = after;
    return true;
}

bool NoteTree::newMonthDays(const QModelIndex& selected, QWidget* owner)
{
    if (!selected.isValid())
        return false;
    if (!Ui::confirm(QStringLiteral("确实要建立本月所有节点吗?"), owner))
        return false;
    // If unloaded children were not read before the insert, a later loadChildren would also fetch
    // the new day rows and add them a second time.
    loadChildren(selected);
    const std::vector<NoteRow> days = m_store.insertMonthDays(nodeId(selected), TimeSource::today());
    QStandardItem* parentItem = m_model->itemFromIndex(selected);
    QList<QStandardItem*> items;
    for (const NoteRow& r : days)
        items << makeItem(r.id, r.name, true);
    parentItem->insertRows(parentItem->rowCount(), items);
    return true;
}
