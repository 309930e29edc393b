#include "Scramble.h"
#include "UserError.h"

#include <gtest/gtest.h>

// Values laid out by hand from the scheme: key "1234567890123456", then the
// body bytes XORed with the key digits, all as upper-case hex.
TEST(Scramble, DecodesValuesWrittenByTheScheme)
{
    const QString key = QStringLiteral("31323334353637383930313233343536");
    // "2,ab" -> 32 2C 61 62 ^ 1 2 3 4
    EXPECT_EQ(unscrambleText(key + QStringLiteral("332E6266")), QStringLiteral("ab"));
    // "2," + GBK bytes of 中 (D6 D0) -> 32 2C D6 D0 ^ 1 2 3 4
    EXPECT_EQ(unscrambleText(key + QStringLiteral("332ED5D4")), QStringLiteral("中"));
    // Lower-case hex reads too; a last odd character is ignored.
    EXPECT_EQ(unscrambleText(key.toLower() + QStringLiteral("332e6266F")), QStringLiteral("ab"));
    // The settings-file password has no length prefix and is trimmed: " pw " -> 20 70 77 20 ^ 1 2 3 4
    EXPECT_EQ(unscrambleIniPassword(key + QStringLiteral("21727424")), QStringLiteral("pw"));
}

TEST(Scramble, RoundTrips)
{
    const QString cases[] = {QString(), QStringLiteral("a,b,,c"), QStringLiteral("口令 with blanks  "),
                             QStringLiteral("O'Brien;}{"),
                             QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz")};
    for (const QString& text : cases) {
        const QString s = scrambleText(text);
        EXPECT_EQ(unscrambleText(s), text) << text.toStdString();
        EXPECT_EQ(s, s.toUpper());
        EXPECT_EQ(scrambleIniPassword(text).size() % 2, 0);
        EXPECT_EQ(unscrambleIniPassword(scrambleIniPassword(text)), text.trimmed());
    }
    // The same text scrambles differently (random key).
    EXPECT_NE(scrambleText(QStringLiteral("x")), scrambleText(QStringLiteral("x")));
    // The scrambled length: 2 x (16 + body), body "0," for the empty text.
    EXPECT_EQ(scrambleText(QString()).size(), 2 * (16 + 2));
}

TEST(Scramble, RejectsDamagedValues)
{
    const QString key = QStringLiteral("31323334353637383930313233343536");
    EXPECT_EQ(unscrambleIniPassword(QString()), QString());
    EXPECT_EQ(unscrambleIniPassword(key), QString()); // 16 bytes: no body
    EXPECT_THROW(unscrambleText(QStringLiteral("zz") + key), UserError);
    // A key byte in use that is not a digit ("A" = 41 at position 1).
    EXPECT_THROW(
        unscrambleIniPassword(QStringLiteral("41323334353637383930313233343536") + QStringLiteral("21")),
        UserError);
    // An unused key byte may be anything: one body byte uses only key byte 1.
    EXPECT_EQ(
        unscrambleIniPassword(QStringLiteral("31FF3334353637383930313233343536") + QStringLiteral("60")),
        QStringLiteral("a"));
}
