#pragma once

#include "CategoryPath.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

class LocalDb;

// One row of the notebook table as the tree and the search list need it.
struct NoteRow
{
    qint64 id = 0;
    QString name;
    qint64 parentId = 0; // 0: a top-level node
};

// The SQL of the notebook table [note]. Every value travels as a bound
// parameter. Engine failures are raised as UserError.
//
// Every walk up the parent chain (category paths, the descendant test of a
// move) ends at the top level, at a missing row, at a row already visited and
// after MaxDepth steps, so a parent chain that runs in a circle cannot keep it
// going.
class NoteStore
{
public:
    explicit NoteStore(LocalDb& db);
    NoteStore(const NoteStore&) = delete;
    NoteStore& operator=(const NoteStore&) = delete;

    static constexpr int MaxDepth = MaxCategoryDepth;

    // The table's largest id plus one; 1 on an empty table.
    qint64 newId();

    // The rows directly under parent (0 = the top level), by id.
    std::vector<NoteRow> children(qint64 parent);
    std::optional<NoteRow> nodeRow(qint64 id);

    // The stored (compressed) content of a node, byte for byte; empty for
    // none or for a missing row.
    QByteArray storedContent(qint64 id);

    // A new node named name under parent (0 = top level); returns its id.
    qint64 insertNode(const QString& name, qint64 parent);
    // One node per day of the month of `month`, named "yyyy-MM-dd", under
    // parent, in day order and in one transaction. Returns the new rows.
    std::vector<NoteRow> insertMonthDays(qint64 parent, const QDate& month);
    void rename(qint64 id, const QString& name);

    // Every id of the subtree below the node id, id itself first, breadth first.
    std::vector<qint64> subtreeIds(qint64 id);
    // Deletes the node and everything below it, loaded or not, in one
    // transaction; returns the number of rows removed.
    int deleteSubtree(qint64 id);

    // True when candidate is root itself or lies anywhere below it.
    bool isInSubtree(qint64 candidate, qint64 root);
    // Files the node under newParent. A parent that is the node itself or one
    // of its descendants is refused with moveRefusedText().
    void moveNode(qint64 id, qint64 newParent);
    static QString moveRefusedText();

    // The names of the ancestors of a node whose parent is parentId, from the
    // top level down, joined by "\"; empty for a top-level node.
    QString categoryPath(qint64 parentId);
    // The path of the node id with its own name at the end ("工作\2024").
    QString pathWithSelf(qint64 id);

    // Rows whose name contains text (taken literally: "%", "_" and "\" match
    // themselves), by id. An empty text finds nothing.
    std::vector<NoteRow> searchByName(const QString& text);

    // Stores the compressed content. When the stored name is "新节点" or
    // empty, the name becomes title() (asked only then). Returns the name the
    // row has afterwards.
    QString saveContent(qint64 id, const QByteArray& stored, const std::function<QString()>& title);
    // Writes a node's stored content unchanged: how tests and benchmarks put
    // given (or damaged) bytes in place.
    void setStoredContent(qint64 id, const QByteArray& stored);

private:
    std::vector<NoteRow> rows(const QString& sql, const QVariantList& params);

    LocalDb& m_db;
};

// The name nodes get from the node commands.
QString newNodeName();
