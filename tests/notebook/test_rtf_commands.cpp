/*
 * Runs the three command-line entry points runRtf2Txt, runRtfRoundtrip and runRtfRewrite on files
 * written into a temporary folder, capturing their output through QTextStream or QBuffer. Each one
 * is checked for its exit code and output on a good file, and for naming the file on the error
 * stream when it cannot read it.
 */
#include "RtfCommands.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestRtfCommands : public QObject
{
    Q_OBJECT

private slots:
    void rtf2txtPrintsTheTextOfEachFile();
    void rtf2txtReportsFilesItCannotRead();
    void roundTripSaysUnchanged();
    void roundTripOfAMissingFile();
    void rewriteWritesWhatANoteWouldStore();

private:
    // Writes the bytes under m_dir and returns the full path. The open result is not checked.
    QString write(const QString& name, const QByteArray& data)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(data);
        return path;
    }

    // The folder and every file in it are removed when the test object goes.
    QTemporaryDir m_dir;
};

void TestRtfCommands::rtf2txtPrintsTheTextOfEachFile()
{
    const QString a =
        write(QStringLiteral("a.rtf"),
              "{\\rtf1\\ansi\\ansicpg936 \\'d6\\'d0\\'ce\\'c4\\par t\\-wo{\\pict\\wmetafile8 0100}}");
    const QString b = write(QStringLiteral("b.txt"), "plain 休息");
    QString out;
    QString err;
    QTextStream o(&out);
    QTextStream e(&err);
    QCOMPARE(runRtf2Txt({a, b}, o, e), 0);
    // The \ansicpg936 escapes are decoded through that code page, the optional hyphen \- and the
    // picture leave no text, and a file that is not RTF is printed as it stands. Each file ends
    // with a newline.
    QCOMPARE(out, QStringLiteral("中文\ntwo\nplain 休息\n"));
    QVERIFY(err.isEmpty());
}

void TestRtfCommands::rtf2txtReportsFilesItCannotRead()
{
    const QString a = write(QStringLiteral("c.rtf"), "{\\rtf1 ok}");
    QString out;
    QString err;
    QTextStream o(&out);
    QTextStream e(&err);
    // A missing file gives exit code 1, but the files after it are still printed.
    QCOMPARE(runRtf2Txt({m_dir.filePath(QStringLiteral("missing.rtf")), a}, o, e), 1);
    QCOMPARE(out, QStringLiteral("ok\n"));
    QVERIFY(err.contains(QStringLiteral("missing.rtf")));
}

void TestRtfCommands::roundTripSaysUnchanged()
{
    // The file mixes fonts, colours, alignment and a table, so a round trip must keep more than
    // plain text.
    const QString file =
        write(QStringLiteral("d.rtf"), "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
                                       "\\f0\\qc\\b\\cf1 bold red\\par\\trowd\\cellx900\\pard\\intbl "
                                       "cell\\cell\\row\\pard after}");
    QString out;
    QString err;
    QTextStream o(&out);
    QTextStream e(&err);
    QCOMPARE(runRtfRoundtrip(file, o, e), 0);
    QVERIFY(out.contains(QStringLiteral("unchanged")));
    QVERIFY(err.isEmpty());
}

void TestRtfCommands::roundTripOfAMissingFile()
{
    QString out;
    QString err;
    QTextStream o(&out);
    QTextStream e(&err);
    // A file that cannot be read gives exit code 2 here, not the 1 that runRtf2Txt uses.
    QCOMPARE(runRtfRoundtrip(m_dir.filePath(QStringLiteral("none.rtf")), o, e), 2);
    QVERIFY(err.contains(QStringLiteral("none.rtf")));
}

void TestRtfCommands::rewriteWritesWhatANoteWouldStore()
{
    const QByteArray png = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVQI12P4z8AAAAMBAQAY3Y2wAAAAAElFTkSuQmCC");
    const QString file =
        write(QStringLiteral("o.rtf"),
              "{\\rtf1 x{\\object\\objemb\\objw20\\objh20{\\*\\objclass Paint}{\\*\\objdata 01020304}"
              "{\\result{\\pict\\pngblip " +
                  png.toHex() + "}}}y}");
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    QString err;
    QTextStream e(&err);
    QCOMPARE(runRtfRewrite(file, out, e), 0);
    QVERIFY2(bytes.startsWith("{\\rtf1"), bytes.constData());
    // The object group keeps its order and size words. The \objdata hex is put between CRLF
    // breaks, and the result picture follows after a space.
    QVERIFY2(
        bytes.contains("{\\object\\objemb\\objw20\\objh20{\\*\\objclass Paint}{\\*\\objdata\r\n01020304\r\n}"
                       "{\\result {\\pict\\pngblip"),
        bytes.constData());
    QCOMPARE(runRtfRewrite(m_dir.filePath(QStringLiteral("none.rtf")), out, e), 2);
    QVERIFY(err.contains(QStringLiteral("none.rtf")));
}

QTEST_MAIN(TestRtfCommands)
#include "test_rtf_commands.moc"
