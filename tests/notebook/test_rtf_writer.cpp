/*
 * Checks RtfWriter by writing documents and reading them back with RtfReader. buildRichDocument
 * makes one document that mixes character and paragraph formats, lists, pictures and a nested
 * table; the round trip must show no DocumentDump differences, and writing it a second time must
 * give identical bytes. Other slots check exact output fragments for pictures, the header and font
 * table, single characters and Unicode skip counts, and also cover linked pictures, embedded
 * files, adjacent tables and the empty document.
 */
#include "DocumentDump.h"
#include "RtfImageFormat.h"
#include "RtfReader.h"
#include "RtfWriter.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <QtTest>

namespace {

// Encodes with Qt's writer for the named format; these bytes are what the writer should keep for
// PNG and JPEG.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Each pixel gets x*40 and y*60 mod 256 for red and green, with blue 128; for example (2, 1) is
// (80, 60, 128). This lets decoded PNGs be compared pixel for pixel.
QImage testImage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 40 % 256, y * 60 % 256, 128));
    return image;
}

// A char format with a single font family and a point size.
QTextCharFormat font(const QString& family, qreal points)
{
    QTextCharFormat f;
    f.setFontFamilies(QStringList{family});
    f.setFontPointSize(points);
    return f;
}

// Registers the resource under the name and inserts an image that refers to it; width and height
// are set only when positive, so 0 leaves the format without a size.
void insertImage(QTextDocument& document, QTextCursor& cursor, const QString& name, const QVariant& resource,
                 qreal w = 0, qreal h = 0)
{
    document.addResource(QTextDocument::ImageResource, QUrl(name), resource);
    QTextImageFormat f;
    f.setName(name);
    if (w > 0)
        f.setWidth(w);
    if (h > 0)
        f.setHeight(h);
    cursor.insertImage(f);
}

