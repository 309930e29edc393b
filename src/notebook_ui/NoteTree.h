#pragma once

#include <QIcon>
#include <QObject>
#include <QStandardItemModel>

class NoteStore;
class QWidget;

// The notebook's tree of nodes, loaded lazily: the top level first, then one
// level below a node when it is first clicked. Each item carries the node's
// record: its id and whether its children were loaded. Shared by the
// notebook window and NoteParentChooser. No widgets: the windows pass
// the selected node and show what comes back.
class NoteTree final : public QObject
{
    Q_OBJECT

public:
    enum Role { IdRole = Qt::UserRole + 1, ChildrenLoadedRole };

    explicit NoteTree(NoteStore& store, QObject* parent = nullptr);

    QStandardItemModel* model() const { return m_model; }
    NoteStore& store() const { return m_store; }
    // The picture every node shows.
    void setNodeIcon(const QIcon& icon) { m_icon = icon; }

    // Adds the top-level rows (an empty tree only gets them).
    void loadTopNodes();
    // Empties the tree and releases its node records.
    void clearCategoryTree();
    bool isEmpty() const { return m_model->rowCount() == 0; }

    qint64 nodeId(const QModelIndex& node) const;
    bool childrenLoaded(const QModelIndex& node) const;
    bool hasChildNodes(const QModelIndex& node) const;
    QString caption(const QModelIndex& node) const;
    void setCaption(const QModelIndex& node, const QString& caption);

    // Adds the node's child rows when they were not loaded yet; true when
    // this call loaded them.
    bool loadChildren(const QModelIndex& node);
    // Appends a node (its children counted as loaded) under parent, or at the
    // top level for an invalid parent.
    QModelIndex addNode(const QModelIndex& parent, qint64 id, const QString& name);
    // The node's caption with the captions of its ancestors in front, each
    // followed by "\" ("工作\2024").
    QString pathWithSelf(const QModelIndex& node) const;

    struct MenuState
    {
        bool newTop = true;     // "建根节点"
        bool newChild = false;  // "建子节点"
        bool rename = false;    // "节点重命名"
        bool remove = false;    // "删除节点"
        bool monthDays = false; // "在本节点下新建本月全部节点"
    };
    MenuState menuState(const QModelIndex& selected) const;

    // Node commands. Each returns the node to select afterwards (invalid:
    // nothing changed).
    QModelIndex newTopNode();
    QModelIndex newChild(const QModelIndex& selected);
    // "重命名" / "请输入新名称" with the caption as default; trimmed; empty
    // cancels. True when renamed.
    bool rename(const QModelIndex& selected, QWidget* owner);
    // Refuses a node whose children are shown ("本节点下有子节点,不能删除!"),
    // asks "确实删除此节点?", then deletes the node's whole subtree. True when
    // deleted; *next is the node to select afterwards (next sibling, else
    // previous, else the parent; invalid when the tree became empty).
    bool deleteSelected(const QModelIndex& selected, QWidget* owner, QModelIndex* next);
    // Asks "确实要建立本月所有节点吗?", then adds a node for every day of the
    // current month under the selected node and expands nothing itself. True
    // when the nodes were added.
    bool newMonthDays(const QModelIndex& selected, QWidget* owner);

private:
    QStandardItem* makeItem(qint64 id, const QString& name, bool childrenLoaded) const;

    NoteStore& m_store;
    QStandardItemModel* m_model;
    QIcon m_icon;
};
