/*
 * Widget-level QTest tests for NotebookWindow. Each test builds a Book and fills its store with
 * rows and compressed RTF. It then opens the window and drives it through clicks, keys, tab
 * changes and direct slot calls, checking editor text, category path, save button, dialog messages
 * and stored content. Message boxes and inputs are answered from ScriptedDialogs queues, modal
 * dialogs by ModalRunner callbacks, and dates by a fixed TimeSource. Stored content is read back
 * by decompressing it and loading it into a QTextDocument, so checks compare plain text rather
 * than raw RTF.
 */
#include "Dialogs.h"
#include "DocumentLoader.h"
#include "EditorRecovery.h"
#include "ModalRunner.h"
#include "NoteCompression.h"
#include "NoteParentChooser.h"
#include "NoteSearchModel.h"
#include "NoteStore.h"
#include "NoteTestHome.h"
#include "NoteTree.h"
#include "NotebookWindow.h"
#include "RichEdit.h"
#include "RichTextCommands.h"
#include "RtfWriter.h"
#include "ScriptedDialogs.h"
#include "TimeSource.h"

#include <QAction>
#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QtEndian>
#include <memory>

namespace {

// Produces RTF from plain text, so fixture notes are stored in RTF like the notes the window
// saves.
QByteArray rtfOf(const QString& text)
{
    QTextDocument doc;
    doc.setPlainText(text);
    return RtfWriter::write(&doc);
}

// A notebook in a fresh program home, and its window once opened.
struct Book
{
    // Members are built in declaration order: the home and its database exist before the store
    // binds to them. The window, declared last, is destroyed first.
    NoteTestHome h;
    NoteStore store{h.d.local};
    // Lives as long as the Book, so dialogs raised during a test are answered from its queues.
    ScriptedDialogs dialogs;
    std::unique_ptr<NotebookWindow> w;

    // Only non-empty text is stored; a node without text has no stored content, which the window
    // shows as an empty editor.
    void note(qint64 id, const QString& name, qint64 parentId, const QString& text = QString())
    {
        h.row(id, name, parentId);
        if (!text.isEmpty())
            store.setStoredContent(id, NoteCompression::compress(rtfOf(text)));
    }
    bool open()
    {
        // Each call builds a fresh window and destroys any earlier one, so reopening reads the
        // store and the recovery file again.
        w = std::make_unique<NotebookWindow>();
        w->show();
        // The window fills its tree from a timer after showing; open reports whether that timer
        // stopped within qWaitFor's default timeout.
        return QTest::qWaitFor([this] { return !w->loadTimer->isActive(); });
    }
    QStandardItemModel* model() const { return w->noteTree()->model(); }
    // Walks row numbers from the top level down, so {0, 0} is the first child of the first top
    // node; a row not yet loaded gives an invalid index.
    QModelIndex node(std::initializer_list<int> rows) const
    {
        QModelIndex at;
        for (const int r : rows)
            at = model()->index(r, 0, at);
        return at;
    }
    void click(const QModelIndex& node) const
    {
        // Changes the current index directly, without a mouse event, which is what the window
        // reacts to when it shows a note.
        w->tree->selectionModel()->setCurrentIndex(node, QItemSelectionModel::ClearAndSelect);
    }
    QString text() const { return w->editor->toPlainText(); }
    // Typed at the end of the note.
    void type(const QString& s) const
    {
        // Moves a copy of the editor's cursor to the end and hands it back, so the text lands
        // after existing content and counts as an edit.
        QTextCursor c = w->editor->textCursor();
        c.movePosition(QTextCursor::End);
        c.insertText(s);
        w->editor->setTextCursor(c);
    }
    QString stored(qint64 id)
    {
        // No stored bytes gives an empty string; otherwise the RTF is decoded so only plain text
        // is compared.
        const QByteArray bytes = store.storedContent(id);
        if (bytes.isEmpty())
            return QString();
        QTextDocument doc;
        DocumentLoader::load(decompressString(bytes), &doc);
        return doc.toPlainText();
    }
    QStringList captions(const QModelIndex& parent = QModelIndex()) const
    {
        QStringList out;
        for (int i = 0; i < model()->rowCount(parent); ++i)
            out << model()->index(i, 0, parent).data().toString();
        return out;
    }
};

// 1 工作 > 2 2024 > 3 一月;  4 生活
void standard(Book& b)
{
    // 工作, 2024 and 一月 get text; 生活 gets none, so showing it exercises the empty-content path.
    b.note(1, QStringLiteral("工作"), 0, QStringLiteral("工作的记事"));
    b.note(2, QStringLiteral("2024"), 1, QStringLiteral("年度计划"));
    b.note(3, QStringLiteral("一月"), 2, QStringLiteral("一月的事"));
    b.note(4, QStringLiteral("生活"), 0);
}

} // namespace

