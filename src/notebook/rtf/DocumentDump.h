#pragma once

#include <QStringList>

class QTextDocument;

// A line-per-item description of what a document shows: paragraphs with
// their format and list, runs of text with their character format, pictures
// with their size and pixels, and tables cell by cell. Two documents that
// describe alike look alike; the round-trip check compares them this way.
class DocumentDump
{
public:
    static QStringList describe(const QTextDocument* document);

    // Where the descriptions differ, as "line N: expected ... / got ..."
    // pairs, at most maxDifferences of them. Empty when they are alike.
    static QStringList differences(const QTextDocument* expected, const QTextDocument* actual,
                                   int maxDifferences = 10);
};
