// The RTF files other programs wrote (shared/rtf-corpus beside the project):
// each loads with the text a word processor shows, and comes back unchanged
// through our writer. Skipped when the folder is not there.
#include "DocumentDump.h"
#include "DocumentLoader.h"
#include "RtfReader.h"
#include "RtfWriter.h"

#include <QDir>
#include <QFile>
#include <QTextDocument>
#include <QtTest>

#include <cctype>

namespace {

QString corpusDir()
{
    // The corpus path comes from the environment variable plus a folder beside the source tree.
    return qEnvironmentVariable("QUILLMESA_SOURCE_DIR") + QStringLiteral("/../shared/rtf-corpus/files");
}

// The data of every \objdata group shown through a result picture, hex digits
// only, in document order.
QList<QByteArray> objectData(const QByteArray& rtf)
{
    QList<QByteArray> out;
    static const QByteArray kStart("\\objdata");
    // Each search starts one byte past the previous match, so every \objdata is found once and in
    // document order.
    for (qsizetype at = rtf.indexOf(kStart); at >= 0; at = rtf.indexOf(kStart, at + 1)) {
        QByteArray hex;
        qsizetype i = at + kStart.size();
        // Collection stops at the first '}'. Hex digits are lower-cased and every other byte is
        // skipped, so line breaks and letter case in the writer's output do not change the result.
        for (; i < rtf.size() && rtf[i] != '}'; ++i) {
            if (std::isxdigit(static_cast<unsigned char>(rtf[i])))
                hex.append(char(std::tolower(static_cast<unsigned char>(rtf[i]))));
        }
        out.append(hex);
    }
    return out;
}

} // namespace

// Checks the corpus files in three ways: a whole-document round trip, the embedded object data,
// and visible text snippets. Each _data function skips when the folder is absent.
class TestRtfCorpus : public QObject
{
    Q_OBJECT

private slots:
    void everyFileLoadsAndRoundTrips_data();
    void everyFileLoadsAndRoundTrips();
    void embeddedObjectsSurviveBeingWritten_data();
    void embeddedObjectsSurviveBeingWritten();
    void showsTheTextWordProcessorsShow_data();
    void showsTheTextWordProcessorsShow();
};

void TestRtfCorpus::everyFileLoadsAndRoundTrips_data()
{
    QTest::addColumn<QString>("file");
    const QDir dir(corpusDir());
    if (!dir.exists())
        QSKIP("the RTF corpus is not beside the project");
    const QStringList files = dir.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name);
    // At least 60 files must be present, so a half-copied corpus fails instead of passing on fewer
    // files.
    QVERIFY(files.size() >= 60);
    for (const QString& file : files)
        QTest::newRow(qPrintable(file)) << dir.filePath(file);
}

void TestRtfCorpus::everyFileLoadsAndRoundTrips()
{
    QFETCH(QString, file);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray data = f.readAll();
    QTextDocument first;
    DocumentLoader::load(data, &first);
    // The load goes through DocumentLoader, but the read-back uses RtfReader directly, so the
    // written bytes must be RTF on their own.
    const QByteArray written = RtfWriter::write(&first);
    QVERIFY(RtfReader::looksLikeRtf(written));
    QTextDocument second;
    RtfReader::read(written, &second);
    // DocumentDump compares the two documents and lists every difference, and the whole list is
    // shown on failure.
    const QStringList differences = DocumentDump::differences(&first, &second);
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
}

void TestRtfCorpus::embeddedObjectsSurviveBeingWritten_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("objects");
    if (!QDir(corpusDir()).exists())
        QSKIP("the RTF corpus is not beside the project");
    auto row = [](const char* file, int objects) {
        QTest::newRow(file) << QString::fromUtf8(file) << objects;
    };
    // Each count is how many objects from the start of the file are expected to come out in the
    // writer's output.
    row("word-embedded-objects-emf.rtf", 14);
    row("word-wmf-many-objects.rtf", 23);
    row("word2003-science-png-wmf-objects.rtf", 3);
    row("riched10-object-wmf.rtf", 1);
    // The second object stands in a drawing kept for old readers, which is not shown.
    row("word-ja-cp932-pictures-objects.rtf", 1);
}

void TestRtfCorpus::embeddedObjectsSurviveBeingWritten()
{
    QFETCH(QString, file);
    QFETCH(int, objects);
    QFile f(QDir(corpusDir()).filePath(file));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray original = f.readAll();
    QTextDocument document;
    DocumentLoader::load(original, &document);
    const QByteArray written = RtfWriter::write(&document);
    const QList<QByteArray> before = objectData(original);
    const QList<QByteArray> after = objectData(written);
    // Only the first objects groups of the source must come back, in order. Any later groups in
    // the source may be dropped.
    QCOMPARE(after, before.mid(0, objects));
    // Written again from what was read, the objects stay the same.
    QTextDocument again;
    DocumentLoader::load(written, &again);
    // A second load and write must give the same object data, so the written form is stable.
    QCOMPARE(objectData(RtfWriter::write(&again)), after);
}

