/*
 * Drives RichTextCommands and its RichEdit through a real, shown widget tree: typing and Ctrl+V,
 * clipboard round trips of pictures and RTF, which context-menu items are enabled, find and
 * replace, loading and saving documents, fonts, inserting pictures and files as objects, object
 * properties, and saving objects as pictures. Host builds the window the commands attach to and
 * adds helpers that find objects by their object replacement characters. Each test queues the
 * answers of the file, font, colour and message dialogs with ScriptedDialogs before it calls a
 * command, then checks what was asked and shown. The save button's enabled state serves as the
 * unsaved-changes signal throughout.
 */
#include "Dialogs.h"
#include "DocumentLoader.h"
#include "FindDialog.h"
#include "GifAnimator.h"
#include "GifFiles.h"
#include "ModalRunner.h"
#include "ObjectOpener.h"
#include "ObjectPropertiesDialog.h"
#include "ProgramHome.h"
#include "ReplaceDialog.h"
#include "RichEdit.h"
#include "RichTextCommands.h"
#include "RichTextObjects.h"
#include "ScriptedDialogs.h"
#include "TestHome.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// A window hosting the commands the way the notebook and the work log do.
struct Host
{
    // Gives each Host a folder of its own; file() builds paths inside it, and tests read back what
    // the commands wrote there.
    TestHome home;
    QWidget window;
    QWidget* container;
    QToolButton* saveButton;
    QToolButton* findButton;
    QToolButton* replaceButton;
    // Read by the selectedCaption callback each time the commands ask for it, so a test can change
    // it between calls.
    QString caption;
    RichTextCommands* cmd;
    RichEdit* editor;

