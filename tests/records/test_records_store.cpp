// The stores of the two record books on a real database: ids, category
// commands, the stored-row path walk, the search and values with quotes and
// LIKE wildcards.
#include "LikePattern.h"
#include "RecordsHome.h"
#include "TelStore.h"
#include "UrlStore.h"
#include "UserError.h"

#include <gtest/gtest.h>

namespace {

// Any value other than Bookmarks gets the phone book's store.
std::unique_ptr<RecordStore> storeOf(Book book, LocalDb& db)
{
    if (book == Book::Bookmarks)
        return std::make_unique<UrlStore>(db);
    return std::make_unique<TelStore>(db);
}

// Every TEST_P below runs once per book, each time on a new RecordsHome and a store built on its
// database.
class BothBooks : public ::testing::TestWithParam<Book>
{
protected:
    RecordsHome home;
    // Declared after home, so it is constructed after and destroyed before the database it works
    // on.
    std::unique_ptr<RecordStore> store = storeOf(GetParam(), home.db());
    QString table() const { return QString::fromLatin1(store->info().table); }
    // Writes the entry row directly with the chosen id, so tests place entries without the store
    // picking ids.
    void entry(qint64 id, const QString& name, qint64 categoryId)
    {
        if (GetParam() == Book::Bookmarks)
            home.bookmark(id, name, categoryId);
        else
            home.person(id, name, categoryId);
    }
};

} // namespace

TEST_P(BothBooks, FirstCategoryOfAnEmptyTableGetsOneOnTheTopLevel)
{
    // On an empty table the next id is 1, and the first category takes it.
    EXPECT_EQ(store->newId(), 1);
    EXPECT_EQ(store->insertCategory(QStringLiteral("工作"), 0), 1);
    const auto rows = store->categories();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, 1);
    EXPECT_EQ(rows[0].parentId, 0);
    EXPECT_EQ(rows[0].name, QStringLiteral("工作"));
}

TEST_P(BothBooks, CategoriesAndEntriesShareOneIdSequence)
{
    for (int i = 1; i <= 5; ++i)
        entry(i, QStringLiteral("e%1").arg(i), 0);
    // Five entries with ids 1 to 5 push the category to 6 and newId to 7, so the store derives ids
    // from every stored row, entries included.
    EXPECT_EQ(store->insertCategory(QStringLiteral("新"), 0), 6);
    EXPECT_EQ(store->newId(), 7);
}

TEST_P(BothBooks, DeletingACategoryTakesItsOwnEntriesOnly)
{
    store->insertCategory(QStringLiteral("甲"), 0); // 1
    store->insertCategory(QStringLiteral("乙"), 0); // 2
    entry(3, QStringLiteral("a"), 1);
    entry(4, QStringLiteral("b"), 1);
    entry(5, QStringLiteral("c"), 1);
    entry(6, QStringLiteral("d"), 2);
    entry(7, QStringLiteral("e"), 0);
    // Four rows go: category 1 and its entries 3, 4 and 5; entry 6 of category 2 and the top-level
    // entry 7 stay, leaving rows 2, 6 and 7.
    EXPECT_EQ(store->deleteCategory(1), 4);
    EXPECT_EQ(home.count(table()), 3);
    EXPECT_EQ(home.count(table(), QStringLiteral("xh in (2,6,7)")), 3);
}

TEST_P(BothBooks, DeletingACategoryWithSubCategoriesIsRefused)
{
    store->insertCategory(QStringLiteral("上"), 0); // 1
    store->insertCategory(QStringLiteral("下"), 1); // 2
    entry(3, QStringLiteral("a"), 1);
    // The refusal arrives as a UserError carrying the text shown to the user, and the three rows
    // remain afterwards.
    try {
        store->deleteCategory(1);
        FAIL() << "deleted a category with a sub-category";
    } catch (const UserError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("本类别下有子类别,不能删除!"));
    }
    EXPECT_EQ(home.count(table()), 3);
    // A category naming itself as its parent is no sub-category of its own.
    home.db().exec(QStringLiteral("update %1 set lb=xh where xh=2").arg(table()));
    EXPECT_EQ(store->deleteCategory(2), 1);
}