// Each private slot is one test; a slot with a _data twin runs once per row of that table.
class TestNoteWindow : public QObject
{
    Q_OBJECT

private slots:
    void opensOnTheWorkAreaWithTheFirstNodeShown();
    void clickShowsTextAndCategoryPath();
    void clickingANodeTwiceLoadsItsChildrenOnce();
    void aNoteThatDoesNotDecompress();
    void aNoteWithADamagedLengthShowsWhatDecodes();
    void withNoNoteShownTheEditorTakesNoTyping();
    void theKeyboardShowsNotesWithoutUnfoldingThem();
    void sessionEndKeepsUnsavedTextForTheNextStart();
    void savingNamesANewNote_data();
    void savingNamesANewNote();
    void savedContentIsCompressedRtf();
    void titleEndsWhereTheTextWraps();
    void leavingUnsavedTextAsks_data();
    void leavingUnsavedTextAsks();
    void closingWithUnsavedTextAsks();
    void newNodeAndTabChangeAskToo();
    void nodeMenuState();
    void deleteTakesTheWholeSubtree();
    void monthDaysInALeapFebruary();
    void renameWithQuotes();
    void searchTakesTheTextLiterally();
    void moveRefusesTheNodeAndItsDescendants();
    void moveFromTheSearchTab();
    void aNoteOf20MB();
};

void TestNoteWindow::opensOnTheWorkAreaWithTheFirstNodeShown()
{
    Book b;
    standard(b);
    QVERIFY(b.open());
    QCOMPARE(b.w->windowTitle(), QStringLiteral("记事本管理"));
    // The window fills the screen's available area exactly.
    QCOMPARE(b.w->frameGeometry(), b.w->screen()->availableGeometry());
    QCOMPARE(b.w->tabs->currentIndex(), 0);
    QCOMPARE(b.captions(), (QStringList{QStringLiteral("工作"), QStringLiteral("生活")}));
    // At opening the first top node is made current and shown, which also loads and expands its
    // children; a top node has an empty category path.
    QCOMPARE(b.w->tree->currentIndex(), b.node({0}));
    QCOMPARE(b.text(), QStringLiteral("工作的记事"));
    QCOMPARE(b.w->categoryEdit->text(), QString());
    QVERIFY(!b.w->saveButton->isEnabled());
    QCOMPARE(b.captions(b.node({0})), QStringList{QStringLiteral("2024")}); // loaded by the click
    QVERIFY(b.w->tree->isExpanded(b.node({0})));
    QVERIFY(b.dialogs.messages().empty());

    // An empty notebook opens with nothing shown.
    Book empty;
    QVERIFY(empty.open());
    QVERIFY(empty.w->noteTree()->isEmpty());
    // shownId 0 means no note is shown.
    QCOMPARE(empty.w->shownId(), 0);
}

void TestNoteWindow::clickShowsTextAndCategoryPath()
{
    Book b;
    standard(b);
    QVERIFY(b.open());
    b.click(b.node({0, 0}));
    QCOMPARE(b.text(), QStringLiteral("年度计划"));
    // The category path lists only the ancestors, joined with backslashes, not the node itself.
    QCOMPARE(b.w->categoryEdit->text(), QStringLiteral("工作"));
    b.click(b.node({0, 0, 0}));
    QCOMPARE(b.text(), QStringLiteral("一月的事"));
    QCOMPARE(b.w->categoryEdit->text(), QStringLiteral("工作\\2024"));
    b.click(b.node({1}));
    QCOMPARE(b.text(), QString()); // no content
    QCOMPARE(b.w->categoryEdit->text(), QString());
    QVERIFY(!b.w->saveButton->isEnabled());
}

