/*
 * Single-column item model of the category tree. Nodes are owned through unique_ptr child lists
 * under an invisible root whose one child is the top node holding TopNodeId; each index carries
 * its Node pointer, each node caches its row within its parent, and m_byId maps ids to nodes.
 * build replaces the whole tree from category rows; addChild, rename and remove change single
 * nodes with the matching model signals; clear leaves no rows at all.
 */
#include "CategoryTreeModel.h"

CategoryTreeModel::CategoryTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

namespace {
// Frees a forest without recursion, so that a very deep chain of categories
// cannot exhaust the stack on the way out either.
template <typename NodePtr> void releaseAll(std::vector<NodePtr>& nodes)
{
    std::vector<NodePtr> pending = std::move(nodes);
    nodes.clear();
    while (!pending.empty()) {
        NodePtr n = std::move(pending.back());
        pending.pop_back();
        for (auto& c : n->children)
            pending.push_back(std::move(c));
        // Emptying the children here means n is destroyed at the end of the iteration with nothing
        // left beneath it to free.
        n->children.clear();
    }
}
} // namespace

CategoryTreeModel::~CategoryTreeModel()
{
    // Freed iteratively before the members go, so m_root's own destructor finds no deep chain to
    // walk.
    releaseAll(m_root.children);
}

void CategoryTreeModel::setFolderIcon(const QIcon& icon)
{
    m_folderIcon = icon;
}

void CategoryTreeModel::build(const std::vector<CategoryRow>& rows)
{
    beginResetModel();
    releaseAll(m_root.children);
    m_byId.clear();

    // Children of each parent in row order, from one read of the table.
    QHash<qint64, std::vector<const CategoryRow*>> byParent;
    byParent.reserve(int(rows.size()));
    for (const CategoryRow& r : rows)
        byParent[r.parentId].push_back(&r);

    auto top = std::make_unique<Node>();
    // The top node is registered first, so a category row that uses TopNodeId as its own id is
    // skipped below.
    top->id = TopNodeId;
    top->name = topNodeCaption();
    top->parent = &m_root;
    Node* topNode = top.get();
    m_root.children.push_back(std::move(top));
    m_byId.insert(TopNodeId, topNode);

    // Depth first without recursion, so a very deep chain cannot exhaust the
    // stack; children are appended in order, so each subtree is complete
    // before its next sibling exactly as a recursive walk would leave it.
    std::vector<Node*> pending{topNode};
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        const auto it = byParent.constFind(node->id);
        if (it == byParent.constEnd())
            continue;
        for (const CategoryRow* r : *it) {
            // An id already placed is skipped, so a duplicate row or a parent loop can neither add
            // a node twice nor cycle; rows whose parent never gets placed are left out.
            if (m_byId.contains(r->id))
                continue;
            auto child = std::make_unique<Node>();
            child->id = r->id;
            child->name = r->name;
            child->parent = node;
            child->row = int(node->children.size());
            m_byId.insert(r->id, child.get());
            node->children.push_back(std::move(child));
        }
        // Pushed in reverse so that the first child is popped next. Example: A and C under the top
        // node and B under A: top adds A and C, A is popped and adds B, then C is popped, giving
        // the order A, B, C.
        for (auto c = node->children.rbegin(); c != node->children.rend(); ++c)
            pending.push_back(c->get());
    }
    endResetModel();
}

void CategoryTreeModel::clear()
{
    beginResetModel();
    releaseAll(m_root.children);
    m_byId.clear();
    endResetModel();
}

bool CategoryTreeModel::isEmpty() const
{
    // True only before the first build or after clear, since build always adds the top node.
    return m_root.children.empty();
}

QModelIndex CategoryTreeModel::topIndex() const
{
    return isEmpty() ? QModelIndex() : indexOf(m_root.children.front().get());
}

QModelIndex CategoryTreeModel::indexOfId(qint64 id) const
{
    const Node* n = m_byId.value(id, nullptr);
    return n ? indexOf(n) : QModelIndex();
}

qint64 CategoryTreeModel::idOf(const QModelIndex& index) const
{
    const Node* n = nodeOf(index);
    return n ? n->id : TopNodeId;
}

QString CategoryTreeModel::nameOf(const QModelIndex& index) const
{
    const Node* n = nodeOf(index);
    return n ? n->name : QString();
}