// A document with one of everything the editor keeps.
void buildRichDocument(QTextDocument& document)
{
    QTextCursor c(&document);
    QTextCharFormat plain = font(QStringLiteral("宋体"), 10.5);
    // Braces, backslash and tab all need escaping, and 宋体 at 10.5pt checks half-point sizes.
    c.insertText(QStringLiteral("中文 text {braces} \\ back\tslash "), plain);
    QTextCharFormat styled = font(QStringLiteral("Arial"), 16);
    styled.setFontWeight(QFont::Bold);
    styled.setFontItalic(true);
    styled.setFontUnderline(true);
    styled.setFontStrikeOut(true);
    styled.setForeground(QColor(200, 10, 20));
    styled.setBackground(QColor(255, 255, 0));
    c.insertText(QStringLiteral("styled"), styled);
    QTextCharFormat super = plain;
    super.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    c.insertText(QStringLiteral("2"), super);
    QTextCharFormat sub = plain;
    sub.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    c.insertText(QStringLiteral("i"), sub);
    // The line separator, no-break space, euro sign, a character with no GBK form, an astral emoji
    // and a fullwidth digit each take a different path in the writer.
    c.insertText(QString(QChar::LineSeparator) + QStringLiteral("next line ") + QChar(QChar::Nbsp) +
                     QStringLiteral("€ ꙮ 😀 ０"),
                 plain);
    QTextCharFormat link = plain;
    link.setAnchor(true);
    // The address holds quotes and a backslash, which must survive escaping inside the field
    // instruction.
    link.setAnchorHref(QStringLiteral("http://example.com/a?b=\"c\\d\""));
    link.setFontUnderline(true);
    c.insertText(QStringLiteral("链接"), link);

    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    centred.setLeftMargin(20);
    centred.setRightMargin(10);
    centred.setTextIndent(-10);
    centred.setTopMargin(4);
    centred.setBottomMargin(6);
    // The three paragraphs use proportional 150%, fixed 20 and minimum 18, covering three
    // line-height types.
    centred.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    c.insertBlock(centred, plain);
    c.insertText(QStringLiteral("居中"), plain);
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    right.setLineHeight(20, QTextBlockFormat::FixedHeight);
    c.insertBlock(right, plain);
    c.insertText(QStringLiteral("right"), plain);
    QTextBlockFormat justified;
    justified.setAlignment(Qt::AlignJustify);
    justified.setLineHeight(18, QTextBlockFormat::MinimumHeight);
    c.insertBlock(justified, plain);
    c.insertText(QStringLiteral("justified"), plain);

    // An insertBlock with a default format starts each section, so the lists and the pictures do
    // not inherit the previous paragraph's format.
    c.insertBlock(QTextBlockFormat(), plain);
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    c.insertList(bullets);
    c.insertText(QStringLiteral("bullet one"), plain);
    c.insertBlock();
    c.insertText(QStringLiteral("bullet two"), plain);
    c.insertBlock(QTextBlockFormat(), plain);
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    c.insertList(numbers);
    c.insertText(QStringLiteral("number one"), plain);
    c.insertBlock();
    c.insertText(QStringLiteral("number two"), plain);
    c.insertBlock(QTextBlockFormat(), plain);

    c.insertText(QStringLiteral("pictures: "), plain);
    // The PNG and JPEG resources are byte arrays; "image" is a QImage that has only a width; the
    // metafile keeps its data in properties and has a QImage resource to show.
    insertImage(document, c, QStringLiteral("png"), encoded(testImage(5, 4), "PNG"), 50, 40);
    insertImage(document, c, QStringLiteral("jpeg"), encoded(testImage(8, 8), "JPEG"));
    insertImage(document, c, QStringLiteral("image"), testImage(3, 7), 30);
    QTextImageFormat metafile;
    metafile.setName(QStringLiteral("wmf"));
    metafile.setWidth(96);
    metafile.setHeight(48);
    metafile.setProperty(RtfImageFormat::MetafileType, int(RtfImageFormat::Wmf));
    metafile.setProperty(RtfImageFormat::MetafileData, QByteArray::fromHex("0100090000030000"));
    metafile.setProperty(RtfImageFormat::MetafileMapMode, 8);
    metafile.setProperty(RtfImageFormat::MetafileExtent, QSize(2540, 1270));
    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("wmf")), testImage(2, 2));
    c.insertImage(metafile);

    c.insertBlock(QTextBlockFormat(), plain);
    // A 2x2 table: cell 1,0 holds two paragraphs, and cell 1,1 holds text followed by a 1x3 nested
    // table with only its last cell filled.
    QTextTable* table = c.insertTable(2, 2);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("甲"), plain);
    table->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("乙"), plain);
    QTextCursor cell = table->cellAt(1, 0).firstCursorPosition();
    cell.insertText(QStringLiteral("two"), plain);
    cell.insertBlock();
    cell.insertText(QStringLiteral("paragraphs"), plain);
    QTextCursor nested = table->cellAt(1, 1).firstCursorPosition();
    nested.insertText(QStringLiteral("before"), plain);
    nested.insertBlock();
    QTextTable* inner = nested.insertTable(1, 3);
    inner->cellAt(0, 2).firstCursorPosition().insertText(QStringLiteral("inner"), plain);
    // Moves to the block after the table, so "the end" lands outside it.
    c = table->lastCursorPosition();
    c.movePosition(QTextCursor::NextBlock);
    c.insertText(QStringLiteral("the end"), plain);
}

// Returns the image format at position index among all image fragments in document order, or a
// default format with an empty name when there are fewer.
QTextImageFormat onlyImageNamed(const QTextDocument& document, int index)
{
    int seen = 0;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            // The post-increment compares seen before counting this image, so index 0 matches the
            // first image.
            if (it.fragment().charFormat().isImageFormat() && seen++ == index)
                return it.fragment().charFormat().toImageFormat();
        }
    }
    return {};
}

} // namespace

class TestRtfWriter : public QObject
{
    Q_OBJECT

private slots:
    void readingWhatWasWrittenGivesTheSameDocument();
    void writingTwiceGivesTheSameBytes();
    void keepsPngJpegAndGifBytesAndWritesOtherImagesAsPng();
    void writesTheChineseHeaderAndFontTable();
    void aPictureInALinkAndAnEmbeddedFileComeBack();
    void writesCharacters_data();
    void writesCharacters();
    void keepsUnicodeSkippingRightAroundLinks();
    void keepsAdjacentTablesApart();
    void writesAnEmptyDocument();
};

