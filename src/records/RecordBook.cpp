#include "RecordBook.h"

const BookInfo& bookInfoOf(Book book)
{
    static const BookInfo bookmarks{
        Book::Bookmarks,
        QStringLiteral("url"),
        QStringLiteral("bt"),
        {},
        {{QStringLiteral("bt"), QStringLiteral("标题"), 234},
         {QStringLiteral("bz"), QStringLiteral("备注"), 192},
         {QStringLiteral("url"), QStringLiteral("网址"), 227}},
        QStringLiteral("f_wzsz"),
        QStringLiteral("网址管理"),
        QSize(865, 461),
        QStringLiteral("f_wzlbxz"),
        QStringLiteral("网址类别选择"),
        QStringLiteral("新建网址"),
    };
    static const BookInfo phoneBook{
        Book::PhoneBook,
        QStringLiteral("tel"),
        QStringLiteral("nm"),
        {QStringLiteral("nm"), QStringLiteral("qq"), QStringLiteral("tel"), QStringLiteral("email"),
         QStringLiteral("bz"), QStringLiteral("url")},
        {{QStringLiteral("nm"), QStringLiteral("姓名"), 57},
         {QStringLiteral("qq"), QStringLiteral("qq号"), 78},
         {QStringLiteral("email"), QStringLiteral("email"), 105}, // no title of its own: the field name shows
         {QStringLiteral("tel"), QStringLiteral("电话"), 110},
         {QStringLiteral("url"), QStringLiteral("个人主页"), 130},
         {QStringLiteral("bz"), QStringLiteral("备注"), 169}},
        QStringLiteral("f_tel"),
        QStringLiteral("电话本管理"),
        QSize(865, 546),
        QStringLiteral("f_tellbxz"),
        QStringLiteral("电话类别选择"),
        QStringLiteral("新建人员"),
    };
    return book == Book::Bookmarks ? bookmarks : phoneBook;
}
