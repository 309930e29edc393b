/*
 * Checks that RtfReader turns RTF bytes into a QTextDocument by comparing plain text, formatting
 * dumps, pictures, RTF detection and undo state. Table-driven slots pair an RTF byte string with
 * the expected text or with DocumentDump lines. The helpers textOf and dumpOf each read into a
 * fresh document, so no case sees another's content. Picture checks walk the fragments with
 * imagesOf and fetch the bytes the reader stored as image resources under each format's name.
 * DocumentLoader is checked for loading input that looksLikeRtf rejects as plain text.
 */
#include "DocumentDump.h"
#include "DocumentLoader.h"
#include "RtfImageFormat.h"
#include "RtfReader.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextTable>
#include <QUrl>
#include <QtTest>

namespace {

// Reads into a throwaway document and strips U+FFFC object replacement characters, so pictures and
// other inline objects never show up in the expected strings.
QString textOf(const QByteArray& rtf)
{
    QTextDocument document;
    RtfReader::read(rtf, &document);
    return document.toPlainText().remove(QChar::ObjectReplacementCharacter);
}

// Returns DocumentDump's description: one line per block and indented lines per fragment, which
// the formatting rows compare line for line.
QStringList dumpOf(const QByteArray& rtf)
{
    QTextDocument document;
    RtfReader::read(rtf, &document);
    return DocumentDump::describe(&document);
}

// Collects the image formats of all fragments in document order, so index 0 is the first picture
// in the RTF; walking blocks with begin/next also reaches blocks inside table cells.
QList<QTextImageFormat> imagesOf(const QTextDocument& document)
{
    QList<QTextImageFormat> images;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                images << it.fragment().charFormat().toImageFormat();
        }
    }
    return images;
}

// Encodes with Qt's writer for the named format; for PNG and JPEG blips the reader is expected to
// store exactly these bytes.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A 3 x 2 red picture with one green pixel at (1, 1): small enough to inline as hex, yet not a
// single flat colour.
QImage redGreenImage()
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.setPixel(1, 1, qRgb(0, 255, 0));
    return image;
}

// Dump line of a default paragraph: left aligned, with every margin and indent at zero.
const QString kPara = QStringLiteral("para align=left left=0.0 right=0.0 first=0.0 before=0.0 after=0.0");

} // namespace

class TestRtfReader : public QObject
{
    Q_OBJECT

private slots:
    void readsText_data();
    void readsText();
    void survivesBadInput_data();
    void survivesBadInput();
    void readsFormatting_data();
    void readsFormatting();
    void readsPngAndJpegBlipsAsTheirBytes();
    void readsMetafilesAsPlaceholderKeepingTheirBytes();
    void readsDeviceIndependentBitmaps();
    void showsOnlyThePictureWordProcessorsShow();
    void cutPictureDataStillLoads();
    void recognisesRtf_data();
    void recognisesRtf();
    void loadsNonRtfAsPlainText_data();
    void loadsNonRtfAsPlainText();
    void readingReplacesContentAndUndoHistory();
};