TEST_P(BothBooks, NamesWithQuotesAndWildcardsAreStoredAsTyped)
{
    // Holds a single quote, double quotes, a semicolon, both LIKE wildcards, a backslash and a
    // comment marker, each of which must reach the table unchanged.
    const QString odd = QStringLiteral("O'Brien's \"list\"; 100%_x\\ --");
    const qint64 a = store->insertCategory(odd, 0);
    const qint64 b = store->insertCategory(QStringLiteral("别的"), 0);
    EXPECT_EQ(store->categories()[0].name, odd);
    // The appended always-true clause checks that the new name is bound: category b must keep its
    // own name and id afterwards.
    store->renameCategory(a, odd + QStringLiteral("' or '1'='1"));
    EXPECT_EQ(store->categories()[0].name, odd + QStringLiteral("' or '1'='1"));
    EXPECT_EQ(store->categories()[1].name, QStringLiteral("别的"));
    EXPECT_EQ(store->categories()[1].id, b);
}

TEST_P(BothBooks, EntriesNeverIncludeCategoriesAndFollowTheirCategory)
{
    store->insertCategory(QStringLiteral("甲"), 0); // 1
    store->insertCategory(QStringLiteral("乙"), 1); // 2
    entry(3, QStringLiteral("a"), 1);
    entry(4, QStringLiteral("b"), 2);
    entry(5, QStringLiteral("c"), 0);
    using V = std::vector<qint64>;
    // Entry ids come back ascending and never include the category rows 1 and 2.
    EXPECT_EQ(store->entryIds(EntryFilter::all()), (V{3, 4, 5}));
    EXPECT_EQ(store->entryIds(EntryFilter::inCategory(1)), (V{3})); // not those of the sub-category
    // Category 0 is the top level, so only entry 5, filed directly there, matches.
    EXPECT_EQ(store->entryIds(EntryFilter::inCategory(0)), (V{5}));
    // An unknown category gives an empty list, not an error.
    EXPECT_EQ(store->entryIds(EntryFilter::inCategory(99)), V{});

    // Rows come back keyed by id; id 1 is a category and is left out, so three ids give two rows.
    const auto rows = store->entryRows({3, 4, 1});
    EXPECT_EQ(rows.size(), 2); // the category row 1 is not an entry
    EXPECT_EQ(rows.value(4).categoryId, 2);
    EXPECT_EQ(rows.value(4).texts.value(0), QStringLiteral("b"));
    // Each row carries one text per column listed in the store's info, the name first.
    EXPECT_EQ(rows.value(4).texts.size(), qsizetype(store->info().columns.size()));

    // deleteEntry returns false for a category id and leaves the row; deleting entry 3 takes the
    // table from five rows to four.
    EXPECT_FALSE(store->deleteEntry(1)); // a category is no entry
    EXPECT_TRUE(store->deleteEntry(3));
    EXPECT_EQ(home.count(table()), 4);
}

// Names each instance url or tel so a failure shows which book ran.
INSTANTIATE_TEST_SUITE_P(Records, BothBooks, ::testing::Values(Book::Bookmarks, Book::PhoneBook),
                         [](const auto& info) { return info.param == Book::Bookmarks ? "url" : "tel"; });

// ---- the stored-row path walk ------------------------------------------------