    // Fills a RichTextHost with the widgets the commands act on. Host holds QWidget members, so it
    // can be neither copied nor moved, which keeps the this pointer captured in the caption
    // callback valid.
    Host()
    {
        container = new QWidget(&window);
        // Only the save button and the container go into the layout; the find and replace buttons
        // are parented to the window and are clicked by code.
        saveButton = new QToolButton(&window);
        findButton = new QToolButton(&window);
        replaceButton = new QToolButton(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(saveButton);
        layout->addWidget(container);
        RichTextHost h;
        h.window = &window;
        h.container = container;
        h.saveButton = saveButton;
        h.findButton = findButton;
        h.replaceButton = replaceButton;
        h.selectedCaption = [this] { return caption; };
        cmd = new RichTextCommands(h);
        editor = cmd->editor;
        window.resize(600, 400);
        // Shown so that focus, key and mouse events and visibility checks behave as they do for a
        // user.
        window.show();
    }

    QString file(const QString& name) const { return home.path(name); }
    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(file(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray read(const QString& name) const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Loading text counts as a change, so save is disabled again afterwards and later checks see
    // only what the test itself does.
    void setText(const QString& text)
    {
        editor->setPlainText(text);
        saveButton->setEnabled(false);
    }
    // Selects the n-th object of the document (0-based); false when none.
    bool selectObject(int n = 0)
    {
        const QString text = editor->document()->toPlainText();
        int at = -1;
        // Finds the (n + 1)th replacement character: n = 1 searches twice, starting each search
        // just after the last hit, and fails as soon as one search finds nothing.
        for (int i = 0; i <= n; ++i) {
            at = text.indexOf(QChar::ObjectReplacementCharacter, at + 1);
            if (at < 0)
                return false;
        }
        QTextCursor c(editor->document());
        // Anchor before the object and position after it, so the selection is exactly the one
        // object character.
        c.setPosition(at);
        c.setPosition(at + 1, QTextCursor::KeepAnchor);
        editor->setTextCursor(c);
        return true;
    }
    int objectCount() const
    {
        // Counts the object replacement characters in the plain text, one per embedded object.
        return int(editor->document()->toPlainText().count(QChar::ObjectReplacementCharacter));
    }
    QTextImageFormat object(int n = 0)
    {
        if (!selectObject(n))
            return {};
        // A default format when the selection is not one object, so callers can test name() or
        // size.
        return selectedObject(editor).value_or(QTextImageFormat());
    }
    QVariant resource(const QTextImageFormat& f) const
    {
        // Looks the image up by the format's name as a URL; the QVariant comes back in whatever
        // form the document stored it, a QImage or encoded bytes.
        return editor->document()->resource(QTextDocument::ImageResource, QUrl(f.name()));
    }
};

QImage picture(int w, int h, QColor colour)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

// Encodes a flat-coloured picture as PNG in memory, for writing picture files.
QByteArray png(int w, int h, QColor colour)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture(w, h, colour).save(&buffer, "PNG");
    return bytes;
}

// QClipboard takes ownership of the QMimeData, so each call needs a new object.
void setClipboard(QMimeData* data)
{
    QApplication::clipboard()->setMimeData(data);
}

} // namespace

// Each private slot is one test; a slot whose name ends in _data supplies the rows for the slot of
// the same name without that suffix.
class TestRichText : public QObject
{
    Q_OBJECT

private slots:
    void changesEnableSave();
    void ctrlVGoesThroughPaste_data();
    void ctrlVGoesThroughPaste();
    void ctrlVWithABitmapEmbedsAPicture();
    void ctrlVWithNothingToPasteDoesNothing();
    void picturesTravelThroughTheClipboard();
    void rtfOfAnotherProgramKeepsItsFormatting();
    void menuItemsFollowTheirRules();
    void rightButtonOpensTheMenu();
    void findAndReplace();
    void loadDocument_data();
    void loadDocument();
    void saveDocumentProposesTheNodeCaption();
    void saveDocumentToAPlaceThatCannotBeWritten();
    void saveDocumentOverAnImmutableFile();
    void fontOfTheSelection();
    void fontKeepsTheCharacterSet();
    void gifFromAnotherPictureGoesThroughTheTemporaryFile();
    void gifFileInCapitalsIsEmbeddedAsItIs();
    void pictureFileThatIsNotAPicture();
    void bitmapPicture();
    void animatedGifKeepsMoving();
    void insertObjectPictureOrFile();
    void objectProperties();
    void saveObjectAsPicture();
    void saveObjectFromAMetafileUsesItsExtent();
    void saveObjectWithoutPicture();
};

void TestRichText::changesEnableSave()
{
    Host h;
    QVERIFY(!h.saveButton->isEnabled());
    h.editor->setFocus();
    // Typing needs the focus set just before it.
    QTest::keyClicks(h.editor, "abc");
    QVERIFY(h.saveButton->isEnabled());
    h.saveButton->setEnabled(false);
    QTextCursor c(h.editor->document());
    c.select(QTextCursor::Document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.mergeCharFormat(bold);
    QVERIFY(h.saveButton->isEnabled()); // a format change is a change too
}

void TestRichText::ctrlVGoesThroughPaste_data()
{
    QTest::addColumn<int>("modifiers");
    // Every row holds Ctrl, plus optionally Shift or Alt; the same single paste is expected in
    // each.
    QTest::newRow("Ctrl") << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+Shift") << int(Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("Ctrl+Alt") << int(Qt::ControlModifier | Qt::AltModifier);
}

void TestRichText::ctrlVGoesThroughPaste()
{
    QFETCH(int, modifiers);
    Host h;
    auto* data = new QMimeData;
    data->setText(QStringLiteral("粘贴的文字"));
    setClipboard(data);
    // The menu was last opened with nothing to paste: Ctrl+V still pastes.
    QApplication::clipboard()->clear();
    h.cmd->updateContextMenu();
    QVERIFY(!h.cmd->pasteAction()->isEnabled());
    data = new QMimeData;
    data->setText(QStringLiteral("粘贴的文字"));
    setClipboard(data);
    h.editor->setFocus();
    QTest::keyClick(h.editor, Qt::Key_V, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(h.editor->toPlainText(), QStringLiteral("粘贴的文字")); // once, not also by the editor
    QVERIFY(h.saveButton->isEnabled());
}

void TestRichText::ctrlVWithABitmapEmbedsAPicture()
{
    Host h;
    auto* data = new QMimeData;
    // Image, HTML and text together: the image must win and none of the text be inserted.
    data->setImageData(picture(40, 30, Qt::red));
    data->setHtml(QStringLiteral("<b>html too</b>"));
    data->setText(QStringLiteral("text too"));
    setClipboard(data);
    h.editor->setFocus();
    QTest::keyClick(h.editor, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(h.objectCount(), 1);
    QVERIFY(!h.editor->toPlainText().contains(QStringLiteral("too")));
    const QTextImageFormat f = h.object();
    // A bitmap from the clipboard is kept as a QImage resource, and its format size equals its
    // pixel size.
    QCOMPARE(h.resource(f).typeId(), int(QMetaType::QImage));
    QCOMPARE(h.resource(f).value<QImage>().size(), QSize(40, 30));
    QCOMPARE(QSizeF(f.width(), f.height()), QSizeF(40, 30));
    // The note's RTF carries the picture.
    QTextDocument back;
    // Reloading the RTF of the note into a separate document must bring back the one object.
    DocumentLoader::load(h.cmd->contentRtf(), &back);
    QCOMPARE(back.toPlainText().count(QChar::ObjectReplacementCharacter), 1);
}

void TestRichText::ctrlVWithNothingToPasteDoesNothing()
{
    Host h;
    h.setText(QStringLiteral("x"));
    QApplication::clipboard()->clear();
    h.editor->setFocus();
    // An empty clipboard: the text stays the same and no change is flagged.
    QTest::keyClick(h.editor, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(h.editor->toPlainText(), QStringLiteral("x"));
    QVERIFY(!h.saveButton->isEnabled());
}

void TestRichText::picturesTravelThroughTheClipboard()
{
    Host h;
    // Two frames, red then blue, each shown for 5 hundredths of a second.
    QVERIFY(writeAnimatedGif(h.file(QStringLiteral("anim.gif")), {Qt::red, Qt::blue}, 5));
    const QByteArray gif = h.read(QStringLiteral("anim.gif"));
    QTextCursor c = h.editor->textCursor();
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // The document becomes: a bold character at 0, a green bitmap at 1 and the animated GIF at 2.
    c.insertText(QStringLiteral("前"), bold);
    h.editor->setTextCursor(c);
    insertBitmapObject(h.editor, picture(20, 10, Qt::green));
    ScriptedDialogs dialogs;
    dialogs.setNextFileName(h.file(QStringLiteral("anim.gif")));
    h.cmd->insertAsGif();
    QCOMPARE(h.objectCount(), 2);

    // One picture selected: other programs get the bitmap, and RTF.
    QVERIFY(h.selectObject(0));
    // Copies only the first object, the bitmap.
    h.cmd->copy();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    QVERIFY(data->hasFormat(QStringLiteral("text/rtf")));
    QCOMPARE(qvariant_cast<QImage>(data->imageData()).size(), QSize(20, 10));
    QVERIFY(!data->hasHtml()); // HTML would name pictures of this document only

    // Everything pasted into another note (a document of its own).
    h.editor->selectAll();
    h.cmd->copy();
    RichEdit other;
    // The other editor pastes directly, not through the commands.
    other.paste();
    QCOMPARE(other.toPlainText().count(QChar::ObjectReplacementCharacter), 2);
    QVERIFY(other.toPlainText().startsWith(QStringLiteral("前")));
    QTextCursor first(other.document());
    // charFormat() gives the format of the character before the cursor, so position 1 reads the
    // bold character, position 2 the bitmap and position 3 the GIF.
    first.setPosition(1);
    QCOMPARE(first.charFormat().fontWeight(), int(QFont::Bold));
    QTextCursor onPicture(other.document());
    onPicture.setPosition(2);
    const QTextImageFormat still = onPicture.charFormat().toImageFormat();
    QVERIFY(!still.name().isEmpty());
    // The pasted picture's resource must differ from the source's, so the paste made a picture of
    // its own.
    QVERIFY(other.document()->resource(QTextDocument::ImageResource, QUrl(still.name())) !=
            h.resource(h.object(0))); // a picture of its own, not a name into the source
    const QVariant stillPicture =
        other.document()->resource(QTextDocument::ImageResource, QUrl(still.name()));
    // The resource may be stored as a QImage or as encoded bytes; both are turned into an image
    // for the pixel check.
    const QImage shown = stillPicture.typeId() == QMetaType::QImage
                             ? stillPicture.value<QImage>()
                             : QImage::fromData(stillPicture.toByteArray());
    QCOMPARE(shown.size(), QSize(20, 10));
    QCOMPARE(shown.pixelColor(5, 5), QColor(Qt::green));
    onPicture.setPosition(3);
    const QString moving = onPicture.charFormat().toImageFormat().name();
    // The GIF stays animated across the clipboard and keeps its original bytes exactly.
    QVERIFY(other.animator()->isAnimated(moving));
    QCOMPARE(other.animator()->originalBytes(moving), gif);
    // The source note is untouched; pasting into it again gives new pictures.
    h.editor->moveCursor(QTextCursor::End);
    h.cmd->paste();
    // Two objects before plus two pasted gives 4, and two of them are animated GIFs.
    QCOMPARE(h.objectCount(), 4);
    QCOMPARE(h.editor->animator()->count(), 2);
}

void TestRichText::rtfOfAnotherProgramKeepsItsFormatting()
{
    Host h;
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/rtf"),
                  "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
                  "\\f0\\fs28 plain {\\b bold} {\\cf1 red}\\par}");
    data->setHtml(QStringLiteral("<p>html</p>"));
    data->setText(QStringLiteral("text"));
    setClipboard(data);
    h.cmd->paste();
    // \fs28 is in half points, so the text must come out at 14 points.
    QVERIFY(h.editor->toPlainText().startsWith(QStringLiteral("plain bold red")));
    QTextCursor c(h.editor->document());
    // Position 8 reads the character before it, index 7, the 'o' of "bold"; position 13 reads
    // index 12, the 'e' of "red".
    c.setPosition(8);
    QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
    QCOMPARE(c.charFormat().fontPointSize(), 14.0);
    c.setPosition(13);
    QCOMPARE(c.charFormat().foreground().color(), QColor(Qt::red));
    QVERIFY(h.saveButton->isEnabled());
}

void TestRichText::menuItemsFollowTheirRules()
{
    Host h;
    QApplication::clipboard()->clear();
    h.editor->setPlainText(QStringLiteral("ab"));
    // Emptying the undo stack keeps undo out of the enabled names.
    h.editor->document()->clearUndoRedoStacks();
    // Refreshes the menu, then lists the enabled entries by object name, using the submenu's name
    // for submenu entries and skipping separators.
    auto enabled = [&] {
        h.cmd->updateContextMenu();
        QStringList on;
        for (QAction* a : h.cmd->contextMenu()->actions())
            if (!a->isSeparator() && a->isEnabled())
                on << (a->menu() ? a->menu()->objectName() : a->objectName());
        return on.join(QLatin1Char(' '));
    };
    const QString always = QStringLiteral("N5 N7 N54 N56 N65 N58");
    QCOMPARE(enabled(), QStringLiteral("N5 N7 N54 N56 N65 N58"));

    QTextCursor c(h.editor->document());
    c.setPosition(0);
    c.setPosition(1, QTextCursor::KeepAnchor);
    h.editor->setTextCursor(c);
    // One selected character of text adds two names to the base set.
    QCOMPARE(enabled(), QStringLiteral("N5 N7 N48 N49 N54 N56 N65 N58"));

    auto* data = new QMimeData;
    data->setText(QStringLiteral("t"));
    setClipboard(data);
    c.clearSelection();
    c.movePosition(QTextCursor::End);
    h.editor->setTextCursor(c);
    // Two bitmaps after "ab", at positions 2 and 3; the clipboard now holds text.
    insertBitmapObject(h.editor, picture(10, 10, Qt::blue));
    insertBitmapObject(h.editor, picture(10, 10, Qt::green));
    QVERIFY(h.selectObject(0));
    QCOMPARE(enabled(), QStringLiteral("N5 N7 N48 N49 N50 N52 N54 N56 N65 N58 N59 N66"));

    // Text and an object together, or two objects: not one object.
    c.setPosition(1);
    c.setPosition(3, QTextCursor::KeepAnchor);
    h.editor->setTextCursor(c);
    QVERIFY(!enabled().contains(QStringLiteral("N59")));
    // Positions 2 to 4 cover both objects, also not a selection of one object.
    c.setPosition(2);
    c.setPosition(4, QTextCursor::KeepAnchor);
    h.editor->setTextCursor(c);
    QVERIFY(!enabled().contains(QStringLiteral("N66")));

    QCOMPARE(h.cmd->insertPictureMenu()->actions().size(), 2);
    QVERIFY(h.cmd->insertAsGifAction()->isEnabled() && h.cmd->insertAsBitmapAction()->isEnabled());
    QStringList captions;
    for (QAction* a : h.cmd->contextMenu()->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    // Captions in menu order, with "-" for each separator, so both order and separators are
    // checked.
    QCOMPARE(captions.join(QLatin1Char('|')),
             QStringLiteral("从文件调入|另存为文档|-|剪切|复制|粘贴|-|撤消|-|全选|-|字体|-|插入图片|插入对象|"
                            "对象属性|对象另存为图片"));
    Q_UNUSED(always);
}

void TestRichText::rightButtonOpensTheMenu()
{
    Host h;
    // A right-button release on the viewport opens the menu; QTRY waits in case the popup appears
    // only after the event loop runs.
    QTest::mouseRelease(h.editor->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    QTRY_VERIFY(h.cmd->contextMenu()->isVisible());
    h.cmd->contextMenu()->close();
    // A left-button release must not open it.
    QTest::mouseRelease(h.editor->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    QVERIFY(!h.cmd->contextMenu()->isVisible());
}

void TestRichText::findAndReplace()
{
    Host h;
    // Occurrences of "abc" in any case start at 0, 4, 8 and 13.
    h.setText(QStringLiteral("abc ABC abc xabc"));
    QTextCursor c(h.editor->document());
    c.setPosition(0);
    c.setPosition(3, QTextCursor::KeepAnchor);
    h.editor->setTextCursor(c);

    h.findButton->click();
    FindDialog* find = h.cmd->findDialog();
    QVERIFY(find && find->isVisible());
    QCOMPARE(find->windowTitle(), QStringLiteral("查询"));
    // The find dialog starts with the selected text.
    QCOMPARE(find->findEdit->text(), QStringLiteral("abc"));
    // Without case matching, the next hit after the selection is "ABC" at 4.
    QVERIFY(find->findNext());
    QCOMPARE(h.editor->textCursor().selectionStart(), 4); // case does not count by default
    find->matchCaseBox->setChecked(true);
    QVERIFY(find->findNext());
    QCOMPARE(h.editor->textCursor().selectionStart(), 8);
    find->wholeWordBox->setChecked(true);
    // The only hit left going forward is inside "xabc", which is not a whole word, and the search
    // does not come back round to the "abc" at 0.
    QVERIFY(!find->findNext()); // xabc is no whole word: nothing found, nothing shown
    QCOMPARE(h.editor->textCursor().selectionStart(), 8);
    find->close();

    h.replaceButton->click();
    ReplaceDialog* replace = h.cmd->replaceDialog();
    QVERIFY(replace && replace->isVisible());
    QCOMPARE(replace->windowTitle(), QStringLiteral("替换"));
    // The replace dialog also starts from the selection at 8, and its replacement field is empty.
    QCOMPARE(replace->findEdit->text(), QStringLiteral("abc"));
    QCOMPARE(replace->replaceEdit->text(), QString());
    replace->replaceEdit->setText(QStringLiteral("记"));
    // Replaces the selected "abc" at 8. In the new text "abc ABC 记 xabc", the next hit starts at
    // 11, inside "xabc", so this dialog matches neither case nor whole words.
    QVERIFY(replace->replace()); // the selected one, then the next is selected
    QCOMPARE(h.editor->toPlainText(), QStringLiteral("abc ABC 记 xabc"));
    QCOMPARE(h.editor->textCursor().selectionStart(), 11);
    // All three remaining hits (at 0, 4 and 11) are replaced in one undo step, which the undo call
    // below takes back.
    QCOMPARE(replace->replaceAll(), 3);
    QCOMPARE(h.editor->toPlainText(), QStringLiteral("记 记 记 x记"));
    h.editor->undo(); // one step
    QCOMPARE(h.editor->toPlainText(), QStringLiteral("abc ABC 记 xabc"));
}

void TestRichText::loadDocument_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");
    // An RTF file with bold text, UTF-8 text and a legacy-encoded file, each with the text
    // expected after loading.
    QTest::newRow("rtf") << QByteArray(
                                "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0 Arial;}}\\f0 plain \\b bold\\b0}")
                         << QStringLiteral("plain bold") << true;
    QTest::newRow("utf-8 text") << QStringLiteral("第一行\n第二行").toUtf8()
                                << QStringLiteral("第一行\n第二行") << false;
    QTest::newRow("gbk text") << QByteArray("\xC4\xE3\xBA\xC3") << QStringLiteral("你好") << false;
}

void TestRichText::loadDocument()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(bool, bold);
    Host h;
    h.setText(QStringLiteral("old"));
    h.write(QStringLiteral("doc.rtf"), bytes);
    ScriptedDialogs dialogs;
    // The first queued answer cancels the dialog and nothing changes; the second loads the file.
    dialogs.setNextFileName(QString()); // cancelled
    dialogs.setNextFileName(h.file(QStringLiteral("doc.rtf")));
    h.cmd->loadDocument();
    QCOMPARE(h.editor->toPlainText(), QStringLiteral("old"));
    QVERIFY(!h.saveButton->isEnabled());
    h.cmd->loadDocument();
    QCOMPARE(h.editor->toPlainText(), text);
    QVERIFY(h.saveButton->isEnabled());
    // Both calls asked with the same dialog title.
    QCOMPARE(dialogs.asked(), QStringList(2, QStringLiteral("从文件调入")));
    if (bold) {
        QTextCursor c(h.editor->document());
        // The + 1 puts the cursor after the 'b', so charFormat() reads that letter.
        c.setPosition(h.editor->toPlainText().indexOf(QStringLiteral("bold")) + 1);
        QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
    }
    // A file that is not there.
    h.saveButton->setEnabled(false);
    // Loading a missing file keeps the current text and shows a warning.
    dialogs.setNextFileName(h.file(QStringLiteral("gone.rtf")));
    h.cmd->loadDocument();
    QCOMPARE(h.editor->toPlainText(), text);
    QVERIFY(dialogs.messageTexts().last().startsWith(QStringLiteral("文件不能读取!")));
    QCOMPARE(dialogs.messages().back().caption, QStringLiteral("警告"));
}

void TestRichText::saveDocumentProposesTheNodeCaption()
{
    Host h;
    h.caption = QStringLiteral("购物清单");
    h.setText(QStringLiteral("牛奶 面包"));
    ScriptedDialogs scripted;
    // A const reference, so the checks use only the recorder's read-only accessors.
    const ScriptedDialogs& dialogs = scripted;
    const QString target = h.file(QStringLiteral("购物清单"));
    scripted.setNextFileName(target); // no extension: ".rtf" is added
    h.cmd->saveDocument();
    // The dialog was offered the node caption as the file name.
    QCOMPARE(dialogs.proposedFileNames(), QStringList{QStringLiteral("购物清单")});
    const QByteArray written = h.read(QStringLiteral("购物清单.rtf"));
    QVERIFY(written.startsWith("{\\rtf"));
    QTextDocument back;
    DocumentLoader::load(written, &back);
    QCOMPARE(back.toPlainText(), QStringLiteral("牛奶 面包"));
    // A new file is written without any question or message.
    QVERIFY(scripted.messages().empty());

    // The file exists now: Cancel keeps it, OK replaces it.
    h.setText(QStringLiteral("新的"));
    scripted.setNextFileName(target + QStringLiteral(".rtf"));
    scripted.setNextAnswer(Dialogs::Cancel);
    h.cmd->saveDocument();
    // The file now exists, so the overwrite question comes first; Cancel must leave the earlier
    // bytes.
    QCOMPARE(scripted.messageTexts(), QStringList{QStringLiteral("文件已存在,确实覆盖?")});
    QCOMPARE(scripted.messages().back().caption, QStringLiteral("警告"));
    QCOMPARE(h.read(QStringLiteral("购物清单.rtf")), written);
    scripted.setNextFileName(target + QStringLiteral(".rtf"));
    scripted.setNextAnswer(Dialogs::Ok);
    h.cmd->saveDocument();
    DocumentLoader::load(h.read(QStringLiteral("购物清单.rtf")), &back);
    QCOMPARE(back.toPlainText(), QStringLiteral("新的"));

    h.caption.clear();
    h.cmd->saveDocument(); // cancelled dialog
    // With an empty caption the proposed name is empty.
    QCOMPARE(dialogs.proposedFileNames().last(), QString());
}

void TestRichText::saveDocumentToAPlaceThatCannotBeWritten()
{
    Host h;
    h.setText(QStringLiteral("内容"));
    h.write(QStringLiteral("plain.txt"), "x");
    ScriptedDialogs dialogs;
    // A folder that is a regular file: not writable, even for root.
    dialogs.setNextFileName(h.file(QStringLiteral("plain.txt/note.rtf")));
    h.cmd->saveDocument();
    // Exactly one message, the write failure; there is no overwrite question because the target
    // does not exist.
    QCOMPARE(dialogs.messages().size(), size_t(1));
    QVERIFY(dialogs.messageTexts().first().startsWith(QStringLiteral("文件写入失败!")));
    QCOMPARE(dialogs.messages().back().caption, QStringLiteral("警告"));
    QCOMPARE(h.editor->toPlainText(), QStringLiteral("内容"));
    QCOMPARE(h.read(QStringLiteral("plain.txt")), QByteArray("x"));
}

void TestRichText::saveDocumentOverAnImmutableFile()
{
    Host h;
    h.setText(QStringLiteral("内容"));
    h.write(QStringLiteral("locked.rtf"), "old");
    const QString locked = h.file(QStringLiteral("locked.rtf"));
    // Setting the immutable flag needs privileges and a filesystem that supports it; without them
    // the test is skipped.
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), locked}) != 0)
        QSKIP("chattr +i is not available here");
    ScriptedDialogs dialogs;
    dialogs.setNextFileName(locked);
    dialogs.setNextAnswer(Dialogs::Ok);
    h.cmd->saveDocument();
    // The flag is removed before any check, because a failing QCOMPARE returns at once and would
    // otherwise leave a file that cannot be deleted.
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), locked});
    // Two messages: the overwrite question answered Ok, then the write failure.
    QCOMPARE(dialogs.messageTexts().size(), 2);
    QVERIFY(dialogs.messageTexts().last().startsWith(QStringLiteral("文件写入失败!")));
    QCOMPARE(h.read(QStringLiteral("locked.rtf")), QByteArray("old"));
}