// Each row gives RTF bytes and the plain text they must yield once object characters are stripped.
void TestRtfReader::readsText_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    // The two characters of zhongwen as GBK bytes, used unescaped in the raw 8-bit rows below.
    const QByteArray zhongwenGbk("\xD6\xD0\xCE\xC4");
    const QString zhongwen = QStringLiteral("中文");

    QTest::newRow("plain words") << QByteArray("{\\rtf1\\ansi Hello world}") << QStringLiteral("Hello world");
    QTest::newRow("escaped symbols") << QByteArray("{\\rtf1 a\\{b\\}c\\\\d}") << QStringLiteral("a{b}c\\d");
    // The single space after a control word is its delimiter and is dropped, but a second space is
    // text: "\b0  normal " yields " normal " and "\i  two" yields " two", which gives "Bold normal
    // two".
    QTest::newRow("space after every control word")
        << QByteArray("{\\rtf1\\ansi \\b Bold\\b0  normal \\i  two}") << QStringLiteral("Bold normal  two");
    QTest::newRow("line ends in the source are no text")
        << QByteArray("{\\rtf1 one\r\ntwo\n}") << QStringLiteral("onetwo");
    QTest::newRow("unknown control words are ignored")
        << QByteArray("{\\rtf1 a\\foo b\\bar12 c\\zz-3 d}") << QStringLiteral("abcd");
    QTest::newRow("paragraphs") << QByteArray("{\\rtf1 one\\par two\\par}") << QStringLiteral("one\ntwo\n");
    // A backslash followed by a raw newline acts as \par, unlike a bare line end, which the row
    // above shows is dropped.
    QTest::newRow("backslash before a line end is a paragraph")
        << QByteArray("{\\rtf1 one\\\ntwo}") << QStringLiteral("one\ntwo");
    QTest::newRow("breaks and special characters")
        << QByteArray(
               "{\\rtf1 a\\line b\\tab c\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\~d}")
        << QStringLiteral("a\nb\tc—–•‘’“” d");

    // Code pages.
    QTest::newRow("GBK escapes under ansicpg936")
        << QByteArray("{\\rtf1\\ansi\\ansicpg936 \\'d6\\'d0\\'ce\\'c4}") << zhongwen;
    // The document is set to 1252, yet fcharset134 on the selected font still makes the escapes
    // decode as GBK, so the font's charset takes priority over \ansicpg.
    QTest::newRow("GBK font under ansicpg1252")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\\f0 "
                      "\\'d6\\'d0\\'ce\\'c4}")
        << zhongwen;
    // Without \ansicpg, escaped bytes are read as GBK; the next row shows that a trailing byte
    // that forms no GBK character, 0x85 here, is read as Windows-1252 instead.
    QTest::newRow("no ansicpg reads GBK") << QByteArray("{\\rtf1\\ansi \\'d6\\'d0\\'ce\\'c4}") << zhongwen;
    QTest::newRow("no ansicpg, a byte that cannot be GBK reads as 1252")
        << QByteArray("{\\rtf1 x\\'85}") << QStringLiteral("x…");
    QTest::newRow("font charset before the document code page")
        << QByteArray("{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\\f0 \\'a9 2024}")
        << QStringLiteral("© 2024");
    // fcharset1 is the default charset and defers to \ansicpg936, so the two bytes are read as one
    // GBK character.
    QTest::newRow("default charset font takes the document code page")
        << QByteArray("{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fnil\\fcharset1 Arial;}}\\f0 \\'d6\\'d0}")
        << QStringLiteral("中");
    // The lead byte comes from a \' escape and the trail byte is raw; the reader must join them
    // into one character.
    QTest::newRow("double-byte character over an escape and a raw byte")
        << QByteArray("{\\rtf1\\ansi\\ansicpg936 \\'d6\xD0}") << QStringLiteral("中");
    QTest::newRow("raw 8-bit GBK bytes") << QByteArray("{\\rtf1\\ansi ") + zhongwenGbk + "}" << zhongwen;
    // Raw GBK bytes in the font name must not upset the font table, and the text after \f0 is
    // still read as GBK.
    QTest::newRow("raw GBK font name and text")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset134 \xCB\xCE\xCC\xE5;}}\\f0 ") + zhongwenGbk + "}"
        << zhongwen;
    QTest::newRow("Big5 font")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset136 MingLiU;}}\\f0 \\'a4\\'a4\\'a4\\'e5}") << zhongwen;
    QTest::newRow("Shift-JIS font") << QByteArray(
                                           "{\\rtf1{\\fonttbl{\\f0\\fcharset128 Gothic;}}\\f0 \\'82\\'a0}")
                                    << QStringLiteral("あ");
    QTest::newRow("Windows-1250 font")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset238 Arial;}}\\f0 \\'9a}") << QStringLiteral("š");
    // \cpg1251 on a font sets its code page directly, without any \fcharset.
    QTest::newRow("cpg of a font") << QByteArray("{\\rtf1{\\fonttbl{\\f0\\cpg1251 Arial;}}\\f0 \\'c4\\'e0}")
                                   << QStringLiteral("Да");
    // fcharset2 marks a symbol font, so both the letter "a" and the byte 0xB7 are mapped to the
    // characters the symbol font shows in those places.
    QTest::newRow("Symbol font") << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset2 Symbol;}}\\f0 a\\'b7}")
                                 << QStringLiteral("α•");
    // An unknown \ansicpg value is ignored, which leaves the GBK default in place.
    QTest::newRow("code page nobody knows reads as GBK")
        << QByteArray("{\\rtf1\\ansi\\ansicpg12345 \\'d6\\'d0}") << QStringLiteral("中");

    // Unicode.
    QTest::newRow("uc1 skips one fallback character")
        << QByteArray("{\\rtf1\\uc1 \\u20013?\\u25991?}") << zhongwen;
    QTest::newRow("uc2 skips a GBK fallback")
        << QByteArray("{\\rtf1\\uc2 \\u20013\\'d6\\'d0x}") << QStringLiteral("中x");
    QTest::newRow("uc0 skips nothing") << QByteArray("{\\rtf1\\uc0 \\u20013 x}") << QStringLiteral("中x");
    // A negative N is read as N + 65536: -10179 gives 55357 (0xD83D) and -9047 gives 56489
    // (0xDCA9), a high and a low surrogate that combine into one character.
    QTest::newRow("negative N is a surrogate pair")
        << QByteArray("{\\rtf1\\uc1 \\u-10179?\\u-9047?}") << QStringLiteral("💩");
    QTest::newRow("uc belongs to its group")
        << QByteArray("{\\rtf1\\uc1 {\\uc2 \\u20013\\'d6\\'d0}\\u25991?}") << zhongwen;
    // The closing brace ends the pending skip of two units even though none was consumed, so the
    // "x" after the group is kept.
    QTest::newRow("skipping stops at the group end")
        << QByteArray("{\\rtf1\\uc2 {\\u20013}x}") << QStringLiteral("中x");
    // -10240 gives 55296 (0xD800), a high surrogate with no low one after it, so it is replaced by
    // U+FFFD.
    QTest::newRow("lone surrogate") << QByteArray("{\\rtf1\\uc0 a\\u-10240 b}") << QStringLiteral("a\uFFFDb");

    // Destinations.
    QTest::newRow("unknown starred destination is skipped")
        << QByteArray("{\\rtf1 a{\\*\\foo hidden {nested \\} \\bin2 }}}}b}") << QStringLiteral("ab");
    // The font table, colour table, stylesheet, info and header are all destinations whose text
    // must not reach the body.
    QTest::newRow("header destinations are skipped")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1\\green2\\blue3;}{\\stylesheet{\\s0 "
                      "Normal;}}{\\info{\\title T}}{\\header head}a}")
        << QStringLiteral("a");
    QTest::newRow("hidden text") << QByteArray("{\\rtf1 a{\\v hidden}b}") << QStringLiteral("ab");
    // A field shows only its \fldrslt text; the instruction stays out of the plain text.
    QTest::newRow("field shows its result")
        << QByteArray("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link}}}")
        << QStringLiteral("link");
    QTest::newRow("object shows its result")
        << QByteArray("{\\rtf1 {\\object{\\*\\objdata 0102}{\\result shown}}}") << QStringLiteral("shown");
    // Shape properties are dropped and only the \shptxt content appears; the \par inside \shpinst
    // adds no line break to the expected text.
    QTest::newRow("text box of a shape")
        << QByteArray("{\\rtf1 {\\shp{\\*\\shpinst{\\sp{\\sn x}{\\sv 1}}\\par{\\shptxt box}}{\\shprslt }}}")
        << QStringLiteral("box");
    QTest::newRow("upr shows its unicode part")
        << QByteArray("{\\rtf1 {\\upr{ansi}{\\*\\ud{uni}}}}") << QStringLiteral("uni");
    // \bin3 takes the three bytes "{}\" after its delimiting space as data, so those braces open
    // no group and the "b" after them is plain text.
    QTest::newRow("binary data outside pictures")
        << QByteArray("{\\rtf1 a\\bin3 {}\\b}") << QStringLiteral("ab");
    // Text after the outermost closing brace is still read into the document.
    QTest::newRow("text after the final brace") << QByteArray("{\\rtf1 a}b") << QStringLiteral("ab");
    // The explicit length 11 leaves out the literal's terminating zero, and the appended char adds
    // one real NUL byte. Line ends and NUL after the final brace produce no text.
    QTest::newRow("NUL and line end after the final brace")
        << QByteArray("{\\rtf1 a}\r\n", 11) + '\0' << QStringLiteral("a");
    // This \listtext marker is not a bullet, so it is expected to stay in the text, tab included,
    // ahead of the paragraph's own words.
    QTest::newRow("list marker that is no bullet stays text")
        << QByteArray("{\\rtf1 {\\listtext Step A:\\tab}\\ls1 go}") << QStringLiteral("Step A:\tgo");
    // A \pntext marker on a paragraph with no \pn definition likewise stays as text.
    QTest::newRow("marker of a plain paragraph stays text")
        << QByteArray("{\\rtf1 {\\pntext 1.\\tab}go}") << QStringLiteral("1.\tgo");
}

