/*
 * Qt Test cases for how a day's text follows its project items. DayItemSummary turns items into
 * summary lines and works out, as a Change, what becomes of the day's plain text when the summary
 * goes from a previous to a next value; DayTextMerge applies that change to a rich document and
 * rebuilds stored content. The helpers build a stored day and a rich day written with RtfWriter,
 * and read content back through DocumentLoader to check text, bold and pictures. Only the
 * stored-day fields the rebuild copies are set.
 */
#include "DayItemSummary.h"
#include "DayTextMerge.h"
#include "DocumentLoader.h"
#include "RtfWriter.h"

#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QtTest>

namespace {
// QTextDocument::toPlainText shows each inline image as this object replacement character, so
// counting it counts pictures.
const QChar Picture(0xFFFC);

// The codes are fixed so a rebuild can be checked to carry them into its result unchanged.
WorkLogDay storedDay(const QByteArray& content)
{
    WorkLogDay day;
    day.day = QStringLiteral("2014-03-05");
    day.content = content;
    day.majorCode = QStringLiteral("1");
    day.minorCode = QStringLiteral("11");
    return day;
}

// A day the user wrote: a bold word, a picture, a plain line.
QByteArray richDay()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("粗体"), bold);
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The image is registered as a resource under a name first; the image format inserted next
    // refers to it only by that name.
    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pic")), image);
    QTextImageFormat picture;
    picture.setName(QStringLiteral("pic"));
    cursor.insertImage(picture);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("自己写的"), QTextCharFormat());
    return RtfWriter::write(&document);
}

// What load reads back from stored content: its plain text, whether the first character is bold,
// and how many pictures it holds.
struct Loaded
{
    QString text;
    bool firstWordBold = false;
    int pictures = 0;
};

Loaded load(const QByteArray& content)
{
    QTextDocument document;
    DocumentLoader::load(content, &document);
    Loaded l;
    l.text = document.toPlainText();
    l.pictures = int(l.text.count(Picture));
    QTextCursor cursor(&document);
    // A cursor's charFormat is that of the character before it, so position 1 reads the format of
    // the first character.
    cursor.setPosition(1);
    l.firstWordBold = cursor.charFormat().fontWeight() == QFont::Bold;
    return l;
}
} // namespace

class TestDayItemSummary : public QObject
{
    Q_OBJECT

private slots:
    void summaryLinesJoinProjectAmountAndWork()
    {
        ProjectItem a;
        a.project = QStringLiteral("A");
        a.hours = 2.5;
        a.work = QStringLiteral("x");
        ProjectItem b = a;
        b.project = QStringLiteral("B");
        b.hours = 3.0;
        b.work = QStringLiteral("y z");
        // Project and amount join with no space, then a space and the work, one line per item:
        // hours 3.0 prints as "3" and 2.5 as "2.5"; no items give an empty string.
        QCOMPARE(DayItemSummary::summary({a, b}), QStringLiteral("A2.5 x\nB3 y z"));
        QCOMPARE(DayItemSummary::summary({}), QString());
    }

