/*
 * Turns the parser's stream of text runs, images, paragraph ends and cell and row ends into
 * QTextDocument edits through one QTextCursor, inside a single edit block that the constructor
 * opens and the destructor closes. Every call first runs syncTables with the depth it was given.
 * That closes tables deeper than the depth and opens or re-enters tables down to it, so the depth
 * passed with each call is what drives nesting. m_tables is a stack of open tables; each records
 * the cell that next receives content, how many rows and columns were used, and whether the cursor
 * already stands in that cell. Tables grow ahead of need and are trimmed to their used extent when
 * they close or at finish. A list continues through m_list only while consecutive paragraphs carry
 * an equal ListStyle, and any move of the cursor between cells or tables forgets it.
 */
#include "RtfDocumentBuilder.h"

#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextList>
#include <QTextTable>

namespace {

// Limits that keep hostile input from building absurd tables.
constexpr int kMaxTableDepth = 16;
// Cell and row indexes stop advancing at these caps, so cells or rows past them all land in the
// last column or row.
constexpr int kMaxColumns = 256;
constexpr int kMaxRows = 100000;
// There are 1440 twips to an inch and 96 pixels to an inch, so a \cellx gap of 1440 twips gives a
// 96-pixel column.
constexpr qreal kTwipsPerPixel = 15.0;

} // namespace

RtfDocumentBuilder::RtfDocumentBuilder(QTextDocument* document) : m_cursor(document)
{
    // The whole import becomes one undo step of the document. The destructor closes the block.
    m_cursor.beginEditBlock();
}

RtfDocumentBuilder::~RtfDocumentBuilder()
{
    m_cursor.endEditBlock();
}

void RtfDocumentBuilder::insertText(const QString& text, const QTextCharFormat& format, int depth,
                                    const QTextBlockFormat& paragraph)
{
    // Content needs the cursor inside the innermost cell, so a cell that was ended earlier is
    // entered at its current row and column before the text goes in.
    syncTables(depth, true);
    m_cursor.insertText(text, format);
    // Kept so that openTable can still format this paragraph if a table starts before the
    // paragraph reaches its own end.
    m_contentParagraph = paragraph;
    m_hasContentParagraph = true;
}

void RtfDocumentBuilder::insertImage(const QTextImageFormat& format, int depth,
                                     const QTextBlockFormat& paragraph)
{
    syncTables(depth, true);
    m_cursor.insertImage(format);
    m_contentParagraph = paragraph;
    m_hasContentParagraph = true;
}

void RtfDocumentBuilder::endParagraph(const QTextBlockFormat& format, const ListStyle& list, int depth)
{
    syncTables(depth, true);
    // The finished paragraph's format goes on the block the cursor is in. The new block starts
    // with a default format and receives its own format at its own end.
    applyParagraph(format, list);
    m_cursor.insertBlock(QTextBlockFormat());
    m_hasContentParagraph = false;
}

void RtfDocumentBuilder::endCell(const QTextBlockFormat& format, const ListStyle& list, int depth)
{
    // A cell end is always inside a table, so depth is at least 1. The upper bound matches the
    // clamp inside syncTables.
    depth = qBound(1, depth, kMaxTableDepth);
    // The innermost cell is not entered here. If the cell got no content, the cursor is not in it,
    // and applying the paragraph format would change some other block. That is why the format is
    // applied only when placed.
    syncTables(depth, false);
    Table& t = m_tables.back();
    if (t.placed)
        applyParagraph(format, list);
    m_hasContentParagraph = false;
    // An empty cell still counts as used, so trim keeps it. When trailing cells stay empty,
    // usedColumns can exceed the table's real column count; trim only removes rows and columns and
    // never adds them.
    t.usedRows = qMax(t.usedRows, t.row + 1);
    t.usedColumns = qMax(t.usedColumns, t.column + 1);
    if (t.column + 1 < kMaxColumns)
        ++t.column;
    // The next cell is entered lazily by place when its first content arrives.
    t.placed = false;
    // A list never continues across a cell boundary.
    m_list = nullptr;
}

void RtfDocumentBuilder::endRow(int depth, const QList<int>& cellEdges)
{
    depth = qBound(1, depth, kMaxTableDepth);
    // The table at this depth was never opened because no content or cell reached it.
    if (int(m_tables.size()) < depth)
        return; // a row end without any cell: nothing to end
    // Nested tables deeper than this row end here.
    while (int(m_tables.size()) > depth)
        closeInnermostTable();
    Table& t = m_tables.back();
    // Column widths are set once per table, from the first row whose \cellx count equals the used
    // column count. For example, edges {1440, 4320} give 1440/15 = 96 and (4320-1440)/15 = 192
    // pixels. qBound keeps each gap between 1 and 50000 twips, so edges written out of order still
    // give positive widths.
    if (!t.widthsSet && !cellEdges.isEmpty() && t.usedColumns == cellEdges.size()) {
        // One width per column of the table: Qt's column removal expects as many.
        QList<QTextLength> widths;
        int left = 0;
        for (int c = 0; c < t.table->columns(); ++c) {
            if (c < cellEdges.size()) {
                const int edge = cellEdges.at(c);
                widths.append(
                    QTextLength(QTextLength::FixedLength, qBound(1, edge - left, 50000) / kTwipsPerPixel));
                left = edge;
            } else {
                // A column beyond the given edges, such as one created by a larger column hint,
                // gets a default length so the list still has one entry per column.
                widths.append(QTextLength());
            }
        }
        QTextTableFormat format = t.table->format();
        format.setColumnWidthConstraints(widths);
        t.table->setFormat(format);
        t.widthsSet = true;
    }
    // Once at the cap, further rows merge into the last row.
    if (t.row + 1 < kMaxRows)
        ++t.row;
    t.column = 0;
    // The first cell of the new row is entered only when content arrives for it.
    t.placed = false;
    m_list = nullptr;
}