int CategoryTreeModel::levelOf(const QModelIndex& index) const
{
    // Starts at -1 so the top node counts 0 and its children 1; an invalid index gives -1.
    int level = -1;
    for (const Node* n = nodeOf(index); n && n != &m_root; n = n->parent)
        ++level;
    return level;
}

QString CategoryTreeModel::pathOf(const QModelIndex& index) const
{
    const Node* n = nodeOf(index);
    if (!n)
        return QString();
    QString path = n->name;
    for (n = n->parent; n && n != &m_root; n = n->parent)
        path = n->name + QLatin1Char('\\') + path;
    return path;
}

QModelIndex CategoryTreeModel::addChild(const QModelIndex& parentIndex, qint64 id, const QString& name)
{
    Node* p = nodeOf(parentIndex);
    if (!p)
        return {};
    // A new child always goes last, so no sibling's row changes.
    const int row = int(p->children.size());
    beginInsertRows(parentIndex, row, row);
    auto child = std::make_unique<Node>();
    child->id = id;
    child->name = name;
    child->parent = p;
    child->row = row;
    m_byId.insert(id, child.get());
    p->children.push_back(std::move(child));
    endInsertRows();
    return index(row, 0, parentIndex);
}

void CategoryTreeModel::rename(const QModelIndex& index, const QString& name)
{
    Node* n = nodeOf(index);
    if (!n)
        return;
    n->name = name;
    emit dataChanged(index, index, {Qt::DisplayRole});
}

void CategoryTreeModel::forget(const Node* node)
{
    std::vector<const Node*> pending{node};
    while (!pending.empty()) {
        const Node* n = pending.back();
        pending.pop_back();
        // An id is dropped only while it still maps to this very node, so a node that later took
        // the same id stays findable.
        if (m_byId.value(n->id, nullptr) == n)
            m_byId.remove(n->id);
        for (const auto& c : n->children)
            pending.push_back(c.get());
    }
}

void CategoryTreeModel::remove(const QModelIndex& index)
{
    Node* n = nodeOf(index);
    if (!n)
        return;
    Node* p = n->parent;
    const int row = n->row;
    beginRemoveRows(index.parent(), row, row);
    forget(n);
    std::vector<std::unique_ptr<Node>> gone;
    gone.push_back(std::move(p->children[size_t(row)]));
    p->children.erase(p->children.begin() + row);
    releaseAll(gone);
    // Later siblings move up one row; their cached rows are renumbered because index and indexOf
    // build indexes from them.
    for (int i = row; i < int(p->children.size()); ++i)
        p->children[size_t(i)]->row = i;
    endRemoveRows();
}

CategoryTreeModel::Node* CategoryTreeModel::nodeOf(const QModelIndex& index) const
{
    // Indexes of another model give null, so they are never cast to Node.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<Node*>(index.internalPointer());
}

QModelIndex CategoryTreeModel::indexOf(const Node* node) const
{
    if (!node || node == &m_root)
        return {};
    return createIndex(node->row, 0, const_cast<Node*>(node));
}

QModelIndex CategoryTreeModel::index(int row, int column, const QModelIndex& parentIndex) const
{
    if (column != 0 || row < 0)
        return {};
    const Node* p = parentIndex.isValid() ? nodeOf(parentIndex) : &m_root;
    if (!p || row >= int(p->children.size()))
        return {};
    return createIndex(row, 0, p->children[size_t(row)].get());
}

QModelIndex CategoryTreeModel::parent(const QModelIndex& child) const
{
    const Node* n = nodeOf(child);
    if (!n)
        return {};
    return indexOf(n->parent);
}

int CategoryTreeModel::rowCount(const QModelIndex& parentIndex) const
{
    if (parentIndex.column() > 0)
        return 0;
    const Node* p = parentIndex.isValid() ? nodeOf(parentIndex) : &m_root;
    return p ? int(p->children.size()) : 0;
}

int CategoryTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant CategoryTreeModel::data(const QModelIndex& index, int role) const
{
    const Node* n = nodeOf(index);
    if (!n)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return n->name;
    case Qt::DecorationRole:
        // No icon is given until setFolderIcon sets one.
        return m_folderIcon.isNull() ? QVariant() : QVariant(m_folderIcon);
    case IdRole:
        return n->id;
    default:
        return {};
    }
}

Qt::ItemFlags CategoryTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