TEST(categoryPathOfRow, WalksUpAndEndsOnCyclesAndSelfParents)
{
    RecordsHome home;
    home.urlCategory(1, QStringLiteral("工作"), 0);
    home.urlCategory(2, QStringLiteral("常用"), 1);
    home.urlCategory(3, QStringLiteral("自己"), 3); // names itself as its parent
    home.urlCategory(4, QStringLiteral("甲"), 5);   // 4 -> 5 -> 4
    home.urlCategory(5, QStringLiteral("乙"), 4);
    home.urlCategory(6, QStringLiteral("孤"), 99); // parent missing
    home.bookmark(7, QStringLiteral("not a category"), 0);
    home.urlCategory(8, QStringLiteral("\\斜"), 0); // name that begins with the separator
    UrlStore store(home.db());

    // The walk puts parent names after 全部 and ends at the top level, a missing parent, a
    // non-category row, a self parent or the first repeat of a cycle, so 4 gives 全部\乙\甲 and 5
    // gives 全部\甲\乙; a name starting with the separator is not doubled.
    const struct
    {
        qint64 categoryId;
        const char* path;
    } cases[] = {
        {0, "全部"},         {2, "全部\\工作\\常用"}, {1, "全部\\工作"}, {3, "全部\\自己"},
        {4, "全部\\乙\\甲"}, {5, "全部\\甲\\乙"},     {6, "全部\\孤"},   {99, "全部"},
        {7, "全部"},         {8, "全部\\斜"},
    };
    // Streams the id with a failure so the failing case is named.
    for (const auto& c : cases)
        EXPECT_EQ(store.categoryPathOfRow(c.categoryId), QString::fromUtf8(c.path)) << c.categoryId;
}

// ---- LIKE patterns -----------------------------------------------------------

TEST(EscapeLikePattern, EscapesTheEscapeAndBothWildcards)
{
    // An empty string stays empty and text without wildcards or backslashes comes back unchanged.
    EXPECT_EQ(escapeLikePattern(QString()), QString());
    EXPECT_EQ(escapeLikePattern(QStringLiteral("138")), QStringLiteral("138"));
    // Backslash, percent and underscore each get a backslash before them; the single quote is left
    // as it is.
    EXPECT_EQ(escapeLikePattern(QStringLiteral("50%_a\\b'")), QStringLiteral("50\\%\\_a\\\\b'"));
    // With '!' as the escape the escape doubles and % gets one, so a!% becomes a!!!%.
    EXPECT_EQ(escapeLikePattern(QStringLiteral("a!%"), QLatin1Char('!')), QStringLiteral("a!!!%"));
    // containsPattern wraps the escaped text in % on both sides, so a lone % becomes %\%%.
    EXPECT_EQ(containsPattern(QStringLiteral("%")), QStringLiteral("%\\%%"));
}

TEST(EscapeLikePattern, MatchesLiterallyInARealLikeEscape)
{
    RecordsHome home;
    const QStringList haystacks{
        QStringLiteral("50% off"), QStringLiteral("x_y"),    QStringLiteral("xay"), QStringLiteral("a\\b"),
        QStringLiteral("it's"),    QStringLiteral("中文字"), QStringLiteral("ABC"), QString()};
    const QStringList needles{QStringLiteral("%"),    QStringLiteral("_"),   QStringLiteral("\\"),
                              QStringLiteral("0%"),   QStringLiteral("x_"),  QStringLiteral("'"),
                              QStringLiteral("中文"), QStringLiteral("abc"), QStringLiteral("a"),
                              QStringLiteral("%%"),   QStringLiteral("\\b")};
    for (const QString& h : haystacks) {
        for (const QString& n : needles) {
            // Each haystack and needle pair runs through the engine's own LIKE with the same
            // escape character, including the empty haystack and a doubled wildcard.
            const bool like =
                home.value(QStringLiteral("select ? like ? escape '\\'"), {h, containsPattern(n)}).toBool();
            // The engine's LIKE folds ASCII letters only.
            EXPECT_EQ(like, h.contains(n, Qt::CaseInsensitive))
                << h.toStdString() << " / " << n.toStdString();
        }
    }
}

// ---- the phone book's search -------------------------------------------------

