#pragma once

#include "CategoryTreeModel.h"
#include "RecordBook.h"

#include <QObject>
#include <QPersistentModelIndex>

class RecordStore;
class QWidget;

// The category commands of a record book, written once for both books: the
// tree with its top node "全部", node paths, new / rename / delete with their
// input boxes and messages, the state of the tree menu and the entry list
// that follows the selected node. No widgets: a window passes the selected
// node and shows what comes back. When no node is selected the commands act
// on "全部" (new category, new entry); rename and delete need a node.
class CategoryTree final : public QObject
{
    Q_OBJECT

public:
    explicit CategoryTree(RecordStore& store, QObject* parent = nullptr);

    CategoryTreeModel* model() const { return m_model; }

    // "全部" with every category below it, read in one query.
    void buildTree();
    // Empties the tree so that the next showing of a chooser rebuilds it.
    void clearCategoryTree();
    bool isEmpty() const { return m_model->isEmpty(); }

    qint64 nodeId(const QModelIndex& node) const;
    // "全部\工作\常用"; "全部" when no node is selected.
    QString nodePath(const QModelIndex& node) const;
    // What the entry list shows for the node: every entry for "全部" (and for
    // no selection), otherwise the entries filed directly in the category.
    EntryFilter entryFilterFor(const QModelIndex& node) const;

    struct MenuState
    {
        bool newCategory = true;
        bool rename = false;
        bool remove = false;
        bool newEntry = true;
    };
    // Rename and delete only for a node below "全部".
    MenuState treeMenuState(const QModelIndex& selected) const;

    // "新类别" / "请输入类别名称". Returns the new node, invalid when cancelled
    // or the trimmed name is empty.
    QModelIndex newCategory(const QModelIndex& selected, QWidget* owner);
    // "类别重命名" / "请输入新类别名称", the current name as default. False
    // when nothing changed.
    bool renameCategory(const QModelIndex& selected, QWidget* owner);
    // Refuses a node with sub-categories, asks, then removes the category and
    // its entries. True when deleted; *next is the node to select afterwards
    // (the next sibling, else the previous one, else the parent).
    bool deleteCategory(const QModelIndex& selected, QWidget* owner, QModelIndex* next);

signals:
    // After every category that was created, renamed or deleted.
    void categoriesChanged();

private:
    bool isCategory(const QModelIndex& node) const;

    RecordStore& m_store;
    CategoryTreeModel* m_model;
};
