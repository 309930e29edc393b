/*
 * Connects a RecordStore's categories to a CategoryTreeModel: the store is changed first, the
 * model then follows, and categoriesChanged is emitted after each new, renamed or deleted
 * category. The model's top node sits at level 0 and filters nothing; real categories sit at level
 * 1 and below, and only those can be renamed, deleted or used as a filter. An invalid index counts
 * as the top node for ids and paths.
 */
#include "CategoryTree.h"

#include "Dialogs.h"
#include "RecordStore.h"

CategoryTree::CategoryTree(RecordStore& store, QObject* parent)
    : QObject(parent), m_store(store), m_model(new CategoryTreeModel(this))
{}

void CategoryTree::BuildTree()
{
    m_model->Build(m_store.Categories());
}

void CategoryTree::ClearCategoryTree()
{
    m_model->Clear();
}

qint64 CategoryTree::NodeId(const QModelIndex& node) const
{
    return node.isValid() ? m_model->IdOf(node) : TopNodeId;
}

QString CategoryTree::NodePath(const QModelIndex& node) const
{
    return node.isValid() ? m_model->PathOf(node) : TopNodeCaption();
}

EntryFilter CategoryTree::EntryFilterFor(const QModelIndex& node) const
{
    if (!isCategory(node))
        return EntryFilter::all();
    return EntryFilter::inCategory(m_model->IdOf(node));
}

bool CategoryTree::isCategory(const QModelIndex& node) const
{
    return node.isValid() && m_model->LevelOf(node) > 0;
}

CategoryTree::MenuState CategoryTree::PopupMenu1State(const QModelIndex& selected) const
{
    MenuState s;
    s.rename = s.remove = isCategory(selected);
    return s;
}

QModelIndex CategoryTree::NewCategory(const QModelIndex& selected, QWidget* owner)
{
    const auto answer = Dialogs::instance().inputBox(owner, QStringLiteral("新类别"),
                                                     QStringLiteral("请输入类别名称"), QString());
    const QString name = answer.value_or(QString()).trimmed();
    if (name.isEmpty())
        return {};
    // With nothing selected the new category goes under the top node.
    QModelIndex parent = selected.isValid() ? selected : m_model->TopIndex();
    const qint64 id = m_store.InsertCategory(name, NodeId(parent));
    const QModelIndex node = m_model->AddChild(parent, id, name);
    emit categoriesChanged();
    return node;
}

bool CategoryTree::RenameCategory(const QModelIndex& selected, QWidget* owner)
{
    if (!isCategory(selected))
        return false;
    // Held as a persistent index because the input box runs its own event loop; if the node is
    // removed while the box is open, it becomes invalid and nothing is renamed.
    const QPersistentModelIndex node(selected);
    const auto answer = Dialogs::instance().inputBox(
        owner, QStringLiteral("类别重命名"), QStringLiteral("请输入新类别名称"), m_model->NameOf(node));
    const QString name = answer.value_or(QString()).trimmed();
    if (name.isEmpty() || !node.isValid())
        return false;
    m_store.RenameCategory(m_model->IdOf(node), name);
    m_model->Rename(node, name);
    emit categoriesChanged();
    return true;
}

bool CategoryTree::DeleteCategory(const QModelIndex& selected, QWidget* owner, QModelIndex* next)
{
    if (!isCategory(selected))
        return false;
    if (m_model->rowCount(selected) > 0) {
        Ui::info(QStringLiteral("本类别下有子类别,不能删除!"), owner);
        return false;
    }
    const QPersistentModelIndex node(selected);
    if (!Ui::confirm(QStringLiteral("确实删除此类别?\r\n") + m_model->NameOf(node), owner) || !node.isValid())
        return false;
    m_store.DeleteCategory(m_model->IdOf(node));

    const QModelIndex parent = node.parent();
    const int row = node.row();
    const int siblings = m_model->rowCount(parent);
    // The node to select afterwards: the next sibling, else the previous one, else the parent;
    // e.g. deleting row 2 of 3 siblings selects row 1, and deleting an only child selects the
    // parent. It is persistent so that it follows the row shift that Remove causes.
    QPersistentModelIndex after = row + 1 < siblings ? m_model->index(row + 1, 0, parent)
                                  : row > 0          ? m_model->index(row - 1, 0, parent)
                                                     : parent;
    m_model->Remove(node);
    if (next)
        *next = after;
    emit categoriesChanged();
    return true;
}
