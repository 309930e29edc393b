/*
 * Checks categoryPath on a bookmark table built in a temporary program home. Each case gives a
 * starting row, the columns to read and a depth bound, and expects the titles from the topmost
 * reachable ancestor down to the start, or an empty list.
 */
#include "CategoryPath.h"
#include "LocalDb.h"
#include "Schema.h"
#include "Tables.h"
#include "TestHome.h"

#include <gtest/gtest.h>

// The path walk on a real bookmark table: categories (kind 0) and one entry
// (kind 1), with a chain, a cycle, a row that is its own parent and a parent
// that is gone.
TEST(CategoryPath, WalksUpToTheTopAndStopsOnCyclesAndAtTheBound)
{
    TestHome home;
    LocalDb db;
    db.open(home.path(QStringLiteral("tree.db")), QString(), LocalDb::OpenMode::CreateIfMissing);
    Schema::create(db);
    // Columns are positional: id, title, parent, kind. The kind defaults to 0, a category.
    const auto add = [&db](qint64 id, const char* name, qint64 parent, int kind = 0) {
        db.exec(QStringLiteral("insert into url(xh,bt,lb,jllx) values(?,?,?,?)"),
                {id, QString::fromUtf8(name), parent, kind});
    };
    add(1, "工作", 0);
    add(2, "常用", 1);
    add(3, "甲", 4); // 3 -> 4 -> 3
    add(4, "乙", 3);
    add(5, "自己", 5);
    add(6, "孤", 99);
    add(7, "条目", 1, 1); // an entry, no category
    // A chain of ten: row 10 is top level and each later row's parent is the one before. The
    // titles are the ids as text, so the path from 19 reads "10" to "19" and a bound of 3 keeps
    // only "17", "18", "19".
    for (qint64 id = 10; id < 20; ++id)
        add(id, QByteArray::number(id).constData(), id == 10 ? 0 : id - 1);

    using namespace BookmarkTable;
    const CategoryColumns categories{Name, Id, Title, Parent, RecordKind};
    CategoryColumns everyRow = categories;
    // With no kind column the walk does not filter on kind, so entry 7 counts as a category and
    // its path includes its parent 工作.
    everyRow.kind = nullptr;

    const struct
    {
        const char* what;
        // A reference is enough because both column sets outlive the case array.
        const CategoryColumns& columns;
        qint64 parent;
        int maxDepth;
        QStringList path;
    } cases[] = {
        {"top level", categories, 0, MaxCategoryDepth, {}},
        {"root", categories, 1, MaxCategoryDepth, {QStringLiteral("工作")}},
        {"two deep", categories, 2, MaxCategoryDepth, {QStringLiteral("工作"), QStringLiteral("常用")}},
        {"deep",
         categories,
         19,
         MaxCategoryDepth,
         {"10", "11", "12", "13", "14", "15", "16", "17", "18", "19"}},
        {"deep, bounded", categories, 19, 3, {"17", "18", "19"}},
        {"cycle", categories, 3, MaxCategoryDepth, {QStringLiteral("乙"), QStringLiteral("甲")}},
        {"cycle, other way in",
         categories,
         4,
         MaxCategoryDepth,
         {QStringLiteral("甲"), QStringLiteral("乙")}},
        {"own parent", categories, 5, MaxCategoryDepth, {QStringLiteral("自己")}},
        {"parent gone", categories, 6, MaxCategoryDepth, {QStringLiteral("孤")}},
        {"missing row", categories, 99, MaxCategoryDepth, {}},
        {"entry is no category", categories, 7, MaxCategoryDepth, {}},
        {"every row counts", everyRow, 7, MaxCategoryDepth, {QStringLiteral("工作"), QStringLiteral("条目")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(categoryPath(db, c.columns, c.parent, c.maxDepth), c.path) << c.what;
}
