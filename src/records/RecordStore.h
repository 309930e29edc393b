#pragma once

#include "RecordBook.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

class LocalDb;

struct CategoryRow
{
    qint64 id = 0;
    QString name;
    qint64 parentId = 0;
};

// One row of the entry list: the texts of the book's list columns, in order.
struct EntryListRow
{
    qint64 id = 0;
    qint64 categoryId = 0;
    QStringList texts;
};

// The SQL of one record book. Every value travels as a bound parameter; the
// table and field names come from the book's fixed description. Failures of
// the engine are raised as UserError.
class RecordStore
{
public:
    RecordStore(LocalDb& db, Book book);
    virtual ~RecordStore() = default;
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    const BookInfo& info() const { return m_info; }
    LocalDb& db() const { return m_db; }

    // The table's largest id plus one; 1 on an empty table. Categories and
    // entries share the sequence.
    qint64 newId();

    // Every category row, ordered by id.
    std::vector<CategoryRow> categories();
    // Files a new category under parentId (0 = top level) and returns its id.
    qint64 insertCategory(const QString& name, qint64 parentId);
    void renameCategory(qint64 id, const QString& name);
    bool hasSubCategories(qint64 id);
    // Removes the category together with the entries filed directly in it, in
    // one transaction; returns the number of rows removed. A category that
    // still has sub-categories is refused with "本类别下有子类别,不能删除!".
    int deleteCategory(qint64 id);

    // The category path of a stored entry filed in categoryId: "全部" for the
    // top level, otherwise "全部\工作\常用". The walk up the parents ends at
    // the top, at a missing row, at a row already visited and after
    // MaxCategoryDepth rows, so a cycle or a category naming itself as its
    // parent cannot keep it going.
    QString categoryPathOfRow(qint64 categoryId);

    // Ids of the entries the filter lists, ascending. Category rows are never
    // listed, not even by a search. An empty search text lists every entry.
    std::vector<qint64> entryIds(const EntryFilter& filter);
    // The list rows of the given entry ids (at most 500 at a time), by id.
    QHash<qint64, EntryListRow> entryRows(const std::vector<qint64>& ids);
    // Deletes one entry; a category row is never touched. True when a row went.
    bool deleteEntry(qint64 id);

protected:
    // The book's statement with its stored names filled in: %T the table,
    // %I the id, %N the name, %P the parent and %K the kind column.
    QString sql(const char* statement) const;

private:
    LocalDb& m_db;
    const BookInfo& m_info;
};