// Compares the stripped plain text of each readsText_data row.
void TestRtfReader::readsText()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QCOMPARE(textOf(rtf), expected);
}

// Malformed input must still load and keep whatever text can be read; each row pairs such input
// with the text that survives.
void TestRtfReader::survivesBadInput_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    // Groups still open at the end of input are closed implicitly, and "a" keeps its text.
    QTest::newRow("missing closing braces") << QByteArray("{\\rtf1 {\\b a") << QStringLiteral("a");
    // Surplus closing braces are ignored, and the text after them still appears.
    QTest::newRow("closing braces too many") << QByteArray("{\\rtf1 a}}}b}") << QStringLiteral("ab");
    QTest::newRow("only braces") << QByteArray("}}}{{{") << QString();
    QTest::newRow("cut in a control word") << QByteArray("{\\rtf1 a\\pa") << QStringLiteral("a");
    QTest::newRow("cut after a backslash") << QByteArray("{\\rtf1 a\\") << QStringLiteral("a");
    // A \' escape with only one hex digit before the input ends yields nothing.
    QTest::newRow("cut in a hex escape") << QByteArray("{\\rtf1 a\\'d") << QStringLiteral("a");
    QTest::newRow("cut in a Unicode fallback")
        << QByteArray("{\\rtf1\\uc2 a\\u20013\\'d6") << QStringLiteral("a中");
    // "\'zz" is no hex escape, so its letters come through as text, while the one-digit "\'4"
    // before the closing brace yields nothing.
    QTest::newRow("invalid hex escapes") << QByteArray("{\\rtf1 a\\'zzb\\'4}") << QStringLiteral("azzb");
    // A \bin length far beyond the end of the input swallows the rest, so only "a" survives.
    QTest::newRow("huge bin length") << QByteArray("{\\rtf1 a\\bin2000000000 xyz}") << QStringLiteral("a");
    QTest::newRow("huge bin length in a skipped group")
        << QByteArray("{\\rtf1 a{\\*\\x\\bin99999999999 x}") << QStringLiteral("a");
    // A negative or missing \bin length reads no data, so after the delimiting space "b" continues
    // as text.
    QTest::newRow("negative bin length") << QByteArray("{\\rtf1 a\\bin-5 b}") << QStringLiteral("ab");
    QTest::newRow("bin without a length") << QByteArray("{\\rtf1 a\\bin b}") << QStringLiteral("ab");
    QTest::newRow("huge parameters") << QByteArray(
                                            "{\\rtf1 \\fs99999999999999 a\\u99999999 b\\li-999999999 c}")
                                     << QStringLiteral("a\uFFFDc");
    // Both a negative \ansicpg and an unknown \cpg fall back to GBK.
    QTest::newRow("unknown code page")
        << QByteArray("{\\rtf1\\ansicpg-7{\\fonttbl{\\f0\\cpg99999 X;}}\\f0 \\'d6\\'d0}")
        << QStringLiteral("中");
    QTest::newRow("control characters")
        << QByteArray("{\\rtf1\\uc0 a\x01\x1f\\u0 \\u8233 b\\u65532 c}") << QStringLiteral("a\nb\uFFFDc");
    // The 100,000-level rows check that reading finishes at extreme group depth and keeps the
    // innermost text.
    const int depth = 100000;
    QTest::newRow("nesting 100,000 deep")
        << QByteArray("{\\rtf1 ") + QByteArray(depth, '{') + "deep" + QByteArray(depth, '}') + "}"
        << QStringLiteral("deep");
    // Same depth, but none of the groups is ever closed: the input ends 100,000 groups deep.
    QTest::newRow("nesting 100,000 deep, never closed")
        << QByteArray("{\\rtf1 ") + QByteArray(depth, '{') + "deep" << QStringLiteral("deep");
    // The deep nesting sits inside a skipped destination, so the skipping code must track braces
    // at that depth too.
    QTest::newRow("100,000 skipped groups deep")
        << QByteArray("{\\rtf1 a{\\*\\x") + QByteArray(depth, '{') + QByteArray(depth, '}') + "}b}"
        << QStringLiteral("ab");
    // The second row defines one cell while the first defined two. The expected text begins with
    // "\n" from the empty block ahead of the table.
    QTest::newRow("row definitions that disagree with the cells")
        << QByteArray("{\\rtf1\\trowd\\cellx1000\\cellx2000\\pard\\intbl "
                      "a\\cell\\row\\trowd\\cellx1000\\pard\\intbl b\\cell"
                      "\\row\\pard c}")
        << QStringLiteral("\na\nb\nc");
    // A thousand \cell words with no \trowd; the only \row comes at the end.
    QTest::newRow("cells beyond any sense")
        << QByteArray("{\\rtf1\\intbl ") + QByteArray("x\\cell ").repeated(1000) + "\\row}" << QString();
}

