/*
 * Runs find and replace on a QTextEdit's document through QTextDocument::find, with the search
 * options turned into Qt find flags. findNext moves the editor's selection to a match. replaceNext
 * first replaces the selection when it already is an occurrence, then calls findNext. replaceAll
 * walks the whole document forward on its own cursors and leaves the editor's selection alone.
 */
#include "TextSearch.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace {

QTextDocument::FindFlags flagsOf(const SearchOptions& o)
{
    QTextDocument::FindFlags f;
    if (o.matchCase)
        f |= QTextDocument::FindCaseSensitively;
    if (o.wholeWord)
        f |= QTextDocument::FindWholeWords;
    if (o.backward)
        f |= QTextDocument::FindBackward;
    return f;
}

// The comparison follows only matchCase, so a selection in different letter case still counts when
// case is ignored.
bool isOccurrence(const QTextCursor& c, const QString& text, const SearchOptions& o)
{
    return c.hasSelection() &&
           c.selectedText().compare(text, o.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

} // namespace

bool findNext(QTextEdit* editor, const QString& text, const SearchOptions& options)
{
    if (text.isEmpty())
        return false;
    const QTextCursor from = editor->textCursor();
    // QTextDocument::find starts after the selection going forward and before it going backward; a
    // null cursor means no match.
    const QTextCursor found = editor->document()->find(text, from, flagsOf(options));
    if (found.isNull())
        return false;
    editor->setTextCursor(found);
    editor->ensureCursorVisible();
    return true;
}

bool replaceNext(QTextEdit* editor, const QString& text, const QString& replacement,
                 const SearchOptions& options)
{
    if (text.isEmpty())
        return false;
    QTextCursor c = editor->textCursor();
    if (isOccurrence(c, text, options)) {
        c.insertText(replacement);
        editor->setTextCursor(c);
    }
    return findNext(editor, text, options);
}

int replaceAll(QTextEdit* editor, const QString& text, const QString& replacement,
               const SearchOptions& options)
{
    if (text.isEmpty())
        return 0;
    // Forced forward, so one pass from the start of the document reaches every occurrence.
    SearchOptions forward = options;
    forward.backward = false;
    QTextDocument* doc = editor->document();
    QTextCursor edit(doc);
    // This separate cursor only brackets the edits, so all the insertions made by the other
    // cursors become one undo step.
    edit.beginEditBlock();
    int count = 0;
    QTextCursor at(doc);
    for (;;) {
        const QTextCursor found = doc->find(text, at, flagsOf(forward));
        if (found.isNull())
            break;
        QTextCursor replace = found;
        replace.insertText(replacement);
        at = replace; // continues after the replacement, never inside it
        ++count;
    }
    edit.endEditBlock();
    return count;
}