void TestNoteWindow::clickingANodeTwiceLoadsItsChildrenOnce()
{
    Book b;
    standard(b);
    // A second month under 2024, so the loaded captions show both children.
    b.note(5, QStringLiteral("二月"), 2);
    QVERIFY(b.open());
    const QModelIndex year = b.node({0, 0});
    // A real mouse click needs the row visible and laid out, so the tree is expanded, scrolled and
    // given a processEvents before hit-testing.
    b.w->tree->expand(b.node({0}));
    b.w->tree->scrollTo(year);
    QApplication::processEvents();
    const QPoint at = b.w->tree->visualRect(year).center();
    QCOMPARE(b.w->tree->indexAt(at), year);
    QTest::mouseClick(b.w->tree->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(b.w->shownId(), 2);
    b.type(QStringLiteral("改动"));
    QTest::mouseClick(b.w->tree->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(b.captions(year), (QStringList{QStringLiteral("一月"), QStringLiteral("二月")}));
    // The second click on the shown note keeps what was typed.
    QVERIFY(b.text().contains(QStringLiteral("改动")));
    QVERIFY(b.dialogs.messages().empty());
}

void TestNoteWindow::aNoteThatDoesNotDecompress()
{
    Book b;
    standard(b);
    // Four length bytes followed by text that is not a zlib stream; the explicit size 21 keeps the
    // embedded zero bytes.
    const QByteArray broken("\x10\x00\x00\x00not a zlib stream", 21);
    b.store.setStoredContent(2, broken);
    QVERIFY(b.open());
    b.click(b.node({0, 0}));
    QCOMPARE(b.dialogs.messages().size(), size_t(1));
    QVERIFY(b.dialogs.messageTexts().first().startsWith(QStringLiteral("记事内容不能读取!")));
    QCOMPARE(b.dialogs.messages().front().caption, QStringLiteral("警告"));
    QCOMPARE(b.text(), QString());
    QCOMPARE(b.w->categoryEdit->text(), QStringLiteral("工作")); // the rest of the click still happens
    QVERIFY(!b.w->saveButton->isEnabled());
    // The tree stays usable and nothing writes over the stored bytes.
    b.click(b.node({0, 0, 0}));
    QCOMPARE(b.text(), QStringLiteral("一月的事"));
    // Showing the broken note again and closing must not save, or the empty editor would replace
    // the stored bytes.
    b.click(b.node({0, 0}));
    b.w->close();
    QCOMPARE(b.store.storedContent(2), broken);
    // Until the user saves new text there.
    QVERIFY(b.open());
    b.click(b.node({0, 0}));
    // A real edit enables saving, and the new RTF replaces the broken bytes.
    b.type(QStringLiteral("重写"));
    b.w->save();
    QCOMPARE(b.stored(2), QStringLiteral("重写"));
}

void TestNoteWindow::aNoteWithADamagedLengthShowsWhatDecodes()
{
    Book b;
    standard(b);
    // The length field says 5 bytes; the stream holds the whole note.
    QByteArray damaged = NoteCompression::compress(rtfOf(QStringLiteral("长长的记事")));
    qToLittleEndian<qint32>(5, damaged.data());
    b.store.setStoredContent(2, damaged);
    QVERIFY(b.open());
    b.click(b.node({0, 0}));
    QCOMPARE(b.text(), QStringLiteral("长长的记事"));
    QCOMPARE(b.dialogs.messages().size(), size_t(1));
    QCOMPARE(b.dialogs.messages().front().caption, QStringLiteral("警告"));
    QVERIFY(b.dialogs.messageTexts().first().startsWith(QStringLiteral("记事内容已损坏")));
    // A note that only decodes with a warning opens read-only, so no stray keystroke starts
    // overwriting it.
    QVERIFY(b.w->editor->isReadOnly());
    QVERIFY(!b.w->saveButton->isEnabled());
    // Typing asks first; Cancel keeps the note read-only and unchanged.
    b.w->editor->setFocus();
    b.dialogs.clearMessages();
    b.dialogs.setNextAnswer(Dialogs::Cancel);
    QTest::keyClicks(b.w->editor, QStringLiteral("x"));
    // One keystroke raises one question, and Cancel drops the key.
    QCOMPARE(b.dialogs.messages().size(), size_t(1));
    QCOMPARE(b.text(), QStringLiteral("长长的记事"));
    // Leaving and closing write nothing over the stored bytes.
    b.click(b.node({0}));
    b.w->close();
    QCOMPARE(b.store.storedContent(2), damaged);
    // OK makes it editable; saving then writes the note anew.
    QVERIFY(b.open());
    b.click(b.node({0, 0}));
    b.dialogs.setNextAnswer(Dialogs::Ok);
    b.w->editor->setFocus();
    b.w->editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(b.w->editor, QStringLiteral("!"));
    // With OK the same keystroke is applied too, so the text gains the '!' and the editor becomes
    // writable.
    QVERIFY(!b.w->editor->isReadOnly());
    QCOMPARE(b.text(), QStringLiteral("长长的记事!"));
    b.w->save();
    QCOMPARE(b.stored(2), QStringLiteral("长长的记事!"));
}

void TestNoteWindow::withNoNoteShownTheEditorTakesNoTyping()
{
    Book b;
    QVERIFY(b.open()); // first use: no node at all
    // With no note shown the editor is read-only with a placeholder, so typing cannot go nowhere.
    QVERIFY(b.w->editor->isReadOnly());
    QVERIFY(!b.w->editor->placeholderText().isEmpty());
    b.w->editor->setFocus();
    QTest::keyClicks(b.w->editor, QStringLiteral("lost"));
    QCOMPARE(b.text(), QString());
    QVERIFY(!b.w->saveButton->isEnabled());
    // The context menu disables inserting objects and loading documents for the same reason.
    b.w->commands()->updateContextMenu();
    QVERIFY(!b.w->commands()->insertObjectAction()->isEnabled());
    QVERIFY(!b.w->commands()->loadDocumentAction()->isEnabled());

    // A node exists: typing goes into it.
    b.w->newTopNode();
    QVERIFY(!b.w->editor->isReadOnly());
    QVERIFY(b.w->editor->placeholderText().isEmpty());
    QTest::keyClicks(b.w->editor, QStringLiteral("kept"));
    QCOMPARE(b.text(), QStringLiteral("kept"));
    b.w->save();

    // A search that finds nothing shows no note.
    b.w->tabs->setCurrentIndex(1);
    b.w->searchEdit->setText(QStringLiteral("没有这个"));
    b.w->search();
    QCOMPARE(b.w->shownId(), 0);
    QVERIFY(b.w->editor->isReadOnly());
    // Back on the list, the last node deleted: read-only again.
    b.w->tabs->setCurrentIndex(0);
    QVERIFY(!b.w->editor->isReadOnly());
    b.dialogs.setNextAnswer(Dialogs::Ok);
    b.w->deleteNode();
    QVERIFY(b.w->noteTree()->isEmpty());
    QVERIFY(b.w->editor->isReadOnly());
}

void TestNoteWindow::theKeyboardShowsNotesWithoutUnfoldingThem()
{
    Book b;
    standard(b);
    QVERIFY(b.open());
    QVERIFY(b.w->tree->isExpanded(b.node({0}))); // the first node, shown at opening
    b.w->tree->setFocus();
    // Key_Down moves to 2024 and shows it.
    QTest::keyClick(b.w->tree, Qt::Key_Down);
    const QModelIndex year = b.node({0, 0});
    QCOMPARE(b.w->tree->currentIndex(), year);
    QCOMPARE(b.text(), QStringLiteral("年度计划"));
    QCOMPARE(b.captions(year), QStringList{QStringLiteral("一月")}); // loaded, so it shows it has some
    // Its children are loaded but it stays collapsed, so the next Key_Down skips to 生活.
    QVERIFY(!b.w->tree->isExpanded(year));
    QTest::keyClick(b.w->tree, Qt::Key_Down);
    QCOMPARE(b.w->tree->currentIndex(), b.node({1})); // past 2024's children, not into them
    QCOMPARE(b.w->shownId(), 4);
    // A click unfolds, as for a node met first by the mouse.
    QTest::keyClick(b.w->tree, Qt::Key_Up);
    const QPoint at = b.w->tree->visualRect(year).center();
    QTest::mouseClick(b.w->tree->viewport(), Qt::LeftButton, {}, at);
    QVERIFY(b.w->tree->isExpanded(year));
}

void TestNoteWindow::sessionEndKeepsUnsavedTextForTheNextStart()
{
    Book b;
    standard(b);
    QVERIFY(b.open());
    b.w->keepUnsavedText(); // nothing unsaved: nothing kept
    QVERIFY(!QFile::exists(EditorRecovery::notes().file()));
    b.click(b.node({0, 0}));
    b.type(QStringLiteral("未存"));
    // The session ends: no question holds it up, the text goes to the program home.
    b.w->keepUnsavedText();
    QVERIFY(b.dialogs.messages().empty());
    QVERIFY(QFile::exists(EditorRecovery::notes().file()));
    // keepUnsavedText writes only the recovery file; the note in the store is untouched.
    QCOMPARE(b.stored(2), QStringLiteral("年度计划"));
    b.w.reset();

    // The next start offers it back; Yes stores it in its note.
    b.dialogs.setNextAnswer(Dialogs::Yes);
    QVERIFY(b.open());
    // The offer names the note by its caption; Yes stores the kept document, which already held
    // the original text plus the typed part, and removes the recovery file.
    QCOMPARE(b.dialogs.messageTexts(),
             QStringList{QStringLiteral("上次会话结束时, 记事“2024”有未存盘的内容。\r是否恢复并存盘?")});
    QCOMPARE(b.stored(2), QStringLiteral("年度计划未存"));
    QVERIFY(!QFile::exists(EditorRecovery::notes().file()));
    b.w.reset();

    // Its note deleted meanwhile: a new top-level node takes the text.
    QVERIFY(EditorRecovery::notes().save({QStringLiteral("99"), rtfOf(QStringLiteral("孤儿"))}));
    b.dialogs.clearMessages();
    b.dialogs.setNextAnswer(Dialogs::Yes);
    QVERIFY(b.open());
    QVERIFY(b.captions().contains(QStringLiteral("孤儿")));
    b.w.reset();
    // No drops the copy.
    QVERIFY(EditorRecovery::notes().save({QStringLiteral("2"), rtfOf(QStringLiteral("不要"))}));
    b.dialogs.setNextAnswer(Dialogs::No);
    QVERIFY(b.open());
    // The stored note keeps the text recovered earlier.
    QCOMPARE(b.stored(2), QStringLiteral("年度计划未存"));
    QVERIFY(!QFile::exists(EditorRecovery::notes().file()));
}

void TestNoteWindow::savingNamesANewNote_data()
{
    // Each row gives the typed text, an optional name set by hand first, and the expected name.
    // The expected name is the first non-blank line trimmed, or the hand-set name. An empty note
    // expects 新标题, and a note of only blank lines an empty name.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("renamed");
    QTest::addColumn<QString>("name");
    QTest::newRow("first line trimmed")
        << QStringLiteral("  购物清单  \n牛奶\n面包") << QString() << QStringLiteral("购物清单");
    QTest::newRow("blank lines first")
        << QStringLiteral("\n   \n 待办 \n") << QString() << QStringLiteral("待办");
    QTest::newRow("empty note") << QString() << QString() << QStringLiteral("新标题");
    QTest::newRow("only blank lines") << QStringLiteral("  \n \n") << QString() << QString();
    QTest::newRow("named by hand") << QStringLiteral("购物清单") << QStringLiteral("手写的名字")
                                   << QStringLiteral("手写的名字");
}

void TestNoteWindow::savingNamesANewNote()
{
    QFETCH(QString, typed);
    QFETCH(QString, renamed);
    QFETCH(QString, name);
    Book b;
    standard(b);
    QVERIFY(b.open());
    b.w->newTopNode();
    const QModelIndex fresh = b.node({2});
    QCOMPARE(fresh.data().toString(), QStringLiteral("新节点"));
    QCOMPARE(b.w->tree->currentIndex(), fresh);
    QCOMPARE(b.text(), QString());
    QCOMPARE(b.w->categoryEdit->text(), QString());
    QVERIFY(!b.w->saveButton->isEnabled());
    const qint64 id = b.w->shownId();
    // standard uses ids 1 to 4, so the new node gets 5.
    QCOMPARE(id, 5);
    // A hand-set name must survive the save instead of being derived from the text.
    if (!renamed.isEmpty()) {
        b.dialogs.setNextInput(renamed);
        b.w->renameNode();
    }
    b.type(typed);
    b.w->save();
    QVERIFY(!b.w->saveButton->isEnabled());
    QCOMPARE(b.store.nodeRow(id)->name, name);
    QCOMPARE(fresh.data().toString(), name);
    QCOMPARE(b.stored(id).trimmed(), typed.trimmed());
}

void TestNoteWindow::savedContentIsCompressedRtf()
{
    Book b;
    standard(b);
    QVERIFY(b.open());
    b.type(QStringLiteral(" 加一句"));
    b.w->save();
    const QByteArray stored = b.store.storedContent(1);
    const QByteArray rtf = decompressString(stored);
    // Stored layout: a little-endian 32-bit size of the uncompressed RTF, then the zlib stream.
    QCOMPARE(qFromLittleEndian<qint32>(stored.constData()), qint32(rtf.size()));
    QCOMPARE(quint8(stored[4]), quint8(0x78)); // zlib header, fastest level
    QCOMPARE(quint8(stored[5]), quint8(0x01));
    QVERIFY(rtf.startsWith("{\\rtf"));
    QCOMPARE(b.stored(1), QStringLiteral("工作的记事 加一句"));
    QCOMPARE(b.store.nodeRow(1)->name, QStringLiteral("工作")); // a named node keeps its name
}

void TestNoteWindow::titleEndsWhereTheTextWraps()
{
    Book b;
    QVERIFY(b.open());
    const QString words = QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda");
    // The leading blank line is skipped. With a wide editor and no fixed document width, the whole
    // line of words is the title.
    b.w->editor->setPlainText(QStringLiteral("\n") + words);
    b.w->editor->setFixedWidth(900);
    b.w->editor->document()->setTextWidth(-1);
    QCOMPARE(b.w->deriveTitle(), words);
    // Narrow: the first line ends where the editor wraps it.
    b.w->editor->setFixedWidth(120);
    // At 120 pixels the first visual line holds only some words, so the title is a proper
    // non-empty prefix. processEvents lets the editor lay the text out again first.
    QApplication::processEvents();
    const QString narrow = b.w->deriveTitle();
    QVERIFY2(!narrow.isEmpty() && narrow.size() < words.size() && words.startsWith(narrow),
             qPrintable(narrow));
}

void TestNoteWindow::leavingUnsavedTextAsks_data()
{
    // Answers to the save question: Yes saves and moves on, No discards and moves on, Cancel stays
    // on the note.
    QTest::addColumn<int>("answer");
    QTest::newRow("save") << int(Dialogs::Yes);
    QTest::newRow("discard") << int(Dialogs::No);
    QTest::newRow("stay") << int(Dialogs::Cancel);
}

void TestNoteWindow::leavingUnsavedTextAsks()
{
    QFETCH(int, answer);
    Book b;
    standard(b);
    QVERIFY(b.open());
    b.type(QStringLiteral("未存的"));
    QVERIFY(b.w->saveButton->isEnabled());
    b.dialogs.setNextAnswer(answer);
    // Changing the current node with unsaved text asks before the other note is shown.
    b.click(b.node({1}));
    QCOMPARE(b.dialogs.messageTexts(), QStringList{QStringLiteral("是否保存修改?")});
    QCOMPARE(b.dialogs.messages().front().caption, QStringLiteral("提示"));
    // Cancel puts the selection back on 工作, with the typed text still in the editor and nothing
    // stored.
    if (answer == Dialogs::Cancel) {
        QCOMPARE(b.w->tree->currentIndex(), b.node({0}));
        QCOMPARE(b.text(), QStringLiteral("工作的记事未存的"));
        QVERIFY(b.w->saveButton->isEnabled());
        QCOMPARE(b.stored(1), QStringLiteral("工作的记事"));
        return;
    }
    QCOMPARE(b.w->shownId(), 4);
    QVERIFY(!b.w->saveButton->isEnabled());
    QCOMPARE(b.stored(1),
             answer == Dialogs::Yes ? QStringLiteral("工作的记事未存的") : QStringLiteral("工作的记事"));
}

void TestNoteWindow::closingWithUnsavedTextAsks()
{
    Book b;
    standard(b);
    QVERIFY(b.open());
    b.type(QStringLiteral("关前"));
    b.dialogs.setNextAnswer(Dialogs::Cancel);
    // Cancel rejects the close, so the window stays visible.
    b.w->close();
    QVERIFY(b.w->isVisible());
    b.dialogs.setNextAnswer(Dialogs::Yes);
    // Yes saves and then closes.
    b.w->close();
    QVERIFY(!b.w->isVisible());
    QCOMPARE(b.stored(1), QStringLiteral("工作的记事关前"));
    QCOMPARE(b.dialogs.messages().size(), size_t(2));
    // Nothing changed: nothing asked.
    QVERIFY(b.open());
    b.w->close();
    QCOMPARE(b.dialogs.messages().size(), size_t(2));
}

void TestNoteWindow::newNodeAndTabChangeAskToo()
{
    Book b;
    standard(b);
    QVERIFY(b.open());
    b.type(QStringLiteral("x"));
    b.dialogs.setNextAnswer(Dialogs::Cancel);
    b.w->newTopNode();
    // Cancel also stops the new top node: the top level still has two rows.
    QCOMPARE(b.captions().size(), 2);
    b.dialogs.setNextAnswer(Dialogs::Cancel);
    b.w->tabs->setCurrentIndex(1);
    // Cancel on a tab change puts the tab index back to 0.
    QCOMPARE(b.w->tabs->currentIndex(), 0);
    QCOMPARE(b.text(), QStringLiteral("工作的记事x"));
    b.dialogs.setNextAnswer(Dialogs::No);
    // No discards the edit and switches; with no search run yet, the search tab shows no note.
    b.w->tabs->setCurrentIndex(1);
    QCOMPARE(b.text(), QString()); // no search row
    QCOMPARE(b.dialogs.messages().size(), size_t(3));
    b.w->tabs->setCurrentIndex(0); // back to the tree's note
    // The tree's note is read from the store again, so the discarded x is gone.
    QCOMPARE(b.text(), QStringLiteral("工作的记事"));
}

void TestNoteWindow::nodeMenuState()
{
    Book b;
    standard(b);
    QVERIFY(b.open());
    // Encodes the enabled state of the five actions as 0s and 1s in the order new top, new child,
    // rename, delete, month days.
    auto state = [&] {
        b.w->updateNodeMenu();
        QString s;
        for (QAction* a : {b.w->newTopNodeAction, b.w->newChildNodeAction, b.w->renameNodeAction,
                           b.w->deleteNodeAction, b.w->newMonthNodesAction})
            s += a->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    };
    QCOMPARE(state(), QStringLiteral("11101")); // 工作 shows its children: no delete
    b.click(b.node({1}));
    QCOMPARE(state(), QStringLiteral("11111"));
    // Without a node (an empty notebook) only a new top node is offered.
    Book empty;
    QVERIFY(empty.open());
    empty.w->updateNodeMenu();
    QVERIFY(empty.w->newTopNodeAction->isEnabled());
    for (QAction* a : {empty.w->newChildNodeAction, empty.w->renameNodeAction, empty.w->deleteNodeAction,
                       empty.w->newMonthNodesAction})
        QVERIFY(!a->isEnabled());
    QStringList captions;
    for (QAction* a : b.w->nodeMenu->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    // The menu holds the five actions in that order, with a separator before the month-days
    // action.
    QCOMPARE(captions.join(QLatin1Char('|')),
             QStringLiteral("建根节点|建子节点|节点重命名|删除节点|-|在本节点下新建本月全部节点"));
}

void TestNoteWindow::deleteTakesTheWholeSubtree()
{
    Book b;
    standard(b);
    // 空 is an empty child of 生活; 移来的, with its child 它的孩子, starts at the top level.
    b.note(5, QStringLiteral("空"), 4);
    b.note(6, QStringLiteral("移来的"), 0, QStringLiteral("移来的记事"));
    b.note(7, QStringLiteral("它的孩子"), 6);
    QVERIFY(b.open());
    // 生活's children are shown: it cannot go.
    b.click(b.node({1}));
    b.w->deleteNode();
    QCOMPARE(b.dialogs.messageTexts(), QStringList{QStringLiteral("本节点下有子节点,不能删除!")});
    // 空 has none in the tree; 移来的 (with its child) is moved under it
    // after its children were loaded, so the tree does not show it there.
    b.click(b.node({1, 0}));
    QVERIFY(b.store.nodeRow(5));
    b.store.moveNode(6, 5);
    b.dialogs.clearMessages();
    b.dialogs.setNextAnswer(Dialogs::Ok);
    // Deletion goes through the store, so the moved node and its child go too, though the tree
    // never showed them.
    b.w->deleteNode();
    QCOMPARE(b.dialogs.messageTexts(), QStringList{QStringLiteral("确实删除此节点?\r\n空")});
    QVERIFY(!b.store.nodeRow(5));
    QVERIFY(!b.store.nodeRow(6));
    QVERIFY(!b.store.nodeRow(7)); // no row is left under a parent that is gone
    // The node selected afterwards is shown.
    QCOMPARE(b.w->tree->currentIndex(), b.node({1}));
    QCOMPARE(b.w->shownId(), 4);
}

void TestNoteWindow::monthDaysInALeapFebruary()
{
    Book b;
    standard(b);
    QVERIFY(b.open());
    // The last minute of 29 February 2024: the month still counts 29 days.
    TimeSource::Fixed clock(QDateTime(QDate(2024, 2, 29), QTime(23, 59)));
    b.click(b.node({1}));
    b.dialogs.setNextAnswer(Dialogs::Ok);
    b.w->newMonthNodes();
    QCOMPARE(b.dialogs.messageTexts(), QStringList{QStringLiteral("确实要建立本月所有节点吗?")});
    const QStringList days = b.captions(b.node({1}));
    QCOMPARE(days.size(), 29);
    QCOMPARE(days.first(), QStringLiteral("2024-02-01"));
    QCOMPARE(days.last(), QStringLiteral("2024-02-29"));
    // The parent is expanded to show the new days and stays selected.
    QVERIFY(b.w->tree->isExpanded(b.node({1})));
    QCOMPARE(b.store.children(4).size(), size_t(29));
    QCOMPARE(b.w->shownId(), 4); // the selection stays
}

void TestNoteWindow::renameWithQuotes()
{
    Book b;
    standard(b);
    QVERIFY(b.open());
    // Leading and trailing spaces are trimmed; the quote characters are stored and shown as typed.
    b.dialogs.setNextInput(QStringLiteral(" 它's \"名\" "));
    b.w->renameNode();
    QCOMPARE(b.node({0}).data().toString(), QStringLiteral("它's \"名\""));
    QCOMPARE(b.store.nodeRow(1)->name, QStringLiteral("它's \"名\""));
    // The new name also shows in a child's category path.
    b.click(b.node({0, 0}));
    QCOMPARE(b.w->categoryEdit->text(), QStringLiteral("它's \"名\""));
}

void TestNoteWindow::searchTakesTheTextLiterally()
{
    Book b;
    standard(b);
    // Only 完成100% contains a literal %, so a single hit means the typed text is not treated as a
    // pattern.
    b.note(5, QStringLiteral("完成100%"), 3, QStringLiteral("百分之百"));
    b.note(6, QStringLiteral("完成1000"), 0);
    b.note(7, QStringLiteral("新节点"), 4);
    QVERIFY(b.open());
    b.w->tabs->setCurrentIndex(1);
    b.w->searchEdit->setText(QStringLiteral("  %  "));
    b.w->search();
    // Search trims the box's text and writes the trimmed text back.
    QCOMPARE(b.w->searchEdit->text(), QStringLiteral("%"));
    QCOMPARE(b.w->searchModel()->rowCount(), 1);
    QCOMPARE(b.w->searchModel()->noteAt(0).name, QStringLiteral("完成100%"));
    // The grid's first column header is the title.
    QCOMPARE(b.w->searchGrid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("标题"));
    // Its first row is shown with its category path.
    QCOMPARE(b.text(), QStringLiteral("百分之百"));
    QCOMPARE(b.w->categoryEdit->text(), QStringLiteral("工作\\2024\\一月"));
    // An empty search changes nothing.
    b.w->searchEdit->setText(QStringLiteral("   "));
    b.w->search();
    QCOMPARE(b.w->searchModel()->rowCount(), 1);
    // The grid neither adds nor removes rows.
    QVERIFY(!b.w->searchModel()->removeRows(0, 1));
    QVERIFY(!b.w->searchModel()->insertRows(0, 1));

    // Saving a search row names a new node from its text; the tree stays.
    b.w->searchEdit->setText(QStringLiteral("新节点"));
    b.w->search();
    QCOMPARE(b.w->shownId(), 7);
    QCOMPARE(b.w->categoryEdit->text(), QStringLiteral("生活"));
    b.type(QStringLiteral("周末安排\n买菜"));
    b.w->save();
    QCOMPARE(b.store.nodeRow(7)->name, QStringLiteral("周末安排"));
    QCOMPARE(b.w->searchModel()->noteAt(0).name, QStringLiteral("周末安排"));
    QCOMPARE(b.stored(7), QStringLiteral("周末安排\n买菜"));
}

void TestNoteWindow::moveRefusesTheNodeAndItsDescendants()
{
    Book b;
    standard(b);
    QVERIFY(b.open());
    b.click(b.node({0, 0})); // 2024
    int step = 0;
    // The callback answers each modal dialog in place of a user; step counts how often the parent
    // chooser opened.
    ModalRunner::Scoped runner([&](QDialog& d) {
        auto* c = qobject_cast<NoteParentChooser*>(&d);
        if (!c)
            return int(QDialog::Rejected);
        // Each opening loads the chooser's own tree and unfolds 工作 and 2024, so 2024's child 一月
        // exists there.
        c->loadTopNodes();
        NoteTree* t = c->noteTree();
        const QModelIndex work = t->model()->index(0, 0);
        c->tree->setCurrentIndex(work);
        c->loadCurrentChildren();
        const QModelIndex year = t->model()->index(0, 0, work);
        c->tree->setCurrentIndex(year);
        c->loadCurrentChildren();
        ++step;
        if (step == 1) {
            // The node itself, then its child: refused, the chooser stays.
            c->choose();
            c->tree->setCurrentIndex(t->model()->index(0, 0, year));
            c->choose();
            // Then 生活.
            c->tree->setCurrentIndex(t->model()->index(1, 0));
            c->choose();
            // Choosing an allowed node ends the dialog, and its result is handed back to the
            // window.
            return c->result();
        }
        c->cancel(); // "退出"
        return c->result();
    });
    b.w->moveToOtherParent();
    // Each of the two refusals shows the store's refusal text once.
    QCOMPARE(b.dialogs.messageTexts(), QStringList(2, NoteStore::moveRefusedText()));
    // 2024 now sits under 生活, and its child 一月 moved with it, as its path shows.
    QCOMPARE(b.store.nodeRow(2)->parentId, 4);
    QCOMPARE(b.w->categoryEdit->text(), QStringLiteral("生活"));
    QCOMPARE(b.store.categoryPath(b.store.nodeRow(3)->parentId), QStringLiteral("生活\\2024"));
    // Cancelled: nothing changes.
    QTest::mouseClick(b.w->categoryLabel, Qt::LeftButton);
    QCOMPARE(step, 2);
    QCOMPARE(b.store.nodeRow(2)->parentId, 4);
    QCOMPARE(b.w->categoryEdit->text(), QStringLiteral("生活"));
    // The chooser keeps a fixed title and size.
    QCOMPARE(b.w->parentChooser->windowTitle(), QStringLiteral("记事本类别选择"));
    QCOMPARE(b.w->parentChooser->size(), QSize(415, 397));
}

void TestNoteWindow::moveFromTheSearchTab()
{
    Book b;
    standard(b);
    QVERIFY(b.open());
    b.w->tabs->setCurrentIndex(1);
    b.w->searchEdit->setText(QStringLiteral("一月"));
    b.w->search();
    QCOMPARE(b.w->shownId(), 3);
    ModalRunner::Scoped runner([&](QDialog& d) {
        auto* c = qobject_cast<NoteParentChooser*>(&d);
        c->loadTopNodes();
        c->tree->setCurrentIndex(c->noteTree()->model()->index(1, 0)); // 生活
        c->choose();
        return c->result();
    });
    // Double-clicking the category edit also opens the chooser, here for a note shown from the
    // search tab.
    QTest::mouseDClick(b.w->categoryEdit, Qt::LeftButton);
    QCOMPARE(b.store.nodeRow(3)->parentId, 4);
    // The search model's row gets the new parent too.
    QCOMPARE(b.w->searchModel()->noteAt(0).parentId, 4);
    QCOMPARE(b.w->categoryEdit->text(), QStringLiteral("生活"));
    // Shown again, the row's path follows.
    b.w->tabs->setCurrentIndex(0);
    b.w->tabs->setCurrentIndex(1);
    QCOMPARE(b.w->categoryEdit->text(), QStringLiteral("生活"));
}

void TestNoteWindow::aNoteOf20MB()
{
    Book b;
    // A picture of noise (it does not compress) and some text: over 20 MB of RTF.
    QImage noise(2048, 1800, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(noise.scanLine(y)), noise.width());
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(noise.save(&buffer, "PNG", 0));
    }
    // The picture is embedded as hex in an RTF pict group between two pieces of text, which
    // doubles its byte size.
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg936 big note\\par {\\pict\\pngblip\\picw2048\\pich1800\r\n";
    rtf += png.toHex();
    rtf += "}\\par the end}";
    QVERIFY(rtf.size() > 20 * 1024 * 1024);
    b.note(1, QStringLiteral("大"), 0);
    b.note(2, QStringLiteral("小"), 0, QStringLiteral("小记事"));
    b.store.setStoredContent(1, NoteCompression::compress(rtf));

    QVERIFY(b.open());
    // The large note is shown first at opening and loads whole, with no warning.
    QCOMPARE(b.w->shownId(), 1);
    QVERIFY(b.text().startsWith(QStringLiteral("big note")));
    QVERIFY(b.text().endsWith(QStringLiteral("the end")));
    QVERIFY(b.dialogs.messages().empty());
    // Forces an immediate paint of the editor with the picture in it.
    b.w->editor->viewport()->repaint();

    b.type(QStringLiteral("改:"));
    b.w->save();
    QVERIFY(!b.w->saveButton->isEnabled());
    const QByteArray saved = decompressString(b.store.storedContent(1));
    QVERIFY(saved.size() > 20 * 1024 * 1024);
    // The saved RTF keeps the picture: the hex of its first 64 PNG bytes is still there.
    QVERIFY(saved.contains(png.left(64).toHex()));
    b.click(b.node({1}));
    b.click(b.node({0}));
    QVERIFY(b.text().startsWith(QStringLiteral("big note")));
    QVERIFY(b.text().endsWith(QStringLiteral("the end改:")));
    const QString text = b.text();
    // The picture is a single object in the document, shown as one object replacement character.
    QCOMPARE(text.count(QChar::ObjectReplacementCharacter), 1);
}

// QTEST_MAIN creates the application and runs each private slot as a test; the moc include
// supplies the meta-object code for the Q_OBJECT class declared in this source.
QTEST_MAIN(TestNoteWindow)
#include "test_note_window.moc"