// The thousand-cell row has no fixed text layout, so only its x characters are counted; every
// other row is compared exactly.
void TestRtfReader::survivesBadInput()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    const QString text = textOf(rtf);
    if (QByteArray(QTest::currentDataTag()) == "cells beyond any sense")
        QCOMPARE(text.count(QLatin1Char('x')), 1000);
    else
        QCOMPARE(text, expected);
}

// Rows pair RTF with the exact DocumentDump lines: a "para" line per block and indented "text"
// lines per fragment giving font, size and flags.
void TestRtfReader::readsFormatting_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("expected");

    // \fs counts half-points, so fs21 is 10.5pt and fs40 is 20pt. \plain resets to the \deff1
    // font, Arial, at 12pt and clears bold, colours and the rest. \cf1 picks red, and \highlight2
    // and \cb2 pick blue for the background. The escaped font name is read as 宋体 under
    // fcharset134.
    QTest::newRow("character formats")
        << QByteArray("{\\rtf1\\deff1{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}{\\f1 Arial;}}"
                      "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
                      "\\f0\\fs21 a\\f1\\fs40\\b\\i\\ul\\strike\\cf1\\highlight2 b\\plain c\\super d\\sub "
                      "e\\nosupersub f"
                      "\\ulnone\\b0\\i0\\cf0\\cb2 g}")
        << QStringList{kPara,
                       QStringLiteral("  text {宋体 10.5pt} \"a\""),
                       QStringLiteral(
                           "  text {Arial 20.0pt bold italic underline strike fg=#ff0000 bg=#0000ff} \"b\""),
                       QStringLiteral("  text {Arial 12.0pt} \"c\""),
                       QStringLiteral("  text {Arial 12.0pt super} \"d\""),
                       QStringLiteral("  text {Arial 12.0pt sub} \"e\""),
                       QStringLiteral("  text {Arial 12.0pt} \"f\""),
                       QStringLiteral("  text {Arial 12.0pt bg=#0000ff} \"g\"")};
    // Formatting set inside a group is undone at its closing brace, so "d" is plain Arial again.
    QTest::newRow("formatting belongs to its group")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 a{\\b b{\\i c}}d}")
        << QStringList{kPara, QStringLiteral("  text {Arial 12.0pt} \"a\""),
                       QStringLiteral("  text {Arial 12.0pt bold} \"b\""),
                       QStringLiteral("  text {Arial 12.0pt bold italic} \"c\""),
                       QStringLiteral("  text {Arial 12.0pt} \"d\"")};
    // Twips appear divided by 15: \li300 is 20, \ri150 is 10, \fi-150 is -10, \sb60 is 4 and \sa90
    // is 6. \sl360\slmult1 is 360/240 = 1.5 lines, shown as type 1 at 150. A positive \sl300 alone
    // is type 3 at 20, and a negative \sl-300 is type 2 at 20.
    QTest::newRow("paragraph formats")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 "
                      "Arial;}}\\f0\\pard\\qc\\li300\\ri150\\fi-150\\sb60\\sa90\\sl360\\slmult1 a"
                      "\\par\\pard\\qr\\sl300 b\\par\\pard\\qj\\sl-300 c}")
        << QStringList{
               QStringLiteral("para align=center left=20.0 right=10.0 first=-10.0 before=4.0 after=6.0 "
                              "line=1/150.0"),
               QStringLiteral("  text {Arial 12.0pt} \"a\""),
               QStringLiteral("para align=right left=0.0 right=0.0 first=0.0 before=0.0 after=0.0 "
                              "line=3/20.0"),
               QStringLiteral("  text {Arial 12.0pt} \"b\""),
               QStringLiteral("para align=justify left=0.0 right=0.0 first=0.0 before=0.0 after=0.0 "
                              "line=2/20.0"),
               QStringLiteral("  text {Arial 12.0pt} \"c\"")};
    // The C++ literal puts four backslashes into the RTF. RTF escaping turns them into two, and
    // the field instruction's own escaping turns those into one, giving ..\doc.rtf.
    QTest::newRow("hyperlink")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 see {\\field{\\*\\fldinst{HYPERLINK "
                      "\"..\\\\\\\\doc.rtf\"}}{\\fldrslt{\\ul here}}} now}")
        << QStringList{kPara, QStringLiteral("  text {Arial 12.0pt} \"see \""),
                       QStringLiteral("  text {Arial 12.0pt underline link=..\\doc.rtf} \"here\""),
                       QStringLiteral("  text {Arial 12.0pt} \" now\"")};
    // The raw byte 0x01 and the escaped 0x04 are removed from the address, giving "ab". The \l
    // switch names a bookmark, which the dump shows as "#mark".
    QTest::newRow("hyperlink with control characters and a bookmark")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 {\\field{\\*\\fldinst HYPERLINK "
                      "\"a\x01\\'04b\"}{\\fldrslt x}}"
                      "{\\field{\\*\\fldinst HYPERLINK \\\\l \"mark\"}{\\fldrslt y}}}")
        << QStringList{kPara, QStringLiteral("  text {Arial 12.0pt link=ab} \"x\""),
                       QStringLiteral("  text {Arial 12.0pt link=#mark} \"y\"")};
    // Each cell's blocks are listed under "cell row,col". "c\par d" gives two paragraphs in cell
    // 1,0, the empty cell 1,1 still holds one default paragraph, and the dump opens with a "para
    // before table" line.
    QTest::newRow("table")
        << QByteArray(
               "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 \\trowd\\cellx1500\\cellx3000\\pard\\intbl a\\cell "
               "b\\cell"
               "\\row\\trowd\\cellx1500\\cellx3000\\pard\\intbl c\\par d\\cell\\cell\\row\\pard after}")
        << QStringList{QStringLiteral("para before table"),
                       QStringLiteral("table 2x2"),
                       QStringLiteral("  cell 0,0 span 1x1"),
                       QStringLiteral("    ") + kPara,
                       QStringLiteral("      text {Arial 12.0pt} \"a\""),
                       QStringLiteral("  cell 0,1 span 1x1"),
                       QStringLiteral("    ") + kPara,
                       QStringLiteral("      text {Arial 12.0pt} \"b\""),
                       QStringLiteral("  cell 1,0 span 1x1"),
                       QStringLiteral("    ") + kPara,
                       QStringLiteral("      text {Arial 12.0pt} \"c\""),
                       QStringLiteral("    ") + kPara,
                       QStringLiteral("      text {Arial 12.0pt} \"d\""),
                       QStringLiteral("  cell 1,1 span 1x1"),
                       QStringLiteral("    ") + kPara,
                       kPara,
                       QStringLiteral("  text {Arial 12.0pt} \"after\"")};
    // \itap2 with \nestcell and \nestrow builds a 1x2 table inside the outer cell. The
    // \nonesttables group is skipped, and "end" becomes a further paragraph of the outer cell.
    QTest::newRow("nested table")
        << QByteArray(
               "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 \\trowd\\cellx3000\\pard\\intbl outer\\par"
               "\\pard\\intbl\\itap2 x\\nestcell y\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000"
               "\\nestrow}{\\nonesttables\\par}\\pard\\intbl end\\cell\\row}")
        << QStringList{QStringLiteral("para before table"),
                       QStringLiteral("table 1x1"),
                       QStringLiteral("  cell 0,0 span 1x1"),
                       QStringLiteral("    ") + kPara,
                       QStringLiteral("      text {Arial 12.0pt} \"outer\""),
                       QStringLiteral("    para before table"),
                       QStringLiteral("    table 1x2"),
                       QStringLiteral("      cell 0,0 span 1x1"),
                       QStringLiteral("        ") + kPara,
                       QStringLiteral("          text {Arial 12.0pt} \"x\""),
                       QStringLiteral("      cell 0,1 span 1x1"),
                       QStringLiteral("        ") + kPara,
                       QStringLiteral("          text {Arial 12.0pt} \"y\""),
                       QStringLiteral("    ") + kPara,
                       QStringLiteral("      text {Arial 12.0pt} \"end\""),
                       kPara};
    // \qc applies only to the paragraph inside the cell; the final \pard\qr gives the
    // right-aligned block that ends the document after the table.
    QTest::newRow("document ends after a table")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 \\pard\\intbl\\qc a\\cell\\row\\pard\\qr}")
        << QStringList{
               QStringLiteral("para before table"),
               QStringLiteral("table 1x1"),
               QStringLiteral("  cell 0,0 span 1x1"),
               QStringLiteral("    para align=center left=0.0 right=0.0 first=0.0 before=0.0 after=0.0"),
               QStringLiteral("      text {Arial 12.0pt} \"a\""),
               QStringLiteral("para align=right left=0.0 right=0.0 first=0.0 before=0.0 after=0.0")};
    // The \pn paragraphs are expected as list style -1 and the \ls ones as style -1's decimal
    // counterpart -4, both at indent 1, with the marker text gone. \li1200 would be 80 by the
    // divide-by-15 rule but shows 40, and \li720 would be 48 but shows 8: 40 less in both lists.
    // \fi-360 leaves first at 0.
    QTest::newRow("bullets and numbers")
        << QByteArray(
               "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}\\f0 "
               "{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'b7}}\\fi-360\\li1200 one\\par"
               "{\\pntext\\f1\\'b7\\tab}two\\par\\pard "
               "{\\listtext 1.\\tab}\\ls2\\li720 first\\par{\\listtext 2.\\tab}second\\par\\pard plain}")
        << QStringList{
               QStringLiteral("para align=left left=40.0 right=0.0 first=0.0 before=0.0 after=0.0 list=-1/1"),
               QStringLiteral("  text {Arial 12.0pt} \"one\""),
               QStringLiteral("para align=left left=40.0 right=0.0 first=0.0 before=0.0 after=0.0 list=-1/1"),
               QStringLiteral("  text {Arial 12.0pt} \"two\""),
               QStringLiteral("para align=left left=8.0 right=0.0 first=0.0 before=0.0 after=0.0 list=-4/1"),
               QStringLiteral("  text {Arial 12.0pt} \"first\""),
               QStringLiteral("para align=left left=8.0 right=0.0 first=0.0 before=0.0 after=0.0 list=-4/1"),
               QStringLiteral("  text {Arial 12.0pt} \"second\""),
               kPara,
               QStringLiteral("  text {Arial 12.0pt} \"plain\"")};
}

// Compares the whole dump of each formatting row.
void TestRtfReader::readsFormatting()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, expected);
    QCOMPARE(dumpOf(rtf), expected);
}

