/*
 * Tests runLunar, which takes ISO dates from its arguments or, when there are none, one per line
 * from its input stream, and writes each date, a tab and its lunar text. The local runLunar
 * overload connects string-backed QTextStreams to the library function, so the exit code, output
 * and error text can be compared as plain strings. Bad dates are named on the error stream and
 * skipped. Dates outside the conversion table get an empty text. Either case sets the exit code to
 * 1, while the other dates are still answered.
 */
#include "LunarCommand.h"

#include <gtest/gtest.h>

#include <QIODevice>
#include <QString>

namespace {

struct Outcome
{
    int code = 0;
    QString out;
    QString err;
};

// The input is taken by value so the read-only stream has a local string to read. The two
// write-only streams fill the Outcome's out and err.
Outcome runLunar(const QStringList& dates, QString input = QString())
{
    Outcome r;
    QTextStream in(&input, QIODevice::ReadOnly);
    QTextStream out(&r.out, QIODevice::WriteOnly);
    QTextStream err(&r.err, QIODevice::WriteOnly);
    r.code = runLunar(dates, in, out, err);
    return r;
}

TEST(runLunar, DatesFromTheCommandLine)
{
    const Outcome r = runLunar({QStringLiteral("2023-01-22"), QStringLiteral("2033-12-22")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, QStringLiteral("2023-01-22\t2023年正月初一\n2033-12-22\t2033年闰冬初一\n"));
    EXPECT_TRUE(r.err.isEmpty());
}

TEST(runLunar, DatesFromStandardInputWhenNoneAreGiven)
{
    // A CRLF ending, an empty line and blanks around a date are all accepted. The expected output
    // still has exactly two lines, each with the date trimmed.
    const Outcome r = runLunar({}, QStringLiteral("2024-02-09\r\n\n  2024-02-10  \n"));
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, QStringLiteral("2024-02-09\t2023年腊月三十\n2024-02-10\t2024年正月初一\n"));
    EXPECT_TRUE(r.err.isEmpty());
}

// A bad date is named on stderr, the others are still answered, the exit code is 1.
TEST(runLunar, BadDatesAreReportedAndSkipped)
{
    // The bad forms are an impossible day, an unpadded month, a word, trailing characters and
    // full-width digits. Each is tried both as an argument and as an input line, and both paths
    // must answer the valid date the same way.
    for (const QString& bad :
         {QStringLiteral("2023-02-30"), QStringLiteral("2023-1-22"), QStringLiteral("tomorrow"),
          QStringLiteral("2023-01-22x"), QStringLiteral("２０２３-01-22")}) {
        const Outcome args = runLunar({bad, QStringLiteral("2020-05-23")});
        EXPECT_EQ(args.code, 1) << qPrintable(bad);
        EXPECT_EQ(args.out, QStringLiteral("2020-05-23\t2020年闰四初一\n")) << qPrintable(bad);
        EXPECT_TRUE(args.err.contains(bad)) << qPrintable(args.err);

        const Outcome input = runLunar({}, bad + QStringLiteral("\n2020-05-23\n"));
        EXPECT_EQ(input.code, 1);
        EXPECT_EQ(input.out, args.out);
        EXPECT_TRUE(input.err.contains(bad));
    }
}

TEST(runLunar, DatesOutsideTheTableGetAnEmptyText)
{
    const Outcome r =
        runLunar({QStringLiteral("1900-12-31"), QStringLiteral("1901-01-01"), QStringLiteral("2051-01-01")});
    EXPECT_EQ(r.code, 1);
    // Out-of-table dates still get a line, with nothing after the tab. They also count as errors
    // for the exit code and stderr.
    EXPECT_EQ(r.out, QStringLiteral("1900-12-31\t\n1901-01-01\t1900年冬月十一\n2051-01-01\t\n"));
    EXPECT_TRUE(r.err.contains(QStringLiteral("1900-12-31")));
    EXPECT_TRUE(r.err.contains(QStringLiteral("2051-01-01")));
}

TEST(runLunar, EmptyInputPrintsNothing)
{
    // No input gives no lines, no error text and exit code 0.
    const Outcome r = runLunar({}, QString());
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.isEmpty());
}

} // namespace
