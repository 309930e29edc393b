/*
 * Carries out the category commands for one RecordStore over a CategoryTreeModel that it owns.
 * Each command writes to the store first and then changes the model to match, so a store error
 * leaves the tree untouched. After every successful change it emits categoriesChanged. The top
 * node "全部" is level 0 and is never treated as a category. A missing selection maps to that top
 * node's id and caption.
 */
#include "CategoryTree.h"

#include "Dialogs.h"
#include "RecordStore.h"

#include <QApplication>
#include <QStyle>

CategoryTree::CategoryTree(RecordStore& store, QObject* parent)
    : QObject(parent), m_store(store), m_model(new CategoryTreeModel(this))
{
    // The folder icon needs QApplication's widget style. Under a plain QCoreApplication the cast
    // yields null and the model gets no icon.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        m_model->setFolderIcon(QApplication::style()->standardIcon(QStyle::SP_DirIcon));
}

void CategoryTree::buildTree()
{
    m_model->build(m_store.categories());
}

void CategoryTree::clearCategoryTree()
{
    m_model->clear();
}

qint64 CategoryTree::nodeId(const QModelIndex& node) const
{
    return node.isValid() ? m_model->idOf(node) : TopNodeId;
}

QString CategoryTree::nodePath(const QModelIndex& node) const
{
    return node.isValid() ? m_model->pathOf(node) : topNodeCaption();
}

EntryFilter CategoryTree::entryFilterFor(const QModelIndex& node) const
{
    if (!isCategory(node))
        return EntryFilter::all();
    return EntryFilter::inCategory(m_model->idOf(node));
}

bool CategoryTree::isCategory(const QModelIndex& node) const
{
    // Level 0 is the top node, so only nodes below it count as categories.
    return node.isValid() && m_model->levelOf(node) > 0;
}

CategoryTree::MenuState CategoryTree::treeMenuState(const QModelIndex& selected) const
{
    MenuState s;
    s.rename = s.remove = isCategory(selected);
    return s;
}

QModelIndex CategoryTree::newCategory(const QModelIndex& selected, QWidget* owner)
{
    const auto answer = Dialogs::instance().inputBox(owner, QStringLiteral("新类别"),
                                                     QStringLiteral("请输入类别名称"), QString());
    const QString name = answer.value_or(QString()).trimmed();
    if (name.isEmpty())
        return {};
    // With no selection the new category is filed directly under "全部". The parent's id is taken
    // through nodeId.
    QModelIndex parent = selected.isValid() ? selected : m_model->topIndex();
    const qint64 id = m_store.insertCategory(name, nodeId(parent));
    const QModelIndex node = m_model->addChild(parent, id, name);
    emit categoriesChanged();
    return node;
}

bool CategoryTree::renameCategory(const QModelIndex& selected, QWidget* owner)
{
    if (!isCategory(selected))
        return false;
    // A persistent index, because the input box runs a modal loop during which the model may
    // change. The validity check after it catches a node that was removed in the meantime.
    const QPersistentModelIndex node(selected);
    const auto answer = Dialogs::instance().inputBox(
        owner, QStringLiteral("类别重命名"), QStringLiteral("请输入新类别名称"), m_model->nameOf(node));
    const QString name = answer.value_or(QString()).trimmed();
    if (name.isEmpty() || !node.isValid())
        return false;
    m_store.renameCategory(m_model->idOf(node), name);
    m_model->rename(node, name);
    emit categoriesChanged();
    return true;
}

bool CategoryTree::deleteCategory(const QModelIndex& selected, QWidget* owner, QModelIndex* next)
{
    if (!isCategory(selected))
        return false;
    // Only childless categories can be deleted; the user is told why and nothing is asked.
    if (m_model->rowCount(selected) > 0) {
        Ui::info(QStringLiteral("本类别下有子类别,不能删除!"), owner);
        return false;
    }
    const QPersistentModelIndex node(selected);
    if (!Ui::confirm(QStringLiteral("确实删除此类别?\r\n") + m_model->nameOf(node), owner) || !node.isValid())
        return false;
    m_store.deleteCategory(m_model->idOf(node));

    const QModelIndex parent = node.parent();
    const int row = node.row();
    const int siblings = m_model->rowCount(parent);
    // The follow-on node is picked before the removal, while the row numbers still hold. It is
    // persistent, so it stays on the right node when the rows shift. Example: deleting row 1 of
    // three siblings picks row 2, which becomes row 1 after the removal. Deleting the only child
    // picks the parent.
    QPersistentModelIndex after = row + 1 < siblings ? m_model->index(row + 1, 0, parent)
                                  : row > 0          ? m_model->index(row - 1, 0, parent)
                                                     : parent;
    m_model->remove(node);
    if (next)
        *next = after;
    emit categoriesChanged();
    return true;
}