// Three pictures are written: PNG hex after a line end, JPEG hex with spaces between byte pairs,
// and the same PNG as raw bytes after \bin. Each must come back as exactly the encoded bytes.
void TestRtfReader::readsPngAndJpegBlipsAsTheirBytes()
{
    const QByteArray png = encoded(redGreenImage(), "PNG");
    const QByteArray jpeg = encoded(redGreenImage(), "JPEG");
    const QByteArray rtf = "{\\rtf1 {\\pict\\pngblip\\picw3\\pich2\\picwgoal600\\pichgoal300\\picscalex50\n" +
                           png.toHex() + "}{\\pict\\jpegblip " + jpeg.toHex(' ') + "}{\\pict\\pngblip\\bin" +
                           QByteArray::number(png.size()) + " " + png + "}}";
    QTextDocument document;
    RtfReader::read(rtf, &document);
    const QList<QTextImageFormat> images = imagesOf(document);
    QCOMPARE(images.size(), 3);
    QCOMPARE(document.resource(QTextDocument::ImageResource, QUrl(images[0].name())).toByteArray(), png);
    QCOMPARE(document.resource(QTextDocument::ImageResource, QUrl(images[1].name())).toByteArray(), jpeg);
    QCOMPARE(document.resource(QTextDocument::ImageResource, QUrl(images[2].name())).toByteArray(), png);
    // Goal size in twips times the scale; without a goal, the picture's own pixels.
    QCOMPARE(QSizeF(images[0].width(), images[0].height()), QSizeF(20, 20));
    // The JPEG has no goal size, so its size is the decoded 3 x 2 pixels.
    QCOMPARE(QSizeF(images[1].width(), images[1].height()), QSizeF(3, 2));
    // The same bytes read twice still get separate resource names.
    QVERIFY(images[0].name() != images[2].name());
}