void TestRtfWriter::readingWhatWasWrittenGivesTheSameDocument()
{
    QTextDocument original;
    buildRichDocument(original);
    QTextDocument back;
    // One write and one read; the dump differences are printed when the check fails.
    RtfReader::read(RtfWriter::write(&original), &back);
    const QStringList differences = DocumentDump::differences(&original, &back);
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
    QCOMPARE(back.toPlainText(), original.toPlainText());
}

void TestRtfWriter::writingTwiceGivesTheSameBytes()
{
    QTextDocument original;
    buildRichDocument(original);
    // Writing what was read back must repeat the first output byte for byte.
    const QByteArray first = RtfWriter::write(&original);
    QTextDocument back;
    RtfReader::read(first, &back);
    QCOMPARE(RtfWriter::write(&back), first);
}

void TestRtfWriter::keepsPngJpegAndGifBytesAndWritesOtherImagesAsPng()
{
    QTextDocument document;
    QTextCursor c(&document);
    const QByteArray png = encoded(testImage(5, 4), "PNG");
    const QByteArray jpeg = encoded(testImage(8, 8), "JPEG");
    // A 1 x 1 red GIF: Qt reads GIF but does not write it.
    const QByteArray gif =
        QByteArray::fromHex("47494638396101000100800000ff000000000021f90400000000002c0000000001000100"
                            "0002024401003b");
    insertImage(document, c, QStringLiteral("png"), png);
    insertImage(document, c, QStringLiteral("jpeg"), jpeg);
    insertImage(document, c, QStringLiteral("image"), testImage(3, 3));
    insertImage(document, c, QStringLiteral("gif"), gif);
    // Undecodable bytes with an explicit 10 x 10 size.
    insertImage(document, c, QStringLiteral("broken"), QByteArray("GIF89a broken"), 10, 10);
    // An empty QVariant, so no picture data exists behind this name.
    insertImage(document, c, QStringLiteral("missing"), QVariant());
    const QByteArray rtf = RtfWriter::write(&document);
    // With no size set, goal sizes are pixels times 15: 5 x 4 gives 75 x 60 twips, and 8 x 8 gives
    // 120 x 120. The hex starts on a new line after "\r\n".
    QVERIFY(rtf.contains(
        QByteArray("\\pngblip\\picw5\\pich4\\picwgoal75\\pichgoal60\r\n" + png.left(64).toHex())));
    QVERIFY(rtf.contains(
        QByteArray("\\jpegblip\\picw8\\pich8\\picwgoal120\\pichgoal120\r\n" + jpeg.left(64).toHex())));
    // Of six pictures, the JPEG is a jpegblip and the missing one is dropped, leaving four
    // \pngblip: the PNG, the QImage, the GIF's fallback and the broken bytes.
    QCOMPARE(rtf.count("\\pngblip"), 4);

    QTextDocument back;
    RtfReader::read(rtf, &back);
    auto resourceOf = [&](int index) {
        return back.resource(QTextDocument::ImageResource, QUrl(onlyImageNamed(back, index).name()))
            .toByteArray();
    };
    QCOMPARE(resourceOf(0), png);
    QCOMPARE(resourceOf(1), jpeg);
    QVERIFY(resourceOf(2).startsWith("\x89PNG"));
    // The QImage resource is written as PNG and decodes back to the same pixels.
    QCOMPARE(QImage::fromData(resourceOf(2)).convertToFormat(QImage::Format_RGB32), testImage(3, 3));
    // A GIF is a still PNG for other readers, and its own bytes for ours.
    QVERIFY(rtf.contains(QByteArray(QByteArray("{\\*\\qvgif\r\n") + gif.toHex() + "\r\n}\r\n89504e47")));
    QCOMPARE(resourceOf(3), gif);
    QCOMPARE(resourceOf(4), QByteArray("GIF89a broken")); // undecodable bytes are kept as they are
    QVERIFY(onlyImageNamed(back, 5).name().isEmpty());    // a picture with nothing behind it is left out
}