void TestRichText::fontOfTheSelection()
{
    Host h;
    QCOMPARE(h.cmd->fontDialogFont.family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(h.cmd->fontDialogFont.pointSize(), 8);
    h.setText(QStringLiteral("abcdef"));
    QTextCursor c(h.editor->document());
    c.setPosition(1);
    c.setPosition(3, QTextCursor::KeepAnchor);
    h.editor->setTextCursor(c);
    ScriptedDialogs scripted;
    const ScriptedDialogs& dialogs = scripted;
    QFont chosen(QStringLiteral("DejaVu Serif"), 15);
    chosen.setBold(true);
    chosen.setUnderline(true);
    // Queue: a font for the first call with its colour, then a cancelled font dialog for the
    // second call.
    scripted.setNextFont(chosen);
    scripted.setNextColor(QColor(Qt::red)); // the colour comes in the same step
    scripted.setNextFont(std::nullopt);
    h.cmd->chooseFont();
    h.cmd->chooseFont();
    // The second call stopped at the font dialog, so no colour was asked for.
    QCOMPARE(dialogs.asked(),
             (QStringList{QStringLiteral("font"), QStringLiteral("color"), QStringLiteral("font")}));
    QCOMPARE(h.cmd->fontDialogColor, QColor(Qt::red));
    QCOMPARE(dialogs.initialFonts().size(), 2);
    QCOMPARE(dialogs.initialFonts()[0].family(), QStringLiteral("MS Sans Serif"));
    // The second dialog opened with the font the first one returned.
    QCOMPARE(dialogs.initialFonts()[1].family(), QStringLiteral("DejaVu Serif")); // the last one returned
    QTextCursor at(h.editor->document());
    // Position 2 reads index 1, inside the selection 1..3; position 5 reads index 4, outside it.
    at.setPosition(2);
    QCOMPARE(at.charFormat().fontFamilies().toStringList().value(0), QStringLiteral("DejaVu Serif"));
    QCOMPARE(at.charFormat().fontPointSize(), 15.0);
    QVERIFY(at.charFormat().fontUnderline());
    QCOMPARE(at.charFormat().fontWeight(), int(QFont::Bold));
    QCOMPARE(at.charFormat().foreground().color(), QColor(Qt::red));
    at.setPosition(5);
    QVERIFY(at.charFormat().fontPointSize() != 15.0);
    QVERIFY(at.charFormat().foreground().color() != QColor(Qt::red));
    // The coloured word survives saving and loading again.
    h.editor->loadContent(h.cmd->contentRtf());
    QTextCursor back(h.editor->document());
    back.setPosition(2);
    QCOMPARE(back.charFormat().foreground().color(), QColor(Qt::red));
    QCOMPARE(back.charFormat().fontWeight(), int(QFont::Bold));
    back.setPosition(5);
    QVERIFY(back.charFormat().foreground().color() != QColor(Qt::red));
}

void TestRichText::fontKeepsTheCharacterSet()
{
    Host h;
    // Text written in a Latin face with the Chinese character set, as word
    // processors do for Chinese typed in such a face.
    h.editor->loadContent("{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fnil\\fcharset134 Arial;}}"
                          "\\f0\\fs20 \\'d6\\'d0\\'ce\\'c4}");
    QCOMPARE(h.editor->toPlainText(), QStringLiteral("中文"));
    h.editor->selectAll();
    ScriptedDialogs dialogs;
    dialogs.setNextFont(QFont(QStringLiteral("DejaVu Serif"), 12));
    h.cmd->chooseFont();
    const QByteArray rtf = h.cmd->contentRtf();
    // After the face is changed, the font table must still carry the character set; on failure the
    // RTF is printed.
    QVERIFY2(rtf.contains("\\fcharset134 DejaVu Serif;"), rtf.constData());
}

void TestRichText::gifFromAnotherPictureGoesThroughTheTemporaryFile()
{
    Host h;
    h.write(QStringLiteral("photo.PNG"), png(30, 20, QColor(10, 200, 30)));
    // A file left at the temporary GIF path must be gone afterwards too.
    h.write(QStringLiteral("qvnote_tmp.gif"), "left over"); // removed as well
    ScriptedDialogs dialogs;
    // The leading spaces in the chosen name must be trimmed.
    dialogs.setNextFileName(QStringLiteral("  ") + h.file(QStringLiteral("photo.PNG")));
    h.cmd->insertAsGif();
    // On failure, prints whatever messages were shown.
    QVERIFY2(dialogs.messages().empty(), qPrintable(dialogs.messageTexts().join(QLatin1Char('\n'))));
    QCOMPARE(h.objectCount(), 1);
    const QByteArray bytes = h.resource(h.object()).toByteArray();
    QVERIFY(bytes.startsWith("GIF89a"));
    QCOMPARE(QImage::fromData(bytes).size(), QSize(30, 20));
    const QColor shown = QImage::fromData(bytes).pixelColor(5, 5); // through a palette: within one step
    QVERIFY(qAbs(shown.red() - 10) + qAbs(shown.green() - 200) + qAbs(shown.blue() - 30) <= 1);
    QVERIFY(!QFile::exists(RichTextCommands::tempGifFile()));
    // The temporary GIF lives in the program's home folder.
    QCOMPARE(RichTextCommands::tempGifFile(), h.file(QStringLiteral("qvnote_tmp.gif")));
}

void TestRichText::gifFileInCapitalsIsEmbeddedAsItIs()
{
    Host h;
    // One frame with no delay; a file name in capitals must still count as a GIF.
    QVERIFY(writeAnimatedGif(h.file(QStringLiteral("X.GIF")), {Qt::red}, 0));
    const QByteArray original = h.read(QStringLiteral("X.GIF"));
    ScriptedDialogs dialogs;
    dialogs.setNextFileName(h.file(QStringLiteral("X.GIF")));
    h.cmd->insertAsGif();
    QCOMPARE(h.objectCount(), 1);
    // The resource holds the file's own bytes and no temporary file is used.
    QCOMPARE(h.resource(h.object()).toByteArray(), original);
    QVERIFY(!QFile::exists(RichTextCommands::tempGifFile()));
}

void TestRichText::pictureFileThatIsNotAPicture()
{
    Host h;
    h.setText(QStringLiteral("正文"));
    h.write(QStringLiteral("fake.png"), "this is not a picture");
    h.write(QStringLiteral("fake.gif"), "GIF89a but nothing after it");
    const struct
    {
        // Pointer to the command to run, so the same checks apply to each case.
        void (RichTextCommands::*command)();
        const char* file;
    } cases[] = {
        {&RichTextCommands::insertAsGif, "fake.png"},
        {&RichTextCommands::insertAsGif, "fake.gif"},
        {&RichTextCommands::insertAsBitmap, "fake.png"},
        {&RichTextCommands::insertAsGif, "missing.jpg"},
    };
    // Content that is not a picture, a GIF cut short after its signature, and a missing file: each
    // gives one warning, leaves the text and save state as they were, and leaves no temporary GIF.
    for (const auto& c : cases) {
        ScriptedDialogs dialogs;
        dialogs.setNextFileName(h.file(QLatin1String(c.file)));
        (h.cmd->*c.command)();
        QCOMPARE(dialogs.messages().size(), size_t(1));
        QCOMPARE(dialogs.messages().front().caption, QStringLiteral("警告"));
        QCOMPARE(h.editor->toPlainText(), QStringLiteral("正文"));
        QVERIFY(!h.saveButton->isEnabled());
        QVERIFY(!QFile::exists(RichTextCommands::tempGifFile()));
    }
}

void TestRichText::bitmapPicture()
{
    Host h;
    h.write(QStringLiteral("p.png"), png(25, 15, Qt::darkCyan));
    h.write(QStringLiteral("p.bmp"), [] {
        QByteArray b;
        QBuffer buf(&b);
        buf.open(QIODevice::WriteOnly);
        picture(7, 9, Qt::yellow).save(&buf, "BMP");
        return b;
    }());
    ScriptedDialogs dialogs;
    dialogs.setNextFileName(h.file(QStringLiteral("p.png")));
    // Answers are used in order: the PNG for the first call, the BMP for the second.
    dialogs.setNextFileName(h.file(QStringLiteral("p.bmp")));
    h.cmd->insertAsBitmap();
    h.cmd->insertAsBitmap();
    QCOMPARE(h.objectCount(), 2);
    const QImage first = h.resource(h.object(0)).value<QImage>();
    QCOMPARE(first.size(), QSize(25, 15));
    // A flat colour from a lossless source must come back exactly.
    QCOMPARE(first.pixelColor(3, 3), QColor(Qt::darkCyan));
    QCOMPARE(h.resource(h.object(1)).value<QImage>().size(), QSize(7, 9));
}

void TestRichText::animatedGifKeepsMoving()
{
    Host h;
    QVERIFY(writeAnimatedGif(h.file(QStringLiteral("anim.gif")), {Qt::red, Qt::blue}, 5));
    const QByteArray original = h.read(QStringLiteral("anim.gif"));
    ScriptedDialogs dialogs;
    dialogs.setNextFileName(h.file(QStringLiteral("anim.gif")));
    h.cmd->insertAsGif();
    QCOMPARE(h.objectCount(), 1);
    const QTextImageFormat f = h.object();
    QVERIFY(h.editor->animator()->isAnimated(f.name()));
    // Pixel (8, 8) lies inside the 16 x 16 frame; the resource may be a QImage or encoded bytes.
    auto colour = [&](const QTextImageFormat& object) {
        const QVariant r = h.resource(object);
        const QImage img =
            r.typeId() == QMetaType::QImage ? r.value<QImage>() : QImage::fromData(r.toByteArray());
        return img.pixelColor(8, 8);
    };
    // The frames follow each other in the document, and on the screen.
    QTRY_COMPARE(colour(f), QColor(Qt::blue));
    QTRY_COMPARE(colour(f), QColor(Qt::red));
    QTRY_COMPARE(colour(f), QColor(Qt::blue));
    // Writing the note hands the writer the GIF's own bytes.
    const QByteArray stored = h.cmd->contentRtf();
    QCOMPARE(h.resource(f).toByteArray(), original);
    h.editor->clearContent();
    // Clearing the content stops every animation.
    QCOMPARE(h.editor->animator()->count(), 0);
    // A stored note with such a picture animates when it is shown again.
    h.editor->loadContent(stored);
    QCOMPARE(h.objectCount(), 1);
    const QTextImageFormat reopened = h.object();
    QCOMPARE(reopened.width(), f.width());
    QVERIFY(h.editor->animator()->isAnimated(reopened.name()));
    QCOMPARE(h.editor->animator()->originalBytes(reopened.name()), original);
    // The reloaded picture keeps the same width and moves again.
    QTRY_COMPARE(colour(reopened), QColor(Qt::blue));
    QTRY_COMPARE(colour(reopened), QColor(Qt::red));
}

void TestRichText::insertObjectPictureOrFile()
{
    Host h;
    // A PNG under a non-picture extension; the content decides that it is a picture.
    h.write(QStringLiteral("photo.dat"), png(12, 6, Qt::magenta)); // a picture whatever its name
    h.write(QStringLiteral("报告 1.txt"), "plain text");
    ScriptedDialogs dialogs;
    dialogs.setNextFileName(h.file(QStringLiteral("photo.dat")));
    dialogs.setNextFileName(h.file(QStringLiteral("报告 1.txt")));
    h.cmd->insertObject();
    h.cmd->insertObject();
    QVERIFY2(dialogs.messages().empty(), qPrintable(dialogs.messageTexts().join(QLatin1Char('\n'))));
    // Two objects were inserted without any message.
    QCOMPARE(dialogs.asked(), QStringList(2, QStringLiteral("插入对象")));
    QCOMPARE(h.objectCount(), 2);
    // The text typed after it is no part of it.
    QTest::keyClicks(h.editor, "z");
    QTextCursor end(h.editor->document());
    end.movePosition(QTextCursor::End);
    QVERIFY(h.editor->toPlainText().endsWith(QLatin1Char('z')));
    // The character typed after the file object carries no link format.
    QVERIFY(!end.charFormat().isAnchor());
    QCOMPARE(h.resource(h.object(0)).toByteArray(), h.read(QStringLiteral("photo.dat")));
    const QTextImageFormat icon = h.object(1);
    // The file object records where it came from and embeds the file's bytes, so no link to the
    // file is needed.
    QCOMPARE(icon.property(RichTextObject::FilePathProperty).toString(),
             h.file(QStringLiteral("报告 1.txt")));
    QVERIFY(!icon.isAnchor()); // embedded, not a link to the file
    QVERIFY(h.editor->toPlainText().contains(QStringLiteral("报告 1.txt")));

    // The note holds the file itself, and keeps it through a save and reload
    // after the file is gone.
    QCOMPARE(icon.property(RichTextObject::FileDataProperty).toByteArray(), QByteArray("plain text"));
    // The file is deleted before the round trip through RTF; the embedded copy keeps the object
    // and its name.
    QVERIFY(QFile::remove(h.file(QStringLiteral("报告 1.txt"))));
    h.editor->loadContent(h.cmd->contentRtf());
    QCOMPARE(h.objectCount(), 2);
    QCOMPARE(h.object(1).stringProperty(RichTextObject::FileNameProperty), QStringLiteral("报告 1.txt"));

    QStringList opened;
    QByteArray openedBytes;
    // Replaces the real opener with a recorder. It captures locals by reference, so it is cleared
    // at the end of this block while they still exist.
    ObjectOpener::setOpener([&](const QString& p) {
        opened << p;
        QFile f(p);
        if (f.open(QIODevice::ReadOnly))
            openedBytes = f.readAll();
        return true;
    });
    // A double-click on the name, or on the icon, opens a temporary copy.
    const QString text = h.editor->toPlainText();
    QTextCursor c(h.editor->document());
    // The + 1 places the point inside the file name shown after the icon.
    c.setPosition(text.indexOf(QStringLiteral("报告")) + 1);
    const QPoint onName = h.editor->cursorRect(c).center();
    QTest::mouseDClick(h.editor->viewport(), Qt::LeftButton, {}, onName);
    QCOMPARE(opened.size(), 1);
    QCOMPARE(QFileInfo(opened[0]).fileName(), QStringLiteral("报告 1.txt"));
    // The opened path is a temporary copy outside the home folder, holding the embedded bytes.
    QVERIFY(!opened[0].startsWith(h.home.folder()));
    QCOMPARE(openedBytes, QByteArray("plain text"));
    // The search starts at 1 so that it skips the picture object at 0 and finds the file's icon.
    c.setPosition(text.indexOf(QChar::ObjectReplacementCharacter, 1));
    QTextCursor afterIcon = c;
    afterIcon.setPosition(c.position() + 1);
    // Horizontally halfway between the cursor positions before and after the icon, so the click
    // lands on it.
    const QPoint onIcon((h.editor->cursorRect(c).left() + h.editor->cursorRect(afterIcon).left()) / 2,
                        h.editor->cursorRect(afterIcon).center().y());
    QTest::mouseDClick(h.editor->viewport(), Qt::LeftButton, {}, onIcon);
    QCOMPARE(opened.size(), 2);
    // Each double-click writes a fresh copy.
    QVERIFY(opened[1] != opened[0]); // a copy of its own
    // Elsewhere a double-click only selects.
    QTest::mouseDClick(h.editor->viewport(), Qt::LeftButton, {}, QPoint(500, 300));
    QCOMPARE(opened.size(), 2);
    ObjectOpener::setOpener({});
    // A file that is not there.
    dialogs.setNextFileName(h.file(QStringLiteral("gone.txt")));
    // A missing file adds no object and gives a "not there" message.
    h.cmd->insertObject();
    QCOMPARE(h.objectCount(), 2);
    QVERIFY(dialogs.messageTexts().last().startsWith(QStringLiteral("文件不存在!")));
}

void TestRichText::objectProperties()
{
    Host h;
    insertBitmapObject(h.editor, picture(100, 50, Qt::gray));
    h.setText(h.editor->toPlainText()); // keeps nothing: put the picture back
    insertBitmapObject(h.editor, picture(100, 50, Qt::gray));
    QVERIFY(h.selectObject());
    int runs = 0;
    // Answers every modal dialog in place of exec: other dialog types are rejected, and run counts
    // which property dialog this is.
    ModalRunner::Scoped runner([&](QDialog& d) {
        ++runs;
        auto* p = qobject_cast<ObjectPropertiesDialog*>(&d);
        if (!p)
            return int(QDialog::Rejected);
        if (runs == 1) {
            p->widthBox->setValue(50); // the height follows
            return int(QDialog::Accepted);
        }
        // Changes the width and then rejects, so the second call must leave the size unchanged.
        p->widthBox->setValue(10);
        return int(QDialog::Rejected);
    });
    h.cmd->editObjectProperties();
    QTextImageFormat f = h.object();
    // The 100 x 50 picture at width 50 keeps its aspect, so its height becomes 25.
    QCOMPARE(QSizeF(f.width(), f.height()), QSizeF(50, 25));
    QVERIFY(h.saveButton->isEnabled());
    h.cmd->editObjectProperties(); // cancelled
    f = h.object();
    QCOMPARE(QSizeF(f.width(), f.height()), QSizeF(50, 25));
    h.editor->moveCursor(QTextCursor::End);
    h.cmd->editObjectProperties(); // no object selected: no dialog
    // Only two runs: the third call, with the cursor off the object, opened no dialog.
    QCOMPARE(runs, 2);
}

void TestRichText::saveObjectAsPicture()
{
    Host h;
    h.editor->setFocus();
    insertBitmapObject(h.editor, picture(100, 50, QColor(250, 10, 10)));
    QVERIFY(h.selectObject());
    // Text placed on the clipboard must still be there after the saves.
    auto* keep = new QMimeData;
    keep->setText(QStringLiteral("clipboard stays"));
    setClipboard(keep);
    ScriptedDialogs dialogs;
    // Four answers: one cancelled and three written, hence three success messages.
    dialogs.setNextFileName(QString()); // cancelled
    dialogs.setNextFileName(h.file(QStringLiteral("a.jpg")));
    dialogs.setNextFileName(h.file(QStringLiteral("b.JPEG")));
    dialogs.setNextFileName(h.file(QStringLiteral("c")));
    for (int i = 0; i < 4; ++i)
        h.cmd->saveObjectAsPicture();
    QCOMPARE(dialogs.messageTexts(), QStringList(3, QStringLiteral("保存成功!")));
    QCOMPARE(dialogs.messages().front().caption, QStringLiteral("提示"));
    const QByteArray jpg = h.read(QStringLiteral("a.jpg"));
    QVERIFY(jpg.startsWith("\xFF\xD8\xFF"));
    QCOMPARE(QImage::fromData(jpg).size(), QSize(100, 50));
    QVERIFY(h.read(QStringLiteral("b.JPEG")).startsWith("BM")); // only ".jpg" gives JPEG
    // A name with no extension gets ".bmp" added and is written as BMP.
    QVERIFY(h.read(QStringLiteral("c.bmp")).startsWith("BM"));
    // The BMP keeps the exact colour.
    QCOMPARE(QImage::fromData(h.read(QStringLiteral("c.bmp"))).pixelColor(50, 25), QColor(250, 10, 10));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("clipboard stays"));
}