// Metafile pictures keep their type, decoded bytes, map mode and extent as format properties,
// while their image resource is a non-null QImage.
void TestRtfReader::readsMetafilesAsPlaceholderKeepingTheirBytes()
{
    // The line break inside the first hex run is skipped, so the seven bytes join into one block
    // of data.
    const QByteArray rtf = "{\\rtf1 {\\pict\\wmetafile8\\picw2540\\pich1270\\picwgoal1440\\pichgoal720 "
                           "0100090000\n0300}{\\pict\\emfblip\\picw2540\\pich1270 01000000}}";
    QTextDocument document;
    RtfReader::read(rtf, &document);
    const QList<QTextImageFormat> images = imagesOf(document);
    QCOMPARE(images.size(), 2);
    QCOMPARE(images[0].intProperty(RtfImageFormat::MetafileType), int(RtfImageFormat::Wmf));
    QCOMPARE(images[0].property(RtfImageFormat::MetafileData).toByteArray(),
             QByteArray::fromHex("01000900000300"));
    QCOMPARE(images[0].intProperty(RtfImageFormat::MetafileMapMode), 8);
    QCOMPARE(images[0].property(RtfImageFormat::MetafileExtent).toSize(), QSize(2540, 1270));
    // The goal sizes give 1440 / 15 = 96 and 720 / 15 = 48 pixels.
    QCOMPARE(QSizeF(images[0].width(), images[0].height()), QSizeF(96, 48));
    QCOMPARE(images[1].intProperty(RtfImageFormat::MetafileType), int(RtfImageFormat::Emf));
    // No goal size: the extent in 0.01 mm at 96 pixels per inch.
    QCOMPARE(QSizeF(images[1].width(), images[1].height()), QSizeF(96, 48));
    const QVariant placeholder = document.resource(QTextDocument::ImageResource, QUrl(images[0].name()));
    QCOMPARE(placeholder.typeId(), int(QMetaType::QImage));
    QVERIFY(!placeholder.value<QImage>().isNull());
}

