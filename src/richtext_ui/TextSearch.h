#pragma once

#include <QString>

class QTextEdit;

// Find and replace in an editor, as the "查询" and "替换" dialogs run them.
struct SearchOptions
{
    bool matchCase = false;
    bool wholeWord = false;
    bool backward = false;
};

// Selects the next occurrence after the selection (before it, backward);
// false, with the selection unchanged, when there is none. The search does
// not wrap around.
bool findNext(QTextEdit* editor, const QString& text, const SearchOptions& options);

// When the selection is an occurrence of text, it becomes replacement; then
// the next occurrence is selected. False when nothing more is found.
bool replaceNext(QTextEdit* editor, const QString& text, const QString& replacement,
                 const SearchOptions& options);

// Replaces every occurrence in the whole text as one undo step; returns how
// many were replaced.
int replaceAll(QTextEdit* editor, const QString& text, const QString& replacement,
               const SearchOptions& options);
