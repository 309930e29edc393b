/*
 * Keeps the two BookInfo descriptions as function-local statics, built on the first call and
 * returned by reference for the rest of the program's run. Each ListColumn pairs a stored field
 * name with its title and a width in pixels, and RecordManager sets the table's column widths from
 * these by index.
 */
#include "RecordBook.h"

#include "Tables.h"

const BookInfo& bookInfoOf(Book book)
{
    // The bookmarks have no search fields; the empty braces leave searchFields empty.
    static const BookInfo bookmarks{
        Book::Bookmarks,
        BookmarkTable::Name,
        BookmarkTable::Id,
        BookmarkTable::Title,
        BookmarkTable::Parent,
        BookmarkTable::RecordKind,
        {},
        {{storedName(BookmarkTable::Title), QStringLiteral("标题"), 234},
         {storedName(BookmarkTable::Note), QStringLiteral("备注"), 192},
         {storedName(BookmarkTable::Address), QStringLiteral("网址"), 227}},
        QStringLiteral("f_wzsz"),
        QStringLiteral("网址管理"),
        QSize(865, 461),
        QStringLiteral("f_wzlbxz"),
        QStringLiteral("网址类别选择"),
        QStringLiteral("新建网址"),
    };
    // The list columns follow the search fields except that the telephone column comes after
    // email.
    static const BookInfo phoneBook{
        Book::PhoneBook,
        PhoneBookTable::Name,
        PhoneBookTable::Id,
        PhoneBookTable::PersonName,
        PhoneBookTable::Parent,
        PhoneBookTable::RecordKind,
        {storedName(PhoneBookTable::PersonName), storedName(PhoneBookTable::Qq),
         storedName(PhoneBookTable::Phone), storedName(PhoneBookTable::Email),
         storedName(PhoneBookTable::Note), storedName(PhoneBookTable::HomePage)},
        {{storedName(PhoneBookTable::PersonName), QStringLiteral("姓名"), 57},
         {storedName(PhoneBookTable::Qq), QStringLiteral("qq号"), 78},
         // no title of its own: the field name shows
         {storedName(PhoneBookTable::Email), QStringLiteral("email"), 105},
         {storedName(PhoneBookTable::Phone), QStringLiteral("电话"), 110},
         {storedName(PhoneBookTable::HomePage), QStringLiteral("个人主页"), 130},
         {storedName(PhoneBookTable::Note), QStringLiteral("备注"), 169}},
        QStringLiteral("f_tel"),
        QStringLiteral("电话本管理"),
        QSize(865, 546),
        QStringLiteral("f_tellbxz"),
        QStringLiteral("电话类别选择"),
        QStringLiteral("新建人员"),
    };
    // Any value other than Bookmarks gets the phone book.
    return book == Book::Bookmarks ? bookmarks : phoneBook;
}
