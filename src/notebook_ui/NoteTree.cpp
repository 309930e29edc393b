#include "NoteTree.h"

#include "Dialogs.h"
#include "NoteStore.h"
#include "TimeSource.h"

NoteTree::NoteTree(NoteStore& store, QObject* parent)
    : QObject(parent), m_store(store), m_model(new QStandardItemModel(this))
{}

QStandardItem* NoteTree::makeItem(qint64 xh, const QString& name, bool childrenLoaded) const
{
    auto* item = new QStandardItem(name);
    item->setData(xh, XhRole);
    item->setData(childrenLoaded, ChildrenLoadedRole);
    item->setEditable(false);
    if (!m_icon.isNull())
        item->setIcon(m_icon);
    return item;
}

void NoteTree::LoadTopNodes()
{
    if (!IsEmpty())
        return;
    const std::vector<NoteRow> top = m_store.Children(0);
    QList<QStandardItem*> items;
    items.reserve(qsizetype(top.size()));
    for (const NoteRow& r : top)
        items << makeItem(r.xh, r.nm, false);
    // One insertion for the whole level keeps a large top level cheap.
    m_model->invisibleRootItem()->insertRows(0, items);
}

void NoteTree::ClearCategoryTree()
{
    m_model->clear();
}

qint64 NoteTree::NodeXh(const QModelIndex& node) const
{
    return node.isValid() ? node.data(XhRole).toLongLong() : 0;
}

bool NoteTree::ChildrenLoaded(const QModelIndex& node) const
{
    return node.isValid() && node.data(ChildrenLoadedRole).toBool();
}

bool NoteTree::HasChildNodes(const QModelIndex& node) const
{
    return node.isValid() && m_model->rowCount(node) > 0;
}

QString NoteTree::Caption(const QModelIndex& node) const
{
    return node.isValid() ? node.data(Qt::DisplayRole).toString() : QString();
}

void NoteTree::SetCaption(const QModelIndex& node, const QString& caption)
{
    if (QStandardItem* item = m_model->itemFromIndex(node))
        item->setText(caption);
}

bool NoteTree::LoadChildren(const QModelIndex& node)
{
    QStandardItem* item = m_model->itemFromIndex(node);
    if (!item || item->data(ChildrenLoadedRole).toBool())
        return false;
    const std::vector<NoteRow> children = m_store.Children(NodeXh(node));
    QList<QStandardItem*> items;
    items.reserve(qsizetype(children.size()));
    for (const NoteRow& r : children)
        items << makeItem(r.xh, r.nm, false);
    if (!items.isEmpty())
        item->insertRows(item->rowCount(), items);
    item->setData(true, ChildrenLoadedRole);
    return true;
}

QModelIndex NoteTree::AddNode(const QModelIndex& parent, qint64 xh, const QString& name)
{
    QStandardItem* owner = parent.isValid() ? m_model->itemFromIndex(parent) : m_model->invisibleRootItem();
    QStandardItem* item = makeItem(xh, name, true);
    owner->appendRow(item);
    return item->index();
}

QModelIndex NoteTree::FindNode(qint64 xh) const
{
    const QModelIndexList found =
        m_model->match(m_model->index(0, 0), XhRole, xh, 1, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? QModelIndex() : found.first();
}

QString NoteTree::PathWithSelf(const QModelIndex& node) const
{
    QString path;
    for (QModelIndex i = node; i.isValid(); i = i.parent())
        path = path.isEmpty() ? Caption(i) : Caption(i) + QLatin1Char('\\') + path;
    return path;
}

NoteTree::MenuState NoteTree::PopupMenu1State(const QModelIndex& selected) const
{
    MenuState s;
    if (selected.isValid()) {
        s.rename = true;
        s.newChild = true;
        s.monthDays = true;
        s.remove = !HasChildNodes(selected);
    }
    return s;
}

QModelIndex NoteTree::NewTopNode()
{
    const qint64 id = m_store.InsertNode(NewNodeName(), 0);
    return AddNode(QModelIndex(), id, NewNodeName());
}

QModelIndex NoteTree::NewChild(const QModelIndex& selected)
{
    if (!selected.isValid())
        return {};
    // Rows already below the node come first, so that a later click does
    // not add them next to the new node a second time.
    LoadChildren(selected);
    const qint64 id = m_store.InsertNode(NewNodeName(), NodeXh(selected));
    return AddNode(selected, id, NewNodeName());
}

bool NoteTree::Rename(const QModelIndex& selected, QWidget* owner)
{
    if (!selected.isValid())
        return false;
    const std::optional<QString> answer = Dialogs::instance().inputBox(
        owner, QStringLiteral("重命名"), QStringLiteral("请输入新名称"), Caption(selected));
    if (!answer)
        return false;
    const QString name = answer->trimmed();
    if (name.isEmpty())
        return false;
    m_store.Rename(NodeXh(selected), name);
    SetCaption(selected, name);
    return true;
}

bool NoteTree::Delete(const QModelIndex& selected, QWidget* owner, QModelIndex* next)
{
    if (!selected.isValid())
        return false;
    if (HasChildNodes(selected)) {
        Dialogs::instance().messageBox(owner, QStringLiteral("本节点下有子节点,不能删除!"),
                                       QStringLiteral("提示"), Dialogs::Buttons::Ok,
                                       Dialogs::Icon::Information);
        return false;
    }
    if (!Ui::confirm(QStringLiteral("确实删除此节点?\r\n") + Caption(selected), owner))
        return false;
    m_store.DeleteSubtree(NodeXh(selected));
    const QModelIndex parent = selected.parent();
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

bool NoteTree::NewMonthDays(const QModelIndex& selected, QWidget* owner)
{
    if (!selected.isValid())
        return false;
    if (!Ui::confirm(QStringLiteral("确实要建立本月所有节点吗?"), owner))
        return false;
    LoadChildren(selected);
    const std::vector<NoteRow> days = m_store.InsertMonthDays(NodeXh(selected), TimeSource::today());
    QStandardItem* parentItem = m_model->itemFromIndex(selected);
    QList<QStandardItem*> items;
    for (const NoteRow& r : days)
        items << makeItem(r.xh, r.nm, true);
    parentItem->insertRows(parentItem->rowCount(), items);
    return true;
}