void TestRtfWriter::aPictureInALinkAndAnEmbeddedFileComeBack()
{
    QTextDocument document;
    QTextCursor c(&document);
    const QByteArray png = encoded(testImage(4, 4), "PNG");
    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("linked")), png);
    QTextImageFormat linked;
    linked.setName(QStringLiteral("linked"));
    linked.setAnchor(true);
    linked.setAnchorHref(QStringLiteral("http://example.com/a"));
    c.insertImage(linked);
    c.insertText(QStringLiteral(" text "));
    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("icon")), png);
    QTextImageFormat file;
    file.setName(QStringLiteral("icon"));
    // The explicit length keeps the leading zero byte, where the char* constructor alone would
    // stop at it.
    const QByteArray bytes("\x00\x01{\\}file bytes", 16);
    // The name mixes CJK characters and braces, and the data holds RTF specials, so both need
    // escaping to survive.
    file.setProperty(RtfImageFormat::EmbeddedFileName, QStringLiteral("报告 {1}.doc"));
    file.setProperty(RtfImageFormat::EmbeddedFileData, bytes);
    c.insertImage(file);

    QTextDocument back;
    RtfReader::read(RtfWriter::write(&document), &back);
    const QTextImageFormat first = onlyImageNamed(back, 0);
    QVERIFY(first.isAnchor());
    QCOMPARE(first.anchorHref(), QStringLiteral("http://example.com/a"));
    const QTextImageFormat second = onlyImageNamed(back, 1);
    // The anchor belongs only to the first picture and must not spill onto the embedded file.
    QVERIFY(!second.isAnchor());
    QCOMPARE(second.stringProperty(RtfImageFormat::EmbeddedFileName), QStringLiteral("报告 {1}.doc"));
    QCOMPARE(second.property(RtfImageFormat::EmbeddedFileData).toByteArray(), bytes);
    // The embedded file's icon comes back as the same PNG bytes.
    QCOMPARE(back.resource(QTextDocument::ImageResource, QUrl(second.name())).toByteArray(), png);
}

void TestRtfWriter::writesTheChineseHeaderAndFontTable()
{
    QTextDocument document;
    QTextCursor(&document).insertText(QStringLiteral("a"), font(QStringLiteral("宋体"), 9));
    const QByteArray rtf = RtfWriter::write(&document);
    // The header declares ANSI code page 936 and default font 0.
    QVERIFY2(rtf.startsWith("{\\rtf1\\ansi\\ansicpg936\\deff0"), rtf.constData());
    // 宋体 is written into the font table as its GBK bytes under charset 134.
    QVERIFY2(rtf.contains("\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}"), rtf.constData());
    // 9pt is written as \fs18, since \fs counts half-points.
    QVERIFY2(rtf.contains("\\fs18 a"), rtf.constData());
    QVERIFY(rtf.endsWith("}\r\n"));
}

// Each row gives one string and the bytes expected right after \fs24, which is 12pt.
void TestRtfWriter::writesCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("GBK character") << QStringLiteral("中") << QByteArray("\\uc2\\u20013\\'d6\\'d0");
    // The trail byte 0x40 is below 0x80 but is still escaped rather than written raw.
    QTest::newRow("GBK with trail byte below 0x80")
        << QStringLiteral("丂") << QByteArray("\\uc2\\u19970\\'81\\'40");
    // U+FF10 is 65296, above 32767, so it is written as 65296 - 65536 = -240.
    QTest::newRow("above 0x7FFF is negative") << QStringLiteral("０") << QByteArray("\\uc2\\u-240\\'a3\\'b0");
    QTest::newRow("no GBK form") << QStringLiteral("ꙮ") << QByteArray("\\u-22930?");
    // U+1F600 is the pair D83D DE00; 55357 and 56832 minus 65536 give -10179 and -8704.
    QTest::newRow("surrogate pair") << QStringLiteral("😀") << QByteArray("\\u-10179?\\u-8704?");
    QTest::newRow("euro sign is one GBK byte") << QStringLiteral("€") << QByteArray("\\u8364\\'80");
    QTest::newRow("RTF specials") << QStringLiteral("{a}\\") << QByteArray("\\{a\\}\\\\");
    // The leading space delimits \fs24 before a letter; U+00AD becomes \- and U+2011 becomes \_.
    QTest::newRow("optional and no-break hyphens")
        << QStringLiteral("a\u00ADb\u2011c") << QByteArray(" a\\-b\\_c");
    QTest::newRow("tab, line break, no-break space")
        << QStringLiteral("a\tb") + QChar(QChar::LineSeparator) + QChar(QChar::Nbsp)
        << QByteArray(" a\\tab b\\line\\~");
}

