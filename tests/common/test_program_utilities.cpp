/*
 * Checks the program-wide helpers: path text functions, case-aware search and replace, weekday
 * names, folder creation and deletion, saving text files, message and folder dialogs, the Ctrl key
 * state, loading image frames and the resolution written into BMP data. The anonymous-namespace
 * helpers build fixtures on disk, including a hand-made GIF and BMP header reads. errorOf turns a
 * thrown UserError into its message, so failures are compared as strings. Dialog tests install a
 * ScriptedDialogs or FolderProbe object for the length of one test, and scratch files live under
 * TestHome through tmp().
 */
#include "DateTexts.h"
#include "Files.h"
#include "ImageFiles.h"
#include "ProgramHome.h"
#include "ScriptedDialogs.h"
#include "TestHome.h"
#include "Texts.h"
#include "UserError.h"
#include "UserInput.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>
#include <QtEndian>
#include <QtTest>

namespace {

// Gives an empty array when the file cannot be opened, so a missing file compares unequal to any
// expected non-empty content.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncate matters: rewriting a longer file with shorter bytes must not leave its old tail behind.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Only UserError is caught, and its message text is returned. Any other exception propagates and
// fails the test. A call that throws nothing yields a marker text that no expected message equals.
QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const UserError& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

// A GIF89a with a 4-colour global table and one full-size image per frame
// (pixels given as palette indices). The LZW stream sends a clear code before
// every pixel, so it stays at 3-bit codes and needs no dictionary.
QByteArray makeGif(int w, int h, const QList<QColor>& palette, const QList<QByteArray>& frames)
{
    // All multi-byte numbers in GIF are little-endian, so le16 writes the low byte first. For
    // example, 6 becomes the bytes 6 and 0.
    QByteArray g("GIF89a");
    auto le16 = [&](int v) {
        g.append(char(v & 0xFF));
        g.append(char((v >> 8) & 0xFF));
    };
    le16(w);
    le16(h);
    // The colour loop below writes exactly 4 entries to match this table size. palette.value(i)
    // yields a default QColor for missing indices, so a shorter palette still produces a valid
    // table.
    g.append(char(0x81)); // global colour table of 2^(1+1) entries
    g.append('\0');       // background colour index
    g.append('\0');       // pixel aspect ratio
    for (int i = 0; i < 4; ++i) {
        const QColor c = palette.value(i);
        g.append(char(c.red())).append(char(c.green())).append(char(c.blue()));
    }
    // Each frame is a graphic control extension, an image descriptor at 0,0 covering the whole
    // canvas with no local table, then the LZW data.
    for (const QByteArray& pixels : frames) {
        g.append("\x21\xF9\x04\x00\x0A\x00\x00\x00", 8); // graphic control: delay 10, opaque
        g.append(char(0x2C));
        le16(0);
        le16(0);
        le16(w);
        le16(h);
        g.append('\0');
        // With a minimum code size of 2, code 4 is the clear code, code 5 is end of information,
        // and codes are 3 bits wide.
        g.append(char(2)); // minimum code size
        QByteArray data;
        // acc holds the bits not yet written and bits counts them. Codes are packed
        // least-significant bit first, as GIF requires.
        quint32 acc = 0;
        int bits = 0;
        // Worked example: put(4) leaves acc=4 and bits=3. put(1) ORs in 1<<3, giving acc=12 and
        // bits=6. The next put(4) ORs in 4<<6, giving acc=268 and bits=9. That emits the byte 12
        // and leaves acc=1 and bits=1.
        auto put = [&](int code) {
            acc |= quint32(code) << bits;
            bits += 3;
            while (bits >= 8) {
                data.append(char(acc & 0xFF));
                acc >>= 8;
                bits -= 8;
            }
        };
        // Each pixel byte is a palette index from 0 to 3, so it fits a 3-bit code.
        for (char p : pixels) {
            put(4); // clear
            put(p);
        }
        put(5); // end of information
        // Flushes the last partial byte. Its unused high bits are zero.
        if (bits > 0)
            data.append(char(acc & 0xFF));
        // GIF data goes in sub-blocks of at most 255 bytes, each preceded by its length byte. The
        // zero byte written after the loop is the terminating empty sub-block.
        for (qsizetype at = 0; at < data.size(); at += 255) {
            const QByteArray block = data.mid(at, 255);
            g.append(char(block.size())).append(block);
        }
        g.append('\0');
    }
    // The GIF trailer byte ends the stream after the last frame.
    g.append(char(0x3B));
    return g;
}

// Saves the image as BMP into memory and reads a little-endian 32-bit field at a byte offset.
// Offsets 38 and 42 fall in the standard BITMAPINFOHEADER, which starts at byte 14. Returns 0 when
// the data is too short, so a failed save cannot match an expected positive value.
quint32 bmpField(const QImage& image, int offset)
{
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    if (bmp.size() < offset + 4)
        return 0;
    return qFromLittleEndian<quint32>(bmp.constData() + offset);
}

// A tolerance of 8 per channel lets the lossy JPEG row pass, while a wrong colour still fails.
bool near(QRgb a, QColor b)
{
    return qAbs(qRed(a) - b.red()) <= 8 && qAbs(qGreen(a) - b.green()) <= 8 && qAbs(qBlue(a) - b.blue()) <= 8;
}

// Answers the folder picker and remembers the folder it was opened at.
class FolderProbe final : public Dialogs
{
public:
    // Installs itself as the global dialogs for its lifetime. The destructor uninstalls it, so a
    // probe must not outlive the test that made it.
    FolderProbe() { Dialogs::setInstance(this); }
    ~FolderProbe() override { Dialogs::setInstance(nullptr); }
    // Copying is deleted so that two objects can never install or uninstall the same global slot.
    FolderProbe(const FolderProbe&) = delete;
    FolderProbe& operator=(const FolderProbe&) = delete;