void RtfDocumentBuilder::finish(const QTextBlockFormat& format, const ListStyle& list, int depth)
{
    // A last paragraph outside the tables is the block after them; one in a
    // cell that was already ended has nothing to format.
    syncTables(depth, false);
    if (m_tables.empty() || m_tables.back().placed)
        applyParagraph(format, list);
    // Open tables are trimmed in place. The cursor does not move past them because nothing
    // follows.
    for (Table& t : m_tables)
        trim(t);
    m_tables.clear();
}

void RtfDocumentBuilder::syncTables(int depth, bool placeInnermost, int columnHint)
{
    // Depth 0 means outside every table.
    depth = qBound(0, depth, kMaxTableDepth);
    // Deeper tables close first, so the cursor lands after them before any level is re-entered.
    while (int(m_tables.size()) > depth)
        closeInnermostTable();
    for (int level = 0; level < depth; ++level) {
        // Only the outermost table starts with the \cellx column hint. Nested tables start with
        // one column and grow as cells arrive.
        if (level == int(m_tables.size()))
            openTable(level == 0 ? qMax(columnHint, m_pendingColumnHint) : 1);
        Table& t = m_tables[size_t(level)];
        // Every outer level must be entered so that an inner table is inserted into its current
        // cell. The innermost level is entered only on request. For example, depth 2 with
        // placeInnermost false enters level 0 but not level 1.
        if (!t.placed && (placeInnermost || level + 1 < depth))
            place(t);
    }
}

void RtfDocumentBuilder::openTable(int columns)
{
    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setCellSpacing(0);
    format.setCellPadding(3);
    // The paragraph holding content before the table never gets an endParagraph call, so it is
    // formatted here, on the block the cursor is in, before the table is inserted.
    if (m_hasContentParagraph) {
        m_cursor.setBlockFormat(m_contentParagraph);
        m_hasContentParagraph = false;
    }
    // The table starts with one row. Its column count is kept between 1 and kMaxColumns.
    QTextTable* table = m_cursor.insertTable(1, qBound(1, columns, kMaxColumns), format);
    // insertTable leaves the cursor in the first cell, so the new Table starts at cell (0, 0)
    // already placed.
    m_tables.push_back(Table{table});
    m_list = nullptr;
}

void RtfDocumentBuilder::closeInnermostTable()
{
    Table& t = m_tables.back();
    // Trimming comes first, so lastCursorPosition refers to the table's final last cell.
    trim(t);
    m_cursor = t.table->lastCursorPosition();
    // This moves to the block after the table's frame, where content that follows the table
    // continues.
    m_cursor.movePosition(QTextCursor::NextBlock);
    m_hasContentParagraph = false;
    m_tables.pop_back();
    m_list = nullptr;
}

void RtfDocumentBuilder::place(Table& t)
{
    // Grow in steps so that a long table costs few rebuilds of Qt's cell grid;
    // the rows and columns never used are removed when the table closes.
    if (t.row >= t.table->rows())
        t.table->appendRows(qMax(t.row + 1 - t.table->rows(), qMin(t.table->rows(), 256)));
    if (t.column >= t.table->columns())
        t.table->appendColumns(t.column + 1 - t.table->columns());
    // The cursor goes to the start of the cell. If the cell is re-entered, new content goes before
    // anything it already holds.
    m_cursor = t.table->cellAt(t.row, t.column).firstCursorPosition();
    m_hasContentParagraph = false;
    t.usedRows = qMax(t.usedRows, t.row + 1);
    t.usedColumns = qMax(t.usedColumns, t.column + 1);
    t.placed = true;
    m_list = nullptr;
}

void RtfDocumentBuilder::trim(Table& t)
{
    // A table is never trimmed below one row and one column, even when nothing in it was used.
    const int rows = qMax(1, t.usedRows);
    const int columns = qMax(1, t.usedColumns);
    if (t.table->rows() > rows)
        t.table->removeRows(rows, t.table->rows() - rows);
    if (t.table->columns() > columns)
        t.table->removeColumns(columns, t.table->columns() - columns);
}

void RtfDocumentBuilder::applyParagraph(const QTextBlockFormat& format, const ListStyle& list)
{
    const bool isItem = list.style != QTextListFormat::ListStyleUndefined;
    // A paragraph continues the open list only when it is a list item and its style and indent
    // equal the last item's. Two decimal items at indent 1 share one QTextList, while a bullet
    // item after them starts a new one.
    const bool continues = isItem && m_list && m_listStyle == list;
    QTextBlock block = m_cursor.block();
    // setBlockFormat keeps a block's list, so leave a list that is not this paragraph's first.
    if (QTextList* current = block.textList(); current && !(continues && current == m_list))
        current->remove(block);
    m_cursor.setBlockFormat(format);
    if (!isItem) {
        m_list = nullptr;
        return;
    }
    if (continues) {
        // The block may already belong to m_list. Adding it again is skipped.
        if (block.textList() != m_list)
            m_list->add(block);
        return;
    }
    QTextListFormat listFormat;
    listFormat.setStyle(list.style);
    listFormat.setIndent(list.indent);
    // createList makes the cursor's block the first item of a new list. Later matching paragraphs
    // join that list through m_list.
    m_list = m_cursor.createList(listFormat);
    m_listStyle = list;
}