void TestRtfWriter::writesCharacters()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    QTextDocument document;
    QTextCursor(&document).insertText(text, font(QStringLiteral("Arial"), 12));
    const QByteArray rtf = RtfWriter::write(&document);
    // The expected bytes must follow \fs24 directly, and reading the output back must give the
    // same text.
    QVERIFY2(rtf.contains(QByteArray("\\fs24" + expected)), rtf.constData());
    QTextDocument back;
    RtfReader::read(rtf, &back);
    QCOMPARE(back.toPlainText(), document.toPlainText());
}

void TestRtfWriter::keepsUnicodeSkippingRightAroundLinks()
{
    // \uc belongs to the group it is written in: a link whose address needs
    // another count than the text around it must not confuse the reader.
    QTextDocument document;
    QTextCursor c(&document);
    const QTextCharFormat plain = font(QStringLiteral("Arial"), 12);
    c.insertText(QStringLiteral("中"), plain); // \uc2
    QTextCharFormat link = plain;
    link.setAnchor(true);
    link.setAnchorHref(QStringLiteral("http://ꙮ.example/")); // \uc1 inside the instruction
    c.insertText(QStringLiteral("ß8文"), link);
    c.insertText(QStringLiteral("ß9"), plain);
    QTextDocument back;
    RtfReader::read(RtfWriter::write(&document), &back);
    // The link's characters and the plain ones after it must come back without a fallback byte
    // skipped wrongly or left over.
    QCOMPARE(back.toPlainText(), QStringLiteral("中ß8文ß9"));
    QVERIFY(DocumentDump::differences(&document, &back).isEmpty());
}

void TestRtfWriter::keepsAdjacentTablesApart()
{
    QTextDocument document;
    QTextCursor c(&document);
    QTextTable* first = c.insertTable(1, 2);
    first->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("a"));
    c = first->lastCursorPosition();
    c.movePosition(QTextCursor::NextBlock);
    QTextTable* second = c.insertTable(2, 1); // right after the first: one empty block between
    second->cellAt(1, 0).firstCursorPosition().insertText(QStringLiteral("b"));
    QTextDocument back;
    RtfReader::read(RtfWriter::write(&document), &back);
    const QStringList lines = DocumentDump::describe(&back);
    // Exactly two tables with their own shapes must come back, and no cell text may be lost.
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^table "))),
             QStringList({QStringLiteral("table 1x2"), QStringLiteral("table 2x1")}));
    QCOMPARE(back.toPlainText().remove(QLatin1Char('\n')), QStringLiteral("ab"));

    // With text between them the tables stay apart anyway, and nothing is added.
    c = first->lastCursorPosition();
    c.movePosition(QTextCursor::NextBlock);
    c.insertText(QStringLiteral("between"));
    // Reading into back again replaces its content, so the comparison sees only this second write.
    RtfReader::read(RtfWriter::write(&document), &back);
    QVERIFY(DocumentDump::differences(&document, &back).isEmpty());
}

// An empty document must round-trip to an empty document with no dump differences.
void TestRtfWriter::writesAnEmptyDocument()
{
    QTextDocument document;
    QTextDocument back;
    RtfReader::read(RtfWriter::write(&document), &back);
    QVERIFY(back.isEmpty());
    QVERIFY(DocumentDump::differences(&document, &back).isEmpty());
}

QTEST_MAIN(TestRtfWriter)
#include "test_rtf_writer.moc"