    // Empty by default, so the picker reports a cancel unless a test sets an answer.
    QString answer;
    // Starts as a marker text, so a test can tell that the picker was never opened from a picker
    // opened at an empty folder.
    QString openedAt = QStringLiteral("<not opened>");

    // Records the starting folder browseForFolder passed in, which is what browseForFolderStartsAt
    // checks.
    QString folder(QWidget*, const QString&, const QString& initial) override
    {
        openedAt = initial;
        return answer;
    }
    // The other dialogs return neutral answers (Ok, no value or an empty name), so an unexpected
    // call does not block the test.
    int messageBox(QWidget*, const QString&, const QString&, Buttons, Icon) override { return Ok; }
    std::optional<QString> inputBox(QWidget*, const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QColor> color(QWidget*, const QColor&) override { return std::nullopt; }
    std::optional<QFont> font(QWidget*, const QFont&) override { return std::nullopt; }
};

} // namespace

class TestProgramUtilities : public QObject
{
    Q_OBJECT

    TestHome m_home;

    // Resolves a name inside the per-run test home, so files made here stay apart from the program
    // folder.
    QString tmp(const QString& name) const { return m_home.path(name); }

private slots:

    // Only the part after the last separator is used and only its last dot is cut. Backslashes
    // count as separators, and surrounding spaces are trimmed. A path ending in a separator yields
    // an empty name.
    void fileNameOnly_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QString>("expected");
        QTest::newRow("last dot only") << "C:/a.b/c.tar.gz" << false << "c.tar";
        QTest::newRow("kept extension") << "C:/a.b/c.tar.gz" << true << "c.tar.gz";
        QTest::newRow("backslashes") << "C:\\dir\\x.JPG" << false << "x";
        QTest::newRow("no dot") << "/home/u/README" << false << "README";
        QTest::newRow("dot in folder only") << "/a.b/name" << false << "name";
        QTest::newRow("trimmed") << "/d/ 名字.txt  " << false << "名字";
        QTest::newRow("folder only") << "a/b/" << false << "";
    }
    void fileNameOnly()
    {
        QFETCH(QString, path);
        QFETCH(bool, keep);
        QFETCH(QString, expected);
        QCOMPARE(::fileNameOnly(path, keep), expected);
    }