TEST(TelSearch, FindsTheTextInAnyOfTheSixFieldsAndNoCategory)
{
    RecordsHome home;
    home.telCategory(1, QStringLiteral("138组"), 0);
    home.telCategory(2, QStringLiteral("同事"), 1);
    // qq, email, tel, url, bz
    home.person(3, QStringLiteral("王138"), 0);
    home.person(4, QStringLiteral("李"), 2, {QStringLiteral("913800")});
    home.person(5, QStringLiteral("张"), 1, {{}, QStringLiteral("a138@x.cn")});
    home.person(6, QStringLiteral("赵"), 2, {{}, {}, QStringLiteral("13812345678")});
    home.person(7, QStringLiteral("钱"), 0, {{}, {}, {}, QStringLiteral("http://138.cn")});
    home.person(8, QStringLiteral("孙"), 0, {{}, {}, {}, {}, QStringLiteral("第一行\n手机138")});
    // Person 9 spreads 13, 8 and 1 38 over three fields, so 138 lies in no single field and must
    // not match.
    home.person(9, QStringLiteral("周"), 0,
                {QStringLiteral("13"), QStringLiteral("8"), QStringLiteral("1 38")});
    // Person 10 is the only row holding %, _ or a quote, so it alone must match when those
    // characters are searched literally.
    home.person(10, QStringLiteral("吴%"), 0, {QStringLiteral("5_0"), {}, QStringLiteral("O'Neil")});
    TelStore store(home.db());

    using V = std::vector<qint64>;
    // Entries 3 to 8 each hold 138 in a different field, the note behind a line break; category 1,
    // named 138组, is not returned.
    EXPECT_EQ(store.entryIds(EntryFilter::search(QStringLiteral("138"))), (V{3, 4, 5, 6, 7, 8}));
    // An empty search matches every entry and still no category.
    EXPECT_EQ(store.entryIds(EntryFilter::search(QString())), (V{3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(store.entryIds(EntryFilter::search(QStringLiteral("%"))), (V{10}));
    EXPECT_EQ(store.entryIds(EntryFilter::search(QStringLiteral("_"))), (V{10}));
    EXPECT_EQ(store.entryIds(EntryFilter::search(QStringLiteral("O'N"))), (V{10}));
    // Quote and comment text is searched as plain text and matches nothing.
    EXPECT_EQ(store.entryIds(EntryFilter::search(QStringLiteral("' or 1=1 --"))), V{});
    EXPECT_EQ(store.entryIds(EntryFilter::search(QStringLiteral("组"))), V{}); // only a category holds it
}

TEST(TelStore, PersonsRoundTripAndCategoriesAreNeverEditedAsPersons)
{
    RecordsHome home;
    TelStore store(home.db());
    const qint64 cat = store.insertCategory(QStringLiteral("朋友"), 0);
    // The fields hold quotes, LIKE wildcards and both \n and \r\n breaks, all of which must read
    // back equal.
    const Person p{QStringLiteral("O'Hara"),
                   QStringLiteral("10001"),
                   QStringLiteral("a_b%c@x.cn"),
                   QStringLiteral("138-0000"),
                   QStringLiteral("http://x.cn/?q='1'"),
                   QStringLiteral("第一行\n第二行\r\n第三行"),
                   cat};
    const qint64 id = store.insertEntry(p);
    // The category took id 1, so the first person takes 2.
    EXPECT_EQ(id, 2);
    Person back;
    ASSERT_TRUE(store.entry(id, &back));
    EXPECT_EQ(back, p);

    Person changed = p;
    changed.name = QStringLiteral("新名");
    changed.categoryId = 0;
    EXPECT_TRUE(store.updateEntry(id, changed));
    ASSERT_TRUE(store.entry(id, &back));
    EXPECT_EQ(back, changed);

    // updateEntry and entry both return false for a category id, and the category keeps its name
    // and parent.
    EXPECT_FALSE(store.updateEntry(cat, changed)); // the category stays a category
    EXPECT_FALSE(store.entry(cat, &back));
    EXPECT_EQ(store.categories().at(0).name, QStringLiteral("朋友"));
    EXPECT_EQ(store.categories().at(0).parentId, 0);
}

TEST(UrlStore, BookmarksRoundTrip)
{
    RecordsHome home;
    UrlStore store(home.db());
    // A quote, a percent sign and an empty text must all read back equal.
    const Bookmark b{QStringLiteral("it's 100%"), QString(), QStringLiteral("http://"), 0};
    const qint64 id = store.insertEntry(b);
    EXPECT_EQ(id, 1);
    Bookmark back;
    ASSERT_TRUE(store.entry(id, &back));
    EXPECT_EQ(back, b);
    // Id 2 does not exist, so reading and updating it both return false.
    EXPECT_FALSE(store.entry(2, &back));
    EXPECT_FALSE(store.updateEntry(2, b));
}