void TestRtfCorpus::showsTheTextWordProcessorsShow_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("snippets");
    if (!QDir(corpusDir()).exists())
        QSKIP("the RTF corpus is not beside the project");
    auto row = [](const char* file, QStringList snippets) {
        QTest::newRow(file) << QString::fromUtf8(file) << snippets;
    };
    // Chinese: GBK under \ansicpg936, under \ansicpg1252 in \fcharset134 fonts, with no \ansicpg, raw bytes.
    row("textedit-zh-cp936.rtf", {"印刷情况反映：\n201-003-00155 (Multiple)", "市政府情况反映："});
    row("msftedit-zh-cp1252-fcharset134.rtf",
        {"新功能", "加入“再试失败站点对传”设置", "加入代理服务器管理器"});
    row("unknown-zh-raw-gbk-fonttbl.rtf",
        {"就诊时间:", "感冒清热冲剂(无糖型)", "一日前无明显诱因出现发热，咳嗽。"});
    row("sas-zh-cp936-table.rtf", {"SAS 系统", "身高（英寸）", "阿尔弗雷德\n男\n14"});
    row("word-zh-cp1252-simsun-unicode.rtf", {"澳大利亚研究，2001年4期", "上海检查官论中澳人权和司法交流"});
    row("word-zh-cp936-uc2.rtf", {"测试"});
    row("wps-zh-png-table.rtf", {"测试", "1中文\n2中文"});
    row("word2003-zh-formatted-text.rtf", {"张三李四王五"});
    row("msftedit-zh-cp936-table.rtf",
        {"1111111111111\n2222222222\n3333333333", "http://www.cnblogs.com/xdesigner ."});
    row("riched10-cjk-double-width.rtf", {"要やフぎば要立クモフ刑香カルオ洋8宮", "ねぜ。"});
    row("outlook-big5-fromhtml-deep.rtf", {"連邦國際專利商標事務所", "Chinese Patent Application No."});
    row("textedit-big5-cp950.rtf", {"Copyright © 2004-2013 Test Project"});
    // Other code pages and Unicode.
    row("riched5-ja-cp932-hex.rtf", {"お元気ですか？"});
    row("word-ja-ms932.rtf", {"こんにちは", "テスト"});
    row("word-ja-cp932-eastasia.rtf", {"中国語は？　　你好", "韓国語は？　　안녕하세요"});
    row("textedit-ja-mac10001.rtf", {"SuperCollider 3 シンセサーバー構造", "copyright © 2002"});
    row("abiword-unicode.rtf", {"このファイルはアビワードを用いて作りました。"});
    row("msftedit-unicode-mixed-charsets.rtf",
        {"Johann Strauß", "België\tRené Magritte", "中国", "Česká republika"});
    row("msftedit-cp1250.rtf", {"zażółć gęślą jaźń"});
    row("riched10-surrogate-emoji.rtf", {"Iñtërnâtiônàlizætiøn☃💩"});
    row("msftedit-gothic-surrogates.rtf", {"𐌲𐌿𐍄𐌹𐍃𐌺"});
    row("libreoffice-ja-table.rtf", {"日本語を含むテーブル", "山田\n太郎\nMale (男)"});
    // Malformed files.
    row("malformed-extra-close-brace.rtf", {"Hello world in {RTF}…"});
    row("malformed-missing-close-brace.rtf", {"Hello world in {RTF}…"});
    row("libreoffice-brace-mismatch.rtf", {"This file contains mismatched braces."});
    row("malformed-tika-2500.rtf", {"Level1:", "This is level2 paragraph."});
    row("malformed-not-rtf.rtf", {"foobar"});
    // Fields, objects and nested tables.
    row("wptools-hyperlink-styles.rtf", {"Caesar DIP: Dip, Caesar.doc"});
    row("word2003-zh-nested-table-3-levels.rtf", {"kkkkkkkk\nccccccccc", "nnnnnnnnnnnnn\n\n44444444444444"});
    row("word-bin-large.rtf", {"Bundesverwaltungsgericht", "IM NAMEN DER REPUBLIK!"});
}

void TestRtfCorpus::showsTheTextWordProcessorsShow()
{
    QFETCH(QString, file);
    QFETCH(QStringList, snippets);
    QFile f(QDir(corpusDir()).filePath(file));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QTextDocument document;
    DocumentLoader::load(f.readAll(), &document);
    // Paragraph and table-cell breaks appear as newlines in the plain text, which is why several
    // snippets span lines.
    const QString text = document.toPlainText();
    for (const QString& snippet : snippets)
        QVERIFY2(text.contains(snippet),
                 qPrintable(snippet + QStringLiteral(" not in:\n") + text.left(3000)));
}

QTEST_MAIN(TestRtfCorpus)
#include "test_rtf_corpus.moc"
