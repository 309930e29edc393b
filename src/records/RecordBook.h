#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

// The two record books keep categories and entries in one table each (the
// kind column tells them apart; the parent column holds the category, 0 = top
// level). This describes what differs between them; every table and field
// name used in SQL comes from here (the stored names of data/Tables.h), never
// from what the user typed.
enum class Book { Bookmarks, PhoneBook };

// Stored values of the kind column.
constexpr int CategoryKind = 0, EntryKind = 1;

struct ListColumn
{
    QString field;
    QString title;
    int width = 0;
};

struct BookInfo
{
    Book book;
    const char* table; // stored names of the table and its columns
    const char* idField;
    const char* nameField;           // category name and entry title
    const char* parentField;         // the category a row is filed in
    const char* kindField;           // CategoryKind or EntryKind
    QStringList searchFields;        // fields the search looks into (phone book only)
    std::vector<ListColumn> columns; // the entry list, in order
    QString managerName;             // object name: "f_wzsz" / "f_tel"
    QString managerCaption;
    QSize managerSize;
    QString chooserName; // "f_wzlbxz" / "f_tellbxz"
    QString chooserCaption;
    QString newEntryCaption; // last item of the tree menu
};

const BookInfo& bookInfoOf(Book book);

// The caption and id of the tree's top node, which stands for the top level.
inline QString topNodeCaption()
{
    return QStringLiteral("全部");
}
constexpr qint64 TopNodeId = 0;

// What the entry list shows.
struct EntryFilter
{
    enum class Kind { All, Category, Search };
    Kind kind = Kind::All;
    qint64 category = 0;
    QString text;

    static EntryFilter all() { return {}; }
    static EntryFilter inCategory(qint64 categoryId) { return {Kind::Category, categoryId, {}}; }
    static EntryFilter search(const QString& text) { return {Kind::Search, 0, text}; }
    bool operator==(const EntryFilter&) const = default;
};