void TestRichText::saveObjectFromAMetafileUsesItsExtent()
{
    Host h;
    // A Windows metafile: drawn by a placeholder, 5080 x 2540 hundredths of a mm.
    h.editor->loadContent(
        QByteArray("{\\rtf1\\ansi x{\\pict\\wmetafile8\\picw5080\\pich2540\\picwgoal2880\\pichgoal1440 "
                   "0100090000036e00000000000000}y\\par}"));
    QVERIFY(h.selectObject());
    const QTextImageFormat f = *selectedObject(h.editor);
    QVERIFY(isMetafileObject(f));
    // The extent is taken from \picw and \pich.
    QCOMPARE(objectExtent(h.editor->document(), f), QSize(5080, 2540));
    ScriptedDialogs dialogs;
    dialogs.setNextFileName(h.file(QStringLiteral("meta.bmp")));
    h.cmd->saveObjectAsPicture();
    QCOMPARE(dialogs.messageTexts(), QStringList{QStringLiteral("保存成功!")});
    const QImage saved = QImage::fromData(h.read(QStringLiteral("meta.bmp")));
    // 5080 hundredths of a millimetre is 50.8 mm, or 2 inches, so 192 pixels matches 96 per inch;
    // 2540 likewise gives 96.
    QCOMPARE(saved.size(), QSize(192, 96));
    // The scratch editor used for drawing is left empty and hidden.
    QVERIFY(h.cmd->scratchEditor->document()->isEmpty());
    QVERIFY(!h.cmd->scratchEditor->isVisible());
    QCOMPARE(extentToPixels(5080), 192);
    QCOMPARE(extentToPixels(2540), 96);
}

