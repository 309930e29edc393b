#pragma once

#include <QList>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextListFormat>

#include <vector>

class QTextDocument;
class QTextList;
class QTextTable;
class QTextCharFormat;
class QTextImageFormat;

// Writes what the parser reads into a QTextDocument: runs of text, images,
// paragraph ends, and table cells and rows, nested to the depth each
// paragraph gives (0 = not in a table). Tables grow as cells arrive.
class RtfDocumentBuilder
{
public:
    struct ListStyle
    {
        QTextListFormat::Style style = QTextListFormat::ListStyleUndefined;
        int indent = 1;
        bool operator==(const ListStyle&) const = default;
    };

    explicit RtfDocumentBuilder(QTextDocument* document);
    ~RtfDocumentBuilder();
    Q_DISABLE_COPY_MOVE(RtfDocumentBuilder)

    // paragraph is the format of the paragraph the content belongs to; it is
    // applied when a table starts right after the content, since that
    // paragraph then never sees its own end.
    void insertText(const QString& text, const QTextCharFormat& format, int depth,
                    const QTextBlockFormat& paragraph);
    void insertImage(const QTextImageFormat& format, int depth, const QTextBlockFormat& paragraph);
    void endParagraph(const QTextBlockFormat& format, const ListStyle& list, int depth);
    // \cell or \nestcell: ends the paragraph and the cell of the table at depth.
    void endCell(const QTextBlockFormat& format, const ListStyle& list, int depth);
    // \row or \nestrow; cellEdges are the \cellx right edges in twips.
    void endRow(int depth, const QList<int>& cellEdges);
    // The paragraph still open at the end of the input, at the given depth.
    void finish(const QTextBlockFormat& format, const ListStyle& list, int depth);

private:
    struct Table
    {
        QTextTable* table = nullptr;
        int row = 0;
        int column = 0;
        int usedRows = 0;
        int usedColumns = 0;
        bool placed = true; // the cursor is in cell (row, column)
        bool widthsSet = false;
    };

    void syncTables(int depth, bool placeInnermost, int columnHint = 1);
    void openTable(int columns);
    void closeInnermostTable();
    void place(Table& table);
    void trim(Table& table);
    void applyParagraph(const QTextBlockFormat& format, const ListStyle& list);

    QTextCursor m_cursor;
    std::vector<Table> m_tables;
    QTextList* m_list = nullptr;
    ListStyle m_listStyle;
    int m_pendingColumnHint = 1;
    QTextBlockFormat m_contentParagraph;
    bool m_hasContentParagraph = false;

public:
    // Column count the next outermost table starts with (from \cellx).
    void setColumnHint(int columns) { m_pendingColumnHint = columns; }
};