    // The extension comes from the last dot of the name part only and is lower-cased. In
    // "d/a.Tar.GZ " the trailing space is trimmed first, giving ".gz".
    void fileExtension_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("withDot");
        QTest::addColumn<QString>("expected");
        QTest::newRow("with dot, lower-cased") << "X.JPG" << true << ".jpg";
        QTest::newRow("without dot") << "X.JPG" << false << "jpg";
        QTest::newRow("none") << "README" << true << "";
        QTest::newRow("dot in folder only") << "C:\\a.b\\c" << true << "";
        QTest::newRow("last of several") << "d/a.Tar.GZ " << true << ".gz";
    }
    void fileExtension()
    {
        QFETCH(QString, path);
        QFETCH(bool, withDot);
        QFETCH(QString, expected);
        QCOMPARE(::fileExtension(path, withDot), expected);
    }

    // Backslashes come back as forward slashes, and the result keeps its trailing slash. A bare
    // name has no folder, and a path already ending in a slash is returned whole.
    void fileDir_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("slashes") << "/home/u/b.txt"
                                 << "/home/u/";
        QTest::newRow("backslashes") << "C:\\a\\b.txt"
                                     << "C:/a/";
        QTest::newRow("bare name") << "b.txt"
                                   << "";
        QTest::newRow("root") << "/b.txt"
                              << "/";
        QTest::newRow("folder") << "a/b/"
                                << "a/b/";
    }
    void fileDir()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(::fileDir(path), expected);
    }

    // Positions are 1-based, and 0 means not found. A start of -1 searches from the end. Otherwise
    // a match must begin at or before start. For example, "." in "a.b.c" with start 3 skips the
    // dot at 4 and finds the one at 2. Matching ignores case, and positions count characters, so
    // the last "中" in "中文中" is at 3.
    void lastPosText_data()
    {
        QTest::addColumn<QString>("sub");
        QTest::addColumn<QString>("s");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("expected");
        QTest::newRow("from the end") << "."
                                      << "a.b.c" << -1 << 4;
        QTest::newRow("case ignored") << "AB"
                                      << "xxab" << -1 << 3;
        QTest::newRow("before start") << "."
                                      << "a.b.c" << 3 << 2;
        QTest::newRow("start beyond the last fit") << "ab"
                                                   << "abab" << 9 << 3;
        QTest::newRow("overlap with start") << "ab"
                                            << "abab" << 2 << 1;
        QTest::newRow("longer than text") << "abc"
                                          << "ab" << -1 << 0;
        QTest::newRow("absent") << "z"
                                << "abc" << -1 << 0;
        QTest::newRow("chinese") << "中"
                                 << "中文中" << -1 << 3;
    }
    void lastPosText()
    {
        QFETCH(QString, sub);
        QFETCH(QString, s);
        QFETCH(int, start);
        QFETCH(int, expected);
        QCOMPARE(::lastPosText(sub, s, start), expected);
    }

    // Flags select all-versus-first and case handling. Scanning is left to right and resumes after
    // each match, so "aa" in "aaa" is replaced once, giving "ba". Text that does not match keeps
    // its own case, and an empty pattern changes nothing.
    void replaceText_data()
    {
        QTest::addColumn<QString>("s");
        QTest::addColumn<QString>("oldText");
        QTest::addColumn<QString>("newText");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first, case matters") << "aXbxc"
                                             << "x"
                                             << "-" << 0 << "aXb-c";
        QTest::newRow("first, case ignored") << "aXbxc"
                                             << "x"
                                             << "-" << int(rfIgnoreCase) << "a-bxc";
        QTest::newRow("all, case matters") << "aXbxc"
                                           << "x"
                                           << "-" << int(rfReplaceAll) << "aXb-c";
        QTest::newRow("all, case ignored") << "aXbxc"
                                           << "x"
                                           << "-" << 3 << "a-b-c";
        QTest::newRow("non-overlapping") << "aaa"
                                         << "aa"
                                         << "b" << 3 << "ba";
        QTest::newRow("kept pieces unchanged") << "Mixed CASE Kept"
                                               << "case"
                                               << "c" << 3 << "Mixed c Kept";
        QTest::newRow("quotes removed") << "'a''b'"
                                        << "'"
                                        << "" << 3 << "ab";
        QTest::newRow("empty pattern") << "abc"
                                       << ""
                                       << "x" << 3 << "abc";
    }
    void replaceText()
    {
        QFETCH(QString, s);
        QFETCH(QString, oldText);
        QFETCH(QString, newText);
        QFETCH(int, flags);
        QFETCH(QString, expected);
        QCOMPARE(::replaceText(s, oldText, newText, flags), expected);
        // Rows with flags 3 are the "all, case ignored" ones, so replaceAllText must give the same
        // result as replaceText in that mode.
        if (flags == 3)
            QCOMPARE(::replaceAllText(s, oldText, newText), expected);
    }

    // Covers both ends of the week, a leap day and a date in another century.
    void weekdayText_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("expected");
        QTest::newRow("monday") << QDate(2024, 1, 1) << "星期一";
        QTest::newRow("sunday") << QDate(2024, 1, 7) << "星期日";
        QTest::newRow("leap day") << QDate(2024, 2, 29) << "星期四";
        QTest::newRow("saturday") << QDate(2000, 1, 1) << "星期六";
    }
    void weekdayText()
    {
        QFETCH(QDate, date);
        QFETCH(QString, expected);
        QCOMPARE(::weekdayText(date), expected);
    }

    // tempDir(false) only names the folder: it returns base and does not create it. Blank
    // sub-folder text is ignored. tempDir(true, sub) creates base/sub and returns it with a
    // trailing slash. tempDirThatCannotBeMade, next in declaration order, removes this folder
    // again.
    void tempDir()
    {
        const QString base = programHome() + QStringLiteral("temp_qvdesktop/");
        QCOMPARE(::tempDir(false), base);
        QVERIFY(!QFileInfo::exists(base));
        QCOMPARE(::tempDir(false, QStringLiteral("  ")), base);
        QCOMPARE(::tempDir(true, QStringLiteral("图片")), base + QStringLiteral("图片/"));
        QVERIFY(QFileInfo(base + QStringLiteral("图片")).isDir());
    }

    void tempDirThatCannotBeMade()
    {
        const QString path = programHome() + QStringLiteral("temp_qvdesktop/");
        QDir(path).removeRecursively();
        // A plain file with the folder's name, written without the slash, blocks creation. The
        // raised message is the failure text, CR LF, and then the path.
        writeFile(programHome() + QStringLiteral("temp_qvdesktop"), "in the way");
        QCOMPARE(errorOf([] { ::tempDir(true); }), QStringLiteral("文件夹创建失败!\r\n") + path);
        QFile::remove(programHome() + QStringLiteral("temp_qvdesktop"));
    }

    // The third argument makes failures throw. The padded call at 344 shows the path is trimmed
    // and that an existing folder is kept when recreate is false. recreate true (346) leaves the
    // folder existing but empty, hidden entries included.
    void makeDirCreatesAndRecreates()
    {
        const QString dir = tmp(QStringLiteral("mk/a/b"));
        QVERIFY(::makeDir(dir, false, true));
        QVERIFY(QFileInfo(dir).isDir());
        writeFile(dir + QStringLiteral("/keep.txt"), "x");
        QVERIFY(::makeDir(QStringLiteral("  ") + dir + QStringLiteral("  "), false, true));
        QVERIFY(QFile::exists(dir + QStringLiteral("/keep.txt")));
        QVERIFY(::makeDir(dir, true, true));
        QVERIFY(QFileInfo(dir).isDir());
        QVERIFY(QDir(dir).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }

    void makeDirFailures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("recreate");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("raised");
        // A path below a plain file can never become a folder. The file is written in the test
        // slot, because data rows are built before that slot runs.
        const QString underFile = tmp(QStringLiteral("plain.txt/sub"));
        // procfs refuses every deletion, even for root.
        const QString undeletable = QStringLiteral("/proc/self/fdinfo");
        QTest::newRow("empty") << "  " << false << "目录为空!"
                               << "目录为空!";
        QTest::newRow("cannot be made")
            << underFile << false << "目录不能被建立!" << QStringLiteral("目录不能被建立!\r\n") + underFile;
        QTest::newRow("cannot be replaced") << undeletable << true << "目录已存在,不能被覆盖!"
                                            << QStringLiteral("目录已存在,不能被覆盖!\r\n") + undeletable;
    }
    // With throwing off, makeDir returns false and sets the message without the path. With
    // throwing on, the raised text adds CR LF and the path, except for a blank path. got starts as
    // "stale" to prove the message is overwritten.
    void makeDirFailures()
    {
        QFETCH(QString, path);
        QFETCH(bool, recreate);
        QFETCH(QString, message);
        QFETCH(QString, raised);
        writeFile(tmp(QStringLiteral("plain.txt")), "a file, not a folder");
        QString got = QStringLiteral("stale");
        QVERIFY(!::makeDir(path, recreate, false, &got));
        QCOMPARE(got, message);
        QCOMPARE(errorOf([&] { ::makeDir(path, recreate, true); }), raised);
    }

    // A path that does not exist and a blank path both count as success. Backslashes are accepted,
    // and nested folders, hidden files and non-ASCII names are all removed.
    void deleteDir()
    {
        QVERIFY(::deleteDir(tmp(QStringLiteral("never-made")), true));
        QVERIFY(::deleteDir(QStringLiteral("   "), true));
        const QString root = tmp(QStringLiteral("tree"));
        QVERIFY(QDir().mkpath(root + QStringLiteral("/深/层")));
        writeFile(root + QStringLiteral("/a.txt"), "a");
        writeFile(root + QStringLiteral("/深/层/.hidden"), "b");
        QString backslashed = root;
        backslashed.replace(QLatin1Char('/'), QLatin1Char('\\'));
        QVERIFY(::deleteDir(backslashed, true));
        QVERIFY(!QFileInfo::exists(root));
    }

    // The second argument makes failure throw. The raised path gains a trailing slash.
    void deleteDirFailure()
    {
        const QString undeletable = QStringLiteral("/proc/self/fdinfo");
        QVERIFY(!::deleteDir(undeletable, false));
        QCOMPARE(errorOf([&] { ::deleteDir(undeletable, true); }),
                 QStringLiteral("路径删除失败!\r\n/proc/self/fdinfo/"));
    }

    // Missing parent folders (new/dir) are created, and bytes are written unchanged. Rewriting
    // old.sql from 100 bytes to 5 shows the old content is truncated.
    void saveTextFile()
    {
        // Bytes as given: CR LF, GBK bytes of 中文 and a stray byte, no BOM added.
        const QByteArray bytes("line\r\n\xD6\xD0\xCE\xC4\xFF\r\n");
        const QString file = tmp(QStringLiteral("new/dir/test.sql"));
        writeFile(tmp(QStringLiteral("old.sql")), QByteArray(100, 'x'));
        ::saveTextFile(bytes, file);
        QCOMPARE(readAll(file), bytes);
        ::saveTextFile("short", tmp(QStringLiteral("old.sql")));
        QCOMPARE(readAll(tmp(QStringLiteral("old.sql"))), QByteArray("short"));
    }

    void saveTextFileNeedsAFolder()
    {
        // The current folder is restored before any QCOMPARE, because a failing compare returns at
        // once and would leave later tests in the wrong folder. The bare name must be refused even
        // though the current folder exists.
        const QString before = QDir::currentPath();
        QDir::setCurrent(m_home.folder());
        const QString error = errorOf([] { ::saveTextFile("x", QStringLiteral("bare.txt")); });
        const bool written = QFile::exists(QStringLiteral("bare.txt"));
        QDir::setCurrent(before);
        QCOMPARE(error, QStringLiteral("目录为空!"));
        QVERIFY(!written);
    }

    void showMessageBox()
    {
        // The scripted answer Cancel is returned by the first call only, and the second call gets
        // Ok. An empty caption becomes a default caption, while a given one is kept.
        ScriptedDialogs dialogs;
        dialogs.setNextAnswer(Dialogs::Cancel);
        QCOMPARE(::showMessageBox(QStringLiteral("数据集为空,确实打印?"), nullptr, QString(),
                                  Dialogs::Buttons::OkCancel),
                 int(Dialogs::Cancel));
        QCOMPARE(::showMessageBox(QStringLiteral("失败"), nullptr, QStringLiteral("警告")), int(Dialogs::Ok));
        QCOMPARE(dialogs.messages().size(), size_t(2));
        QCOMPARE(dialogs.messages()[0].caption, QStringLiteral("提示"));
        QCOMPARE(dialogs.messages()[0].text, QStringLiteral("数据集为空,确实打印?"));
        QCOMPARE(dialogs.messages()[1].caption, QStringLiteral("警告"));
    }

    void browseForFolder()
    {
        // The chosen folder gets a trailing slash. With nothing scripted for the second call,
        // browseForFolder returns false and clears the stale path. asked() records each prompt,
        // one per call.
        ScriptedDialogs dialogs;
        dialogs.setNextFolder(QStringLiteral("/media/备份"));
        QString path = QStringLiteral("stale");
        QVERIFY(::browseForFolder(QStringLiteral("请选择备份路径"), QString(), nullptr, false, &path));
        QCOMPARE(path, QStringLiteral("/media/备份/"));
        QVERIFY(!::browseForFolder(QStringLiteral("请选择备份路径"), QString(), nullptr, false, &path));
        QCOMPARE(path, QString());
        QCOMPARE(dialogs.asked(),
                 QStringList({QStringLiteral("请选择备份路径"), QStringLiteral("请选择备份路径")}));
    }

    // An existing starting folder is passed through, a missing one becomes empty, and the new
    // style always opens at "/". probe.answer is empty, so every call returns false.
    void browseForFolderStartsAt_data()
    {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<bool>("newStyle");
        QTest::addColumn<QString>("openedAt");
        QTest::newRow("existing folder") << m_home.folder() << false << m_home.folder();
        QTest::newRow("missing folder cleared") << tmp(QStringLiteral("gone")) << false << "";
        QTest::newRow("new style from the root") << m_home.folder() << true << "/";
    }
    void browseForFolderStartsAt()
    {
        QFETCH(QString, initial);
        QFETCH(bool, newStyle);
        QFETCH(QString, openedAt);
        FolderProbe probe;
        QString path;
        QVERIFY(!::browseForFolder(QStringLiteral("t"), initial, nullptr, newStyle, &path));
        QCOMPARE(probe.openedAt, openedAt);
    }

    void isCtrlKeyDown()
    {
        // The window must be exposed before key events are delivered to it. The press carries
        // ControlModifier and the release carries NoModifier, and isCtrlKeyDown must follow both.
        QWidget w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(!::isCtrlKeyDown());
        QTest::keyPress(w.windowHandle(), Qt::Key_Control, Qt::ControlModifier);
        QVERIFY(::isCtrlKeyDown());
        QTest::keyRelease(w.windowHandle(), Qt::Key_Control, Qt::NoModifier);
        QVERIFY(!::isCtrlKeyDown());
    }

    // The return value is the dpi rounded from dots per metre. For example, 11811 / 39.37 ≈ 300
    // and 2835 / 39.37 ≈ 72.
    void loadImageFrame_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("perMetre");
        QTest::addColumn<int>("dpi");
        QTest::newRow("png 300 dpi") << "png" << 11811 << 300;
        QTest::newRow("jpeg 72 dpi") << "jpg" << 2835 << 72;
        QTest::newRow("bmp 96 dpi") << "bmp" << 3780 << 96;
    }
    void loadImageFrame()
    {
        QFETCH(QString, format);
        QFETCH(int, perMetre);
        QFETCH(int, dpi);
        const QColor colour(200, 40, 90);
        QImage source(7, 5, QImage::Format_RGB32);
        source.fill(colour);
        source.setDotsPerMeterX(perMetre);
        source.setDotsPerMeterY(perMetre);
        const QString file = tmp(QStringLiteral("picture.") + format);
        QVERIFY(source.save(file));

        // The bitmap starts as a 1×1 ARGB image to show it is replaced in size and depth. Depth 24
        // means any alpha channel is dropped.
        QImage bitmap(1, 1, QImage::Format_ARGB32);
        QCOMPARE(::loadImageFrame(file, bitmap, 0), dpi);
        QCOMPARE(bitmap.size(), QSize(7, 5));
        QCOMPARE(bitmap.depth(), 24);
        QVERIFY(near(bitmap.pixel(0, 0), colour));
        QVERIFY(near(bitmap.pixel(6, 4), colour));
        // A still image has only frame 0, so index 1 is refused and the message names the frame
        // count and the file.
        QCOMPARE(errorOf([&] { ::loadImageFrame(file, bitmap, 1); }),
                 QStringLiteral("文件中图片序号不能大于或等于1\r\n") + file);
    }

    void loadImageFrameOfAnimation()
    {
        // The frame bytes are palette indices. Frame 0 is all index 1 (red). Frame 1 is all index
        // 2 (blue), except pixel 0,0, which is index 3 (black).
        const QList<QColor> palette{Qt::white, QColor(255, 0, 0), QColor(0, 0, 255), Qt::black};
        QByteArray second(6 * 4, char(2));
        second[0] = char(3);
        const QString file = tmp(QStringLiteral("two.gif"));
        writeFile(file, makeGif(6, 4, palette, {QByteArray(6 * 4, char(1)), second}));

        QImage bitmap;
        ::loadImageFrame(file, bitmap, 0);
        QCOMPARE(bitmap.size(), QSize(6, 4));
        QCOMPARE(bitmap.format(), QImage::Format_RGB888);
        QCOMPARE(bitmap.pixelColor(5, 3), QColor(255, 0, 0));
        ::loadImageFrame(file, bitmap, 1);
        QCOMPARE(bitmap.pixelColor(0, 0), QColor(Qt::black));
        QCOMPARE(bitmap.pixelColor(5, 3), QColor(0, 0, 255));

        // Indexes past the last frame and below zero are refused with different messages. The
        // bitmap still holds frame 1 afterwards.
        QCOMPARE(errorOf([&] { ::loadImageFrame(file, bitmap, 2); }),
                 QStringLiteral("文件中图片序号不能大于或等于2\r\n") + file);
        QCOMPARE(errorOf([&] { ::loadImageFrame(file, bitmap, -1); }),
                 QStringLiteral("文件中图片序号不能小于0\r\n") + file);
        QCOMPARE(bitmap.pixelColor(0, 0), QColor(Qt::black)); // untouched by the failures
    }

    void loadImageFrameOfNonPicture()
    {
        const QString file = tmp(QStringLiteral("not-a-picture.jpg"));
        writeFile(file, "plain text, no picture");
        QImage bitmap(3, 3, QImage::Format_RGB888);
        bitmap.fill(Qt::green);
        QVERIFY(errorOf([&] { ::loadImageFrame(file, bitmap, 0); }).contains(file));
        QCOMPARE(bitmap.pixelColor(1, 1), QColor(Qt::green));
        QVERIFY(errorOf([&] {
                    ::loadImageFrame(tmp(QStringLiteral("missing.png")), bitmap, 0);
                }).startsWith(QStringLiteral("图片文件不能读取!")));
    }

    // Dots per metre are rounded from dpi / 0.0254. For example, 96 gives 3779.5, which rounds to
    // 3780, and 120 gives 4724.4, which rounds to 4724.
    void setBitmapDpi_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<quint32>("perMetre");
        QTest::newRow("96") << 96 << 3780u;
        QTest::newRow("72") << 72 << 2835u;
        QTest::newRow("120") << 120 << 4724u;
        QTest::newRow("300") << 300 << 11811u;
        // Above 1664 dpi the value no longer fits 16 bits; it is kept whole.
        QTest::newRow("2400") << 2400 << 94488u;
    }
    void setBitmapDpi()
    {
        QFETCH(int, dpi);
        QFETCH(quint32, perMetre);
        QImage bitmap(4, 3, QImage::Format_RGB888);
        bitmap.fill(Qt::red);
        ::setBitmapDpi(bitmap, dpi);
        // Offsets 38 and 42 are the horizontal and vertical pixels-per-metre fields of the BMP
        // info header. The pixel check shows that setting the dpi leaves the image data unchanged.
        QCOMPARE(bmpField(bitmap, 38), perMetre); // horizontal pixels per metre
        QCOMPARE(bmpField(bitmap, 42), perMetre); // vertical
        QCOMPARE(bitmap.pixelColor(3, 2), QColor(Qt::red));
    }
};

QTEST_MAIN(TestProgramUtilities)
#include "test_program_utilities.moc"