void TestRichText::saveObjectWithoutPicture()
{
    Host h;
    QTextImageFormat lost;
    // A format whose name has no resource in the document, so there is no picture to save.
    lost.setName(QStringLiteral("qvnote:nowhere"));
    lost.setWidth(10);
    lost.setHeight(10);
    h.editor->textCursor().insertImage(lost);
    QVERIFY(h.selectObject());
    ScriptedDialogs dialogs;
    dialogs.setNextFileName(h.file(QStringLiteral("x.bmp")));
    h.cmd->saveObjectAsPicture();
    QCOMPARE(dialogs.messageTexts(), QStringList{QStringLiteral("保存失败!")});
    QCOMPARE(dialogs.messages().front().caption, QStringLiteral("警告"));
    // The failure message is shown and no file is created.
    QVERIFY(!QFile::exists(h.file(QStringLiteral("x.bmp"))));
    // With no object at all nothing is written and nothing said.
    h.editor->clearContent();
    dialogs.clearMessages();
    dialogs.setNextFileName(h.file(QStringLiteral("y.bmp")));
    h.cmd->saveObjectAsPicture();
    QVERIFY(dialogs.messages().empty());
    QVERIFY(!QFile::exists(h.file(QStringLiteral("y.bmp"))));
}

QTEST_MAIN(TestRichText)
#include "test_rich_text.moc"