void TestRtfReader::readsDeviceIndependentBitmaps()
{
    // BITMAPINFOHEADER of a 2 x 1 24-bit bitmap, then one row: blue, red (BGR), padded to 8 bytes.
    const QByteArray dib =
        QByteArray::fromHex("28000000020000000100000001001800000000000800000000000000000000000000"
                            "000000000000") +
        QByteArray::fromHex("ff00000000ff0000");
    // \dibitmap0 is followed by the hex of the header and rows, with no file header in front.
    const QByteArray rtf = "{\\rtf1 {\\pict\\dibitmap0\\picw2\\pich1 " + dib.toHex() + "}}";
    QTextDocument document;
    RtfReader::read(rtf, &document);
    const QList<QTextImageFormat> images = imagesOf(document);
    QCOMPARE(images.size(), 1);
    const QImage image =
        document.resource(QTextDocument::ImageResource, QUrl(images[0].name())).value<QImage>();
    QCOMPARE(image.size(), QSize(2, 1));
    QCOMPARE(QColor(image.pixel(0, 0)), QColor(Qt::blue));
    QCOMPARE(QColor(image.pixel(1, 0)), QColor(Qt::red));

    // A header claiming 10,485,761 x 1 pixels is not believed: a placeholder stands in.
    QByteArray lying = dib;
    // Overwrites the four-byte width field, which sits at offset 4 of the header.
    lying.replace(4, 4, QByteArray::fromHex("0100a000"));
    const QByteArray rtfLying =
        "{\\rtf1 {\\pict\\dibitmap0\\picwgoal300\\pichgoal300 " + lying.toHex() + "}}";
    // Reading into the same document replaces the earlier picture, so exactly one image is
    // expected.
    RtfReader::read(rtfLying, &document);
    const QList<QTextImageFormat> placeholders = imagesOf(document);
    QCOMPARE(placeholders.size(), 1);
    const QImage placeholder =
        document.resource(QTextDocument::ImageResource, QUrl(placeholders[0].name())).value<QImage>();
    // Only an upper bound on the placeholder's width is checked.
    QVERIFY(placeholder.width() <= 256);
}

