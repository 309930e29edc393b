#pragma once

#include <QStringList>

class LocalDb;

// Where a table keeps a tree of categories: the stored names of the table and
// of its id, name and parent columns. A table that also holds entries names
// its kind column, whose 0 marks a category row; without one every row counts.
struct CategoryColumns
{
    const char* table;
    const char* id;
    const char* name;
    const char* parent;
    const char* kind = nullptr;
};

// The most rows a path walk reads before it stops.
inline constexpr int MaxCategoryDepth = 10000;

// The names of the categories above a row whose parent is `parent`, from the
// top level down (empty for a top-level row). The walk up the parent column
// ends at a parent that is no category row (0, the top level, or a row that
// is gone), at a row already visited (a cycle, or a row naming itself as its
// parent) and after maxDepth rows, so a damaged parent column cannot keep it
// going.
QStringList categoryPath(LocalDb& db, const CategoryColumns& columns, qint64 parent,
                         int maxDepth = MaxCategoryDepth);
