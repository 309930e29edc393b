#pragma once

#include "RecordStore.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <memory>
#include <vector>

// The category tree of a record book: one top node "全部" (id 0) with every
// category below it, to any depth. Each node keeps its row's id; the nodes
// belong to the model and go with it.
class CategoryTreeModel final : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Roles { IdRole = Qt::UserRole + 1 };

    explicit CategoryTreeModel(QObject* parent = nullptr);
    ~CategoryTreeModel() override;

    // The picture every node shows beside its name (none until set: the
    // window that shows the tree hands in its style's folder icon).
    void setFolderIcon(const QIcon& icon);

    // Replaces the tree: "全部" and below it every category reachable from
    // the top level, children in the order of rows, each subtree complete
    // before its next sibling. A row that would appear a second time (a
    // category with id 0, or one caught in a cycle) is left out.
    void build(const std::vector<CategoryRow>& rows);
    // Empties the tree; isEmpty() is then true.
    void clear();
    bool isEmpty() const;

    QModelIndex topIndex() const;
    QModelIndex indexOfId(qint64 id) const;
    qint64 idOf(const QModelIndex& index) const;
    QString nameOf(const QModelIndex& index) const;
    // 0 for "全部", 1 for its children, ...
    int levelOf(const QModelIndex& index) const;
    // The captions from "全部" down to the node, joined by "\".
    QString pathOf(const QModelIndex& index) const;

    // Adds a node at the end of parent's children.
    QModelIndex addChild(const QModelIndex& parent, qint64 id, const QString& name);
    void rename(const QModelIndex& index, const QString& name);
    // Removes the node and its subtree.
    void remove(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Node
    {
        qint64 id = 0;
        QString name;
        Node* parent = nullptr;
        int row = 0;
        std::vector<std::unique_ptr<Node>> children;
    };
    Node* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(const Node* node) const;
    void forget(const Node* node);

    Node m_root; // invisible; its one child is "全部"
    QHash<qint64, Node*> m_byId;
    QIcon m_folderIcon;
};