void TestRtfReader::showsOnlyThePictureWordProcessorsShow()
{
    // The same PNG hex is used for all four PNG pictures below.
    const QByteArray png = encoded(redGreenImage(), "PNG").toHex();
    // Word writes a picture twice: as a blip for current readers and as a
    // metafile for old ones; an object shows its result; shape properties
    // and object data are not shown.
    const QByteArray rtf =
        "{\\rtf1 {\\*\\shppict{\\pict\\pngblip " + png +
        "}}{\\nonshppict{\\pict\\wmetafile8 0100}}"
        "{\\object\\objemb{\\*\\objclass Paint}{\\*\\objdata 0102}{\\result{\\pict\\pngblip " +
        png + "}}}{\\shp{\\*\\shpinst{\\sp{\\sn pib}{\\sv {\\pict\\pngblip " + png + "}}}}}}";
    QTextDocument document;
    RtfReader::read(rtf, &document);
    const QList<QTextImageFormat> images = imagesOf(document);
    // Of the four pictures, only the \shppict one and the object's \result are shown. The
    // \nonshppict metafile beside a \shppict and the shape's pib property are not. MetafileType 0
    // marks both shown pictures as non-metafiles.
    QCOMPARE(images.size(), 2);
    QCOMPARE(images[0].intProperty(RtfImageFormat::MetafileType), 0);
    QCOMPARE(images[1].intProperty(RtfImageFormat::MetafileType), 0);
    // The object keeps what it was read with, for writing it back.
    QCOMPARE(images[1].property(RtfImageFormat::ObjectClass).toByteArray(), QByteArray("Paint"));
    // The \objdata hex "0102" is stored as its two decoded bytes, and ObjectWords keeps the
    // object's control words as they were written.
    QCOMPARE(images[1].property(RtfImageFormat::ObjectData).toByteArray(), QByteArray("\x01\x02"));
    QCOMPARE(images[1].property(RtfImageFormat::ObjectWords).toByteArray(), QByteArray("\\objemb"));

    // An old-style picture with no modern one beside it is the only one there.
    QTextDocument alone;
    // With no \shppict beside it, the \nonshppict picture is shown.
    RtfReader::read(QByteArray("{\\rtf1 a{\\nonshppict{\\pict\\pngblip " + png + "}}b}"), &alone);
    QCOMPARE(imagesOf(alone).size(), 1);
}

// The input stops partway through the picture hex with its groups never closed; the text before it
// and one image must still load.
void TestRtfReader::cutPictureDataStillLoads()
{
    const QByteArray png = encoded(redGreenImage(), "PNG").toHex();
    QTextDocument document;
    // A little over half of the hex is kept, so the PNG data is incomplete.
    const QByteArray cut =
        "{\\rtf1 before{\\pict\\pngblip\\picwgoal300\\pichgoal300 " + png.left(png.size() / 2 + 1);
    RtfReader::read(cut, &document);
    QCOMPARE(document.toPlainText().remove(QChar::ObjectReplacementCharacter), QStringLiteral("before"));
    QCOMPARE(imagesOf(document).size(), 1);
}

// looksLikeRtf accepts "{\rtf" after leading white space or a UTF-8 byte order mark, and rejects
// anything shorter or different.
void TestRtfReader::recognisesRtf_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("rtf");
    QTest::newRow("rtf") << QByteArray("{\\rtf1\\ansi x}") << true;
    QTest::newRow("white space first") << QByteArray(" \r\n\t{\\rtf1 x}") << true;
    QTest::newRow("byte order mark first") << QByteArray("\xEF\xBB\xBF{\\rtf1 x}") << true;
    QTest::newRow("plain text") << QByteArray("foobar") << false;
    QTest::newRow("empty") << QByteArray() << false;
    // "{\rt" is only a prefix of the marker, so it does not count as RTF.
    QTest::newRow("almost") << QByteArray("{\\rt") << false;
    QTest::newRow("other group") << QByteArray("{\\urtf1 x}") << false;
}

void TestRtfReader::recognisesRtf()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, rtf);
    // Each row states whether its bytes should be taken as RTF.
    QCOMPARE(RtfReader::looksLikeRtf(data), rtf);
}

// Input that is not RTF loads as text: UTF-8 with or without a BOM, GBK bytes, and UTF-16 with a
// BOM all decode, and RTF-like braces and "\par" stay literal.
void TestRtfReader::loadsNonRtfAsPlainText_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("expected");
    QTest::newRow("UTF-8") << QByteArray("休息\n{braces} \\par") << QStringLiteral("休息\n{braces} \\par");
    QTest::newRow("UTF-8 with byte order mark") << QByteArray("\xEF\xBB\xBF休息") << QStringLiteral("休息");
    QTest::newRow("GBK") << QByteArray("\xD0\xDD\xCF\xA2") << QStringLiteral("休息");
    // FF FE is the little-endian byte order mark; it is followed by 0x4F11 and 0x606F, the two
    // expected characters.
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFE\x11\x4F\x6F\x60", 6) << QStringLiteral("休息");
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestRtfReader::loadsNonRtfAsPlainText()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, expected);
    QTextDocument document;
    // DocumentLoader decides between RTF and plain text from the bytes alone.
    DocumentLoader::load(data, &document);
    QCOMPARE(document.toPlainText(), expected);
}

// Reading replaces the existing content and clears the undo stack, yet leaves undo enabled.
void TestRtfReader::readingReplacesContentAndUndoHistory()
{
    QTextDocument document;
    QTextCursor(&document).insertText(QStringLiteral("old"));
    QVERIFY(document.isUndoAvailable());
    RtfReader::read("{\\rtf1 new}", &document);
    QCOMPARE(document.toPlainText(), QStringLiteral("new"));
    QVERIFY(!document.isUndoAvailable());
    QVERIFY(document.isUndoRedoEnabled());
}

QTEST_MAIN(TestRtfReader)
#include "test_rtf_reader.moc"