    // The rule on the day's plain text: what becomes of it when the items'
    // summary changes from "previous" to "next".
    void theUsersTextIsNeverLost_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("wholeText");
        QTest::addColumn<QString>("result");
        const QString p = QString(Picture);
        // Rows that end in true replace the whole text: an empty or blank day, a day holding only
        // the rest word, or a text equal to the previous summary.
        QTest::newRow("empty day") << ""
                                   << ""
                                   << "A1 x" << true << "A1 x";
        QTest::newRow("blank day") << " \n "
                                   << ""
                                   << "A1 x" << true << "A1 x";
        QTest::newRow("rest day") << "休息"
                                  << ""
                                  << "A1 x" << true << "A1 x";
        QTest::newRow("still the summary") << "A1 x\nB2 y"
                                           << "A1 x\nB2 y"
                                           << "A1 x" << true << "A1 x";
        // CR LF line ends and a trailing newline still count as the previous summary, so the whole
        // text is replaced.
        QTest::newRow("summary with CR LF") << "A1 x\r\nB2 y\n"
                                            << "A1 x\nB2 y"
                                            << "B2 y" << true << "B2 y";
        QTest::newRow("last item of a bare summary") << "A1 x"
                                                     << "A1 x"
                                                     << "" << true << "";
        QTest::newRow("own text, summary added") << "今天写了报告"
                                                 << ""
                                                 << "A1 x" << false << "今天写了报告\nA1 x";
        QTest::newRow("own text ending with the summary")
            << "今天写了报告\nA1 x"
            << "A1 x"
            << "A1 x\nB2 y" << false << "今天写了报告\nA1 x\nB2 y";
        // Only the summary block is swapped; blank lines after it stay as they were.
        QTest::newRow("trailing blank lines after the summary") << "报告\nA1 x\n\n"
                                                                << "A1 x"
                                                                << "A2 x" << false << "报告\nA2 x\n\n";
        QTest::newRow("last item deleted: only the summary goes") << "报告\nA1 x"
                                                                  << "A1 x"
                                                                  << "" << false << "报告";
        QTest::newRow("own text written below the summary") << "报告\nA1 x\n后记"
                                                            << "A1 x"
                                                            << "A2 x" << false << "报告\nA2 x\n后记";
        QTest::newRow("last item deleted between own lines") << "报告\nA1 x\n后记"
                                                             << "A1 x"
                                                             << "" << false << "报告\n后记";
        QTest::newRow("last item deleted above own lines") << "A1 x\n后记"
                                                           << "A1 x"
                                                           << "" << false << "后记";
        // When the previous summary occurs twice, only the later block changes and the new line
        // goes right after it.
        QTest::newRow("the last of two equal blocks changes")
            << "A1 x\n中间\nA1 x\n后记"
            << "A1 x"
            << "A1 x\nB2 y" << false << "A1 x\n中间\nA1 x\nB2 y\n后记";
        // A previous summary that does not start a line is not matched, so the next one is
        // appended on a new line.
        QTest::newRow("summary not at a line start") << "报告A1 x"
                                                     << "A1 x"
                                                     << "A2 x" << false << "报告A1 x\nA2 x";
        QTest::newRow("own text without items stays") << "报告"
                                                      << ""
                                                      << "" << false << "报告";
        // A picture alone counts as the user's own text, so the summary is added below it.
        QTest::newRow("a picture alone is the user's") << p << ""
                                                       << "A1 x" << false << p + "\nA1 x";
        // The rest word counts only as the whole text; inside other text it is the user's.
        QTest::newRow("rest day word inside own text") << "休息一下"
                                                       << ""
                                                       << "A1 x" << false << "休息一下\nA1 x";
    }
    void theUsersTextIsNeverLost()
    {
        QFETCH(QString, text);
        QFETCH(QString, previous);
        QFETCH(QString, next);
        QFETCH(bool, wholeText);
        QFETCH(QString, result);
        // The change is computed from plain text alone and applied in a separate step.
        const DayItemSummary::Change change = DayItemSummary::change(text, previous, next);
        QCOMPARE(change.wholeText, wholeText);
        QCOMPARE(DayItemSummary::applied(text, change), result);
    }

    // Formatting and pictures of the user's text survive a whole cycle of
    // items: added, changed, all deleted.
    void richTextKeepsFormattingAndPictures()
    {
        // The original is loaded first to confirm the picture and bold word are really there.
        const WorkLogDay original = storedDay(richDay());
        QCOMPARE(load(original.content).text,
                 QStringLiteral("粗体") + Picture + QStringLiteral("\n自己写的"));

        // An empty previous summary means nothing is replaced: the summary goes below the user's
        // lines.
        WorkLogDayContent one = DayTextMerge::rebuilt(original, QString(), QStringLiteral("A1 x"));
        QCOMPARE(one.plainText, QStringLiteral("粗体\n自己写的\nA1 x")); // no picture mark stored
        QCOMPARE(one.majorCode, QStringLiteral("1"));
        QCOMPARE(one.minorCode, QStringLiteral("11"));
        Loaded l = load(one.content);
        QCOMPARE(l.pictures, 1);
        QVERIFY(l.firstWordBold);

        // Each step stores the previous result as the day, so formatting must survive repeated
        // rebuilds.
        WorkLogDayContent two = DayTextMerge::rebuilt(storedDay(one.content), QStringLiteral("A1 x"),
                                                      QStringLiteral("A1 x\nB2 y"));
        QCOMPARE(two.plainText, QStringLiteral("粗体\n自己写的\nA1 x\nB2 y"));

        WorkLogDayContent none =
            DayTextMerge::rebuilt(storedDay(two.content), QStringLiteral("A1 x\nB2 y"), {});
        // With every item gone only the summary lines leave; reloading shows the picture and bold
        // word still in place.
        QCOMPARE(none.plainText, QStringLiteral("粗体\n自己写的"));
        l = load(none.content);
        QCOMPARE(l.text, QStringLiteral("粗体") + Picture + QStringLiteral("\n自己写的"));
        QVERIFY(l.firstWordBold);
    }

    // The summary lines are plain even after bold text.
    void summaryLinesArePlain()
    {
        QTextDocument document;
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        QTextCursor(&document).insertText(QStringLiteral("粗"), bold);
        // The change is computed on the plain text and then applied to the rich document, as the
        // save path does.
        DayTextMerge::apply(&document,
                            DayItemSummary::change(document.toPlainText(), {}, QStringLiteral("A1 x")));
        QCOMPARE(document.toPlainText(), QStringLiteral("粗\nA1 x"));
        QTextCursor at(document.lastBlock());
        at.movePosition(QTextCursor::EndOfBlock);
        // The new line must not inherit the bold of the text before it.
        QCOMPARE(at.charFormat().fontWeight(), int(QFont::Normal));
    }

    // A day that holds nothing of the user's own is rebuilt without reading
    // its document: the plain RTF of the summary, read back as the same text.
    void plainDaysNeedNoDocument()
    {
        // Braces, backslash, tab, a non-ASCII word and a character outside the BMP all need
        // escaping in RTF to read back unchanged.
        const QString tricky = QStringLiteral("A{1}\\ x\t制表\n😀 B2");
        const QByteArray rtf = DayItemSummary::plainTextRtf(tricky);
        QTextDocument document;
        DocumentLoader::load(rtf, &document);
        QCOMPARE(document.toPlainText(), tricky);

        // Four stored forms count as holding nothing of the user's: empty bytes, the rest word,
        // blank CR LF and the plain RTF of the previous summary; each yields plain RTF of the next
        // summary.
        for (const QByteArray& stored : {QByteArray(), QByteArray("休息"), QByteArray(" \r\n"),
                                         DayItemSummary::plainTextRtf(QStringLiteral("A1 x"))}) {
            const std::optional<WorkLogDayContent> c = DayItemSummary::contentWithoutDocument(
                storedDay(stored), QStringLiteral("A1 x"), QStringLiteral("B2"));
            // The stored bytes become the failure message, telling which case failed.
            QVERIFY2(c, stored.constData());
            QCOMPARE(c->plainText, QStringLiteral("B2"));
            QCOMPARE(c->content, DayItemSummary::plainTextRtf(QStringLiteral("B2")));
        }
        // A rich day or the user's own words give no content, so the caller must load the
        // document.
        QVERIFY(!DayItemSummary::contentWithoutDocument(storedDay(richDay()), {}, QStringLiteral("B2")));
        QVERIFY(!DayItemSummary::contentWithoutDocument(storedDay("报告"), {}, QStringLiteral("B2")));
    }

    void storedPlainTextHasNoPictureMarks()
    {
        // Every picture mark is removed, including one at the end.
        QCOMPARE(
            DayItemSummary::storedPlainText(QStringLiteral("a") + Picture + QStringLiteral("b") + Picture),
            QStringLiteral("ab"));
    }
};

// QTEST_MAIN supplies main and the application object; the moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestDayItemSummary)
#include "test_day_item_summary.moc"
