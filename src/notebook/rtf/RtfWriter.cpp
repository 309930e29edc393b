#include "RtfWriter.h"

#include "GbkTable.h"
#include "RtfImageFormat.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <charconv>
#include <vector>

namespace {

constexpr qreal kTwipsPerPixel = 15.0;
// Width assumed for the text area when turning table percentages and free columns into twips.
constexpr int kTextWidthTwips = 9000;

int twips(qreal pixels)
{
    // For example, 24 pixels become 360 twips; results are clamped to ±31680.
    return qBound(-31680, qRound(pixels * kTwipsPerPixel), 31680);
}

// A face counts as CJK if its name has any non-ASCII character or contains a listed name, ignoring
// case. Such faces imply character set 134.
bool isCjkFamily(const QString& family)
{
    for (QChar c : family) {
        if (c.unicode() >= 0x80)
            return true;
    }
    static const char* const kNames[] = {"simsun", "simhei", "yahei", "kaiti", "fangsong",  "dengxian", "cjk",
                                         "ming",   "song",   "uming", "ukai",  "wenquanyi", "stxihei"};
    const QString lower = family.toLower();
    for (const char* name : kNames) {
        if (lower.contains(QLatin1String(name)))
            return true;
    }
    return false;
}

QString effectiveFamily(const QTextCharFormat& f, const QFont& fallback)
{
    // The first entry of the family list wins, then the single family property, then the
    // document's default font.
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    if (f.hasProperty(QTextFormat::FontFamily) && !f.stringProperty(QTextFormat::FontFamily).isEmpty())
        return f.stringProperty(QTextFormat::FontFamily);
    return fallback.family();
}

// Pixel sizes convert at 0.75 points per pixel, so 16 px becomes 12 pt. With no usable size
// anywhere, the result is 12 pt.
qreal effectivePointSize(const QTextCharFormat& f, const QFont& fallback)
{
    if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0)
        return f.fontPointSize();
    if (f.hasProperty(QTextFormat::FontPixelSize) && f.intProperty(QTextFormat::FontPixelSize) > 0)
        return f.intProperty(QTextFormat::FontPixelSize) * 0.75;
    if (fallback.pointSizeF() > 0)
        return fallback.pointSizeF();
    if (fallback.pixelSize() > 0)
        return fallback.pixelSize() * 0.75;
    return 12;
}

bool startsWith(const QByteArray& data, QByteArrayView magic)
{
    return data.size() >= magic.size() && QByteArrayView(data).first(magic.size()) == magic;
}

// An output buffer that appends without Qt's per-call bookkeeping.
class Output
{
public:
    // The whole allocation counts as spare room; m_length, not the array size, marks the end of
    // written data.
    void reserve(qsizetype bytes)
    {
        m_data.resize(bytes);
        m_length = 0;
    }
    void append(char c)
    {
        if (m_length == m_data.size())
            grow(1);
        m_data.data()[m_length++] = c;
    }
    void append(QByteArrayView bytes)
    {
        if (m_data.size() - m_length < bytes.size())
            grow(bytes.size());
        memcpy(m_data.data() + m_length, bytes.data(), size_t(bytes.size()));
        m_length += bytes.size();
    }
    void append(const char* text) { append(QByteArrayView(text)); }
    void append(const char* bytes, qsizetype n) { append(QByteArrayView(bytes, n)); }
    void append(const QByteArray& bytes) { append(QByteArrayView(bytes)); }
    template <typename A, typename B> void append(const QStringBuilder<A, B>& built)
    {
        append(QByteArray(built));
    }
    // Room for n bytes, to be filled by the caller.
    char* extend(qsizetype n)
    {
        if (m_data.size() - m_length < n)
            grow(n);
        char* at = m_data.data() + m_length;
        m_length += n;
        return at;
    }
    QByteArray take()
    {
        // The spare room is cut off so the array holds exactly what was written.
        m_data.truncate(m_length);
        return std::move(m_data);
    }

private:
    // The buffer grows to twice its size or to the need plus 4096 bytes, whichever is larger, so
    // repeated appends stay cheap.
    void grow(qsizetype needed) { m_data.resize(qMax(m_data.size() * 2, m_length + needed + 4096)); }

    QByteArray m_data;
    qsizetype m_length = 0;
};

class Writer
{
public:
    explicit Writer(const QTextDocument* document)
        : m_document(document), m_defaultFont(document->defaultFont())
    {}

    QByteArray run();

private:
    // A frame's child in document order, either a block or a table.
    struct Child
    {
        QTextBlock block;
        QTextTable* table = nullptr;
    };

    void collectTables();
    void writeHeader();
    void writeChildren(const std::vector<Child>& children, int depth, QByteArrayView cellEnd);
    void writeTable(QTextTable* table, int depth);
    void writeBlock(const QTextBlock& block, int depth, QByteArrayView terminator, bool beforeTable);
    void writeParagraphProperties(const QTextBlock& block, int depth);
    void writeListMarker(const QTextBlock& block, QTextList* list);
    void writeCharFormat(const QTextCharFormat& format);
    void writeText(QStringView text);
    void writeImage(const QTextImageFormat& format);
    void writePicture(const QTextImageFormat& format);
    static QByteArray escapedBytes(const QByteArray& bytes);
    void writeHexLines(const QByteArray& data);
    void writeFontName(const QString& name, bool asGbk);
    void writeHex(QByteArrayView data);

    void word(QByteArrayView w);
    void word(QByteArrayView w, int n);
    void literal(char c);
    void unicodeChar(char32_t ucs);

    int fontIndex(const QString& family, int charset = -1);
    int fontIndex(const QTextCharFormat& f);
    int colorIndex(const QColor& color);
    static std::vector<Child> childrenOf(QTextFrame::iterator it);

    const QTextDocument* m_document;
    QFont m_defaultFont;
    Output m_out;
    QHash<int, QByteArray> m_charFormats; // control words of each character format used
    bool m_delimit = false; // the last output was a control word that a letter, digit or space would extend
    int m_uc = 1;

    QStringList m_fonts;
    QList<int> m_fontCharsets; // -1: chosen from the face
    QHash<QString, int> m_fontIndex;
    // Index of the Symbol font added for bullet lists, or -1 when no list uses bullets.
    int m_symbolFont = -1;
    QList<QColor> m_colors;
    // Keyed by QColor::rgb, so colours that differ only in alpha share one entry.
    QHash<QRgb, int> m_colorIndex;
};

// Tables stay single children; plain frames contribute their own children in place, recursively.
std::vector<Writer::Child> Writer::childrenOf(QTextFrame::iterator it)
{
    std::vector<Child> children;
    for (; !it.atEnd(); ++it) {
        if (QTextFrame* frame = it.currentFrame()) {
            if (auto* table = qobject_cast<QTextTable*>(frame)) {
                children.push_back({QTextBlock(), table});
            } else {
                // A plain frame's content is written as part of the flow.
                std::vector<Child> inner = childrenOf(frame->begin());
                children.insert(children.end(), inner.begin(), inner.end());
            }
        } else if (it.currentBlock().isValid()) {
            children.push_back({it.currentBlock(), nullptr});
        }
    }
    return children;
}

QByteArray Writer::run()
{
    // Fonts and colours first: the header lists them before the body uses them.
    fontIndex(m_defaultFont.family());
    // ListSquare through ListDisc are the three styles writeListMarker treats as bullets. The
    // first such list adds one Symbol entry with character set 2.
    for (QTextBlock b = m_document->begin(); b.isValid(); b = b.next()) {
        if (QTextList* list = b.textList(); list && list->format().style() >= QTextListFormat::ListSquare &&
                                            list->format().style() <= QTextListFormat::ListDisc &&
                                            m_symbolFont < 0) {
            m_symbolFont = int(m_fonts.size());
            m_fonts.append(QStringLiteral("Symbol"));
            m_fontCharsets.append(2);
        }
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            // Image fragments contribute no font or colour.
            if (f.isImageFormat())
                continue;
            fontIndex(f);
            if (f.foreground().style() != Qt::NoBrush)
                colorIndex(f.foreground().color());
            if (f.background().style() != Qt::NoBrush)
                colorIndex(f.background().color());
        }
    }
    // A first guess of three bytes per character; Output grows past it when needed.
    m_out.reserve(m_document->characterCount() * 3 + 1024);
    writeHeader();
    const std::vector<Child> children = childrenOf(m_document->rootFrame()->begin());
    // Top-level blocks have an empty cell terminator, so the last block of the document gets no
    // \par.
    writeChildren(children, 0, {});
    m_out.append("}\r\n");
    return m_out.take();
}

void Writer::writeHeader()
{
    // Font 0 is the default font's face, because run indexes it first. \deff0 and the numbered
    // list markers' \f0 rely on that.
    m_out.append("{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang2052{\\fonttbl");
    for (int i = 0; i < m_fonts.size(); ++i) {
        const QString& name = m_fonts.at(i);
        const int charset = m_fontCharsets.at(i);
        m_out.append("{\\f");
        m_out.append(QByteArray::number(i));
        // Each entry gets set 2 if it is the bullet font, otherwise its stored set, otherwise 134
        // for CJK faces and 0 for the rest.
        if (i == m_symbolFont)
            m_out.append("\\ftech\\fcharset2 ");
        else if (charset >= 0)
            m_out.append("\\fnil\\fcharset" + QByteArray::number(charset) + ' ');
        else if (isCjkFamily(name))
            m_out.append("\\fnil\\fcharset134 ");
        else
            m_out.append("\\fnil\\fcharset0 ");
        // With set -1 the face decides, and any non-ASCII name counts as CJK there, so non-ASCII
        // characters reach GbkTable only for names written as set 134.
        writeFontName(name, charset < 0 || charset == 134);
        m_out.append(";}");
    }
    // An empty first entry stands for the automatic colour, so colorIndex numbers real colours
    // from 1.
    m_out.append("}\r\n{\\colortbl ;");
    for (const QColor& c : m_colors) {
        m_out.append("\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) +
                     "\\blue" + QByteArray::number(c.blue()) + ';');
    }
    m_out.append("}\r\n{\\*\\generator Quillmesa " QUILLMESA_VERSION ";}\\viewkind4\\uc1\r\n");
    m_delimit = false;
}

void Writer::writeFontName(const QString& name, bool asGbk)
{
    for (QChar c : name) {
        const char16_t u = c.unicode();
        // Printable ASCII goes out as is, except the RTF specials and the ';' that ends a name.
        if (u >= 0x20 && u < 0x7F && u != '\\' && u != '{' && u != '}' && u != ';') {
            m_out.append(char(u));
            continue;
        }
        // Readers decode a name's bytes in its font's character set: GBK
        // bytes only where that is GBK, \u otherwise.
        const quint16 gbk = asGbk ? GbkTable::encode(u) : 0;
        if (gbk > 0xFF) {
            m_out.append("\\'");
            writeHex(QByteArray(1, char(gbk >> 8)));
            m_out.append("\\'");
            writeHex(QByteArray(1, char(gbk & 0xFF)));
        } else {
            m_out.append("\\u" + QByteArray::number(qint16(u)) + '?');
        }
    }
}

void Writer::writeChildren(const std::vector<Child>& children, int depth, QByteArrayView cellEnd)
{
    for (size_t i = 0; i < children.size(); ++i) {
        const Child& child = children[i];
        if (child.table) {
            writeTable(child.table, depth + 1);
            continue;
        }
        // For example, take top-level children A, table T, empty B, table U, C. A precedes a
        // table, so it gets no terminator. B is empty after a table, so it ends with \par. C is
        // last and takes cellEnd, which is empty here.
        const bool last = i + 1 == children.size();
        // A block before a table holds the table's start; the table ends it.
        // An empty block between two tables must end, or RTF makes one table of them.
        const bool betweenTables = i > 0 && children[i - 1].table && child.block.length() <= 1;
        const bool beforeTable = !last && children[i + 1].table && !betweenTables;
        QByteArrayView terminator = beforeTable ? QByteArrayView() : (last ? cellEnd : QByteArrayView("par"));
        writeBlock(child.block, depth, terminator, beforeTable);
    }
}

void Writer::writeTable(QTextTable* table, int depth)
{
    const int rows = table->rows();
    const int columns = table->columns();
    // Row definition: right cell edges from the column widths.
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    qreal fixedTotal = 0;
    int variable = 0;
    for (int c = 0; c < columns; ++c) {
        if (c < widths.size() && widths[c].type() == QTextLength::FixedLength)
            fixedTotal += widths[c].rawValue() * kTwipsPerPixel;
        else if (c < widths.size() && widths[c].type() == QTextLength::PercentageLength)
            fixedTotal += widths[c].rawValue() * kTextWidthTwips / 100.0;
        else
            ++variable;
    }
    // Free columns share what remains of 9000 twips, each getting at least 360. For example,
    // columns of 100 px fixed, 20 percent and one free column give 1500 + 1800 = 3300 used, a
    // share of 5700, and edges at 1500, 3300 and 9000.
    const qreal share = variable > 0 ? qMax(360.0, (kTextWidthTwips - fixedTotal) / variable) : 0;
    QByteArray rowDef = "\\trowd\\trgaph108\\trleft0";
    qreal edge = 0;
    for (int c = 0; c < columns; ++c) {
        if (c < widths.size() && widths[c].type() == QTextLength::FixedLength)
            edge += widths[c].rawValue() * kTwipsPerPixel;
        else if (c < widths.size() && widths[c].type() == QTextLength::PercentageLength)
            edge += widths[c].rawValue() * kTextWidthTwips / 100.0;
        else
            edge += share;
        // Every cell gets the same border words on all four sides. \cellx is the cumulative right
        // edge, capped at 200000.
        rowDef += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdr"
                  "s\\brdrw10"
                  "\\cellx" +
                  QByteArray::number(qMin(qRound(edge), 200000));
    }
    // Outer tables write the row definition before the cells and end with \cell and \row. Nested
    // tables use \nestcell and repeat the row definition after the cells inside \nesttableprops,
    // followed by a \par inside a \nonesttables group.
    const QByteArrayView cellEnd = depth == 1 ? QByteArrayView("cell") : QByteArrayView("nestcell");
    for (int r = 0; r < rows; ++r) {
        if (depth == 1) {
            m_out.append("\r\n");
            m_out.append(rowDef);
            m_delimit = true;
        }
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // cellAt returns the spanning cell for a covered position, so its origin differs from
            // r, c. The spanning cell's content is written only at its own origin.
            if (cell.row() != r || cell.column() != c) {
                // Covered by a spanning cell: an empty cell keeps the grid.
                word("pard");
                word("intbl");
                if (depth > 1)
                    word("itap", depth);
                word(cellEnd);
                continue;
            }
            // A cell's last block ends with the cell terminator instead of \par.
            writeChildren(childrenOf(cell.begin()), depth, cellEnd);
        }
        if (depth == 1) {
            word("row");
        } else {
            m_out.append("{\\*\\nesttableprops");
            m_out.append(rowDef);
            m_out.append("\\nestrow}{\\nonesttables\\par}");
            m_delimit = false;
        }
        m_out.append("\r\n");
        m_delimit = false;
    }
}

void Writer::writeBlock(const QTextBlock& block, int depth, QByteArrayView terminator, bool beforeTable)
{
    writeParagraphProperties(block, depth);
    int ucAtStart = m_uc;
    QString link;
    bool formatWritten = false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        const QString href = format.isAnchor() ? format.anchorHref() : QString();
        // A change of target closes the previous link's three open groups. A new target opens a
        // HYPERLINK field whose result holds the following fragments. For example, "#intro"
        // becomes HYPERLINK \l "intro", and a quote inside a target is written as \".
        if (href != link) {
            if (!link.isEmpty()) {
                m_out.append("}}}");
                m_delimit = false;
                m_uc = ucAtStart;
            }
            link = href;
            formatWritten = false;
            if (!link.isEmpty()) {
                ucAtStart = m_uc;
                // A target inside the document is a bookmark: HYPERLINK \l "name".
                const bool bookmark = link.startsWith(QLatin1Char('#'));
                m_out.append(bookmark ? "{\\field{\\*\\fldinst{HYPERLINK \\\\l \""
                                      : "{\\field{\\*\\fldinst{HYPERLINK \"");
                // Field codes escape backslashes and quotes with a backslash.
                QString quoted = bookmark ? link.mid(1) : link;
                quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
                    .replace(QLatin1Char('"'), QLatin1String("\\\""));
                m_delimit = false;
                writeText(quoted);
                m_out.append("\"}}{\\fldrslt{");
                m_uc = ucAtStart; // a \uc in the instruction ended with its group
                m_delimit = false;
            }
        }
        if (format.isImageFormat()) {
            // Adjacent identical images share one fragment, one character each, so each is written
            // as its own picture.
            for (int i = 0; i < fragment.length(); ++i)
                writeImage(format.toImageFormat());
            continue;
        }
        // Fragments only change where the format does.
        auto cached = m_charFormats.constFind(fragment.charFormatIndex());
        if (cached == m_charFormats.constEnd()) {
            Output body = std::exchange(m_out, Output());
            writeCharFormat(format);
            cached = m_charFormats.insert(fragment.charFormatIndex(), m_out.take());
            m_out = std::move(body);
        }
        m_out.append(*cached);
        m_delimit = true;
        formatWritten = true;
        writeText(fragment.text());
    }
    if (!link.isEmpty()) {
        m_out.append("}}}");
        m_delimit = false;
        m_uc = ucAtStart;
    }
    // An empty paragraph has no fragments, so without this its font and size would not reach the
    // paragraph mark. Blocks before a table and unterminated last blocks skip it.
    if (!formatWritten && !beforeTable && block.length() <= 1 && !terminator.isEmpty()) {
        // An empty paragraph: its mark carries the block's character format.
        writeCharFormat(block.charFormat());
    }
    if (!terminator.isEmpty())
        word(terminator);
    m_out.append("\r\n");
    m_delimit = false;
}

void Writer::writeParagraphProperties(const QTextBlock& block, int depth)
{
    const QTextBlockFormat f = block.blockFormat();
    word("pard");
    const Qt::Alignment align = f.alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignRight)
        word("qr");
    else if (align & Qt::AlignHCenter)
        word("qc");
    else if (align & Qt::AlignJustify)
        word("qj");
    QTextList* list = block.textList();
    const qreal indentWidth = m_document->indentWidth();
    // The left indent in pixels is the margin plus indent steps of indentWidth, plus the list's
    // own steps. For example, indentWidth 40 and list indent 2 give 80 px, which is 1200 twips,
    // with \ilvl1.
    qreal left = f.leftMargin() + f.indent() * indentWidth;
    if (list) {
        writeListMarker(block, list);
        left += list->format().indent() * indentWidth;
        // A hanging first line of 360 twips leaves room for the marker and its tab.
        word("fi", -360);
        if (list->format().indent() > 1)
            word("ilvl", list->format().indent() - 1);
    } else if (f.textIndent() != 0) {
        word("fi", twips(f.textIndent()));
    }
    if (left != 0)
        word("li", twips(left));
    if (f.rightMargin() != 0)
        word("ri", twips(f.rightMargin()));
    // Negative spacing is written as zero.
    if (f.topMargin() != 0)
        word("sb", qMax(0, twips(f.topMargin())));
    if (f.bottomMargin() != 0)
        word("sa", qMax(0, twips(f.bottomMargin())));
    switch (f.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        // Percent against 240 per single line: 150 percent gives \sl360\slmult1. A fixed height is
        // written as a negative \sl.
        word("sl", qRound(f.lineHeight() * 240 / 100));
        word("slmult", 1);
        break;
    case QTextBlockFormat::MinimumHeight:
        word("sl", twips(f.lineHeight()));
        word("slmult", 0);
        break;
    case QTextBlockFormat::FixedHeight:
        word("sl", -twips(f.lineHeight()));
        word("slmult", 0);
        break;
    default:
        break;
    }
    // Depth 1 is an outer table cell; deeper cells also state their nesting level.
    if (depth > 0) {
        word("intbl");
        if (depth > 1)
            word("itap", depth);
    }
}

void Writer::writeListMarker(const QTextBlock& block, QTextList* list)
{
    const QTextListFormat::Style style = list->format().style();
    const bool bullet = style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
                        style == QTextListFormat::ListSquare;
    if (bullet) {
        const QByteArray f = QByteArray::number(m_symbolFont);
        // Every bullet style gets the same marker in the Symbol font. run always adds that font
        // before this can be reached, so m_symbolFont is set here.
        m_out.append("{\\pntext\\f" + f + "\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf" + f +
                     "\\pnindent0{\\pntxtb\\'b7}}");
        m_delimit = false;
        return;
    }
    QByteArray kind = "\\pndec";
    switch (style) {
    case QTextListFormat::ListLowerAlpha:
        kind = "\\pnlcltr";
        break;
    case QTextListFormat::ListUpperAlpha:
        kind = "\\pnucltr";
        break;
    case QTextListFormat::ListLowerRoman:
        kind = "\\pnlcrm";
        break;
    case QTextListFormat::ListUpperRoman:
        kind = "\\pnucrm";
        break;
    default:
        break;
    }
    // Numbered items use the text QTextList computes for this block, in font 0, numbered from 1
    // with a following '.'.
    m_out.append("{\\pntext\\f0 ");
    m_delimit = false;
    writeText(list->itemText(block));
    word("tab");
    m_out.append("}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1" + kind + "{\\pntxta.}}");
    m_delimit = false;
}

void Writer::writeCharFormat(const QTextCharFormat& f)
{
    // \plain resets character properties, so each cached format is complete on its own wherever it
    // is reused.
    word("plain");
    word("f", fontIndex(f));
    // Half-points clamped to 1..3276, so 10.5 pt becomes \fs21.
    word("fs", qBound(1, qRound(effectivePointSize(f, m_defaultFont) * 2), 3276));
    if (f.fontWeight() >= QFont::DemiBold)
        word("b");
    if (f.fontItalic())
        word("i");
    if (f.fontUnderline() || f.underlineStyle() != QTextCharFormat::NoUnderline)
        word("ul");
    if (f.fontStrikeOut())
        word("strike");
    if (f.foreground().style() != Qt::NoBrush)
        word("cf", colorIndex(f.foreground().color()));
    if (f.background().style() != Qt::NoBrush)
        word("highlight", colorIndex(f.background().color()));
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        word("super");
    else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        word("sub");
}

void Writer::writeText(QStringView text)
{
    const qsizetype n = text.size();
    const QChar* s = text.data();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i].unicode();
        // A run of plain ASCII is copied with one extend call. A space after a pending control
        // word is a delimiter that readers drop, so \b followed by Hello is written "\b Hello".
        if (c >= 0x20 && c < 0x7F && c != '\\' && c != '{' && c != '}') {
            // A run of plain ASCII goes out in one piece.
            qsizetype end = i + 1;
            while (end < n && s[end].unicode() >= 0x20 && s[end].unicode() < 0x7F &&
                   s[end] != QLatin1Char('\\') && s[end] != QLatin1Char('{') && s[end] != QLatin1Char('}'))
                ++end;
            if (m_delimit) {
                m_out.append(' ');
                m_delimit = false;
            }
            char* out = m_out.extend(end - i);
            for (qsizetype k = i; k < end; ++k)
                *out++ = char(s[k].unicode());
            i = end - 1;
            continue;
        }
        // Backslash and braces are escaped; an escape needs no delimiting space.
        if (c >= 0x20 && c < 0x7F) {
            if (c == '\\' || c == '{' || c == '}') {
                m_out.append('\\');
                m_out.append(char(c));
                m_delimit = false;
            } else {
                literal(char(c));
            }
            continue;
        }
        switch (c) {
        case '\t':
            word("tab");
            continue;
        case QChar::LineSeparator:
        case QChar::ParagraphSeparator:
        case '\n':
            word("line");
            continue;
        case QChar::Nbsp:
            m_out.append("\\~");
            m_delimit = false;
            continue;
        case 0x00AD:
            m_out.append("\\-");
            m_delimit = false;
            continue;
        case 0x2011:
            m_out.append("\\_");
            m_delimit = false;
            continue;
        // Dropped here: images come from their own fragments.
        case QChar::ObjectReplacementCharacter:
            continue;
        default:
            break;
        }
        // Other control characters are dropped.
        if (c < 0x20)
            continue;
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1].unicode())) {
            unicodeChar(QChar::surrogateToUcs4(c, s[i + 1].unicode()));
            ++i;
            continue;
        }
        unicodeChar(c);
    }
}

void Writer::unicodeChar(char32_t ucs)
{
    char buffer[16];
    auto put = [&](char16_t unit, quint16 gbk) {
        const int fallback = gbk > 0xFF ? 2 : 1;
        if (fallback != m_uc) {
            word("uc", fallback);
            m_uc = fallback;
        }
        m_out.append("\\u");
        // Cast to signed 16 bits, so code units above 0x7FFF come out negative.
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, int(qint16(unit)));
        m_out.append(buffer, r.ptr - buffer);
        static const char kHex[] = "0123456789abcdef";
        if (gbk > 0xFF) {
            const char bytes[8] = {'\\', '\'', kHex[(gbk >> 12) & 15], kHex[(gbk >> 8) & 15],
                                   '\\', '\'', kHex[(gbk >> 4) & 15],  kHex[gbk & 15]};
            m_out.append(bytes, 8);
        } else if (gbk >= 0x80) {
            const char bytes[4] = {'\\', '\'', kHex[(gbk >> 4) & 15], kHex[gbk & 15]};
            m_out.append(bytes, 4);
        } else {
            m_out.append('?');
        }
        m_delimit = false;
    };
    if (ucs > 0xFFFF) {
        put(QChar::highSurrogate(ucs), 0);
        put(QChar::lowSurrogate(ucs), 0);
    } else {
        put(char16_t(ucs), GbkTable::encode(char16_t(ucs)));
    }
}

void Writer::writeImage(const QTextImageFormat& f)
{
    // An object another program embedded goes back as it came, around its picture.
    const bool object = f.hasProperty(RtfImageFormat::ObjectData);
    // The stored control words, class, name and data are written back, and the picture becomes the
    // object's \result.
    if (object) {
        m_out.append("{\\object");
        m_out.append(f.property(RtfImageFormat::ObjectWords).toByteArray());
        const QByteArray className = f.property(RtfImageFormat::ObjectClass).toByteArray();
        if (!className.isEmpty())
            m_out.append("{\\*\\objclass " + escapedBytes(className) + '}');
        const QByteArray name = f.property(RtfImageFormat::ObjectName).toByteArray();
        if (!name.isEmpty())
            m_out.append("{\\*\\objname " + escapedBytes(name) + '}');
        m_out.append("{\\*\\objdata\r\n");
        writeHexLines(f.property(RtfImageFormat::ObjectData).toByteArray());
        m_out.append("}{\\result ");
    }
    writePicture(f);
    if (object)
        m_out.append("}}");
    m_delimit = false;
}

QByteArray Writer::escapedBytes(const QByteArray& bytes)
{
    QByteArray out;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Non-printable bytes and the RTF specials become \'hh escapes, so a class or name passes
        // through byte for byte.
        if (b >= 0x20 && b < 0x7F && c != '\\' && c != '{' && c != '}') {
            out.append(c);
        } else {
            static const char kHex[] = "0123456789abcdef";
            out.append("\\'");
            out.append(kHex[b >> 4]);
            out.append(kHex[b & 15]);
        }
    }
    return out;
}

void Writer::writePicture(const QTextImageFormat& f)
{
    QByteArray data;
    QByteArray kind;
    QByteArray animation;
    QSize natural;
    const int metafile = f.intProperty(RtfImageFormat::MetafileType);
    // Metafiles are written from the bytes stored on the format, not from the placeholder image. A
    // WMF without a positive map mode becomes \wmetafile8.
    if (metafile != 0 && f.hasProperty(RtfImageFormat::MetafileData)) {
        data = f.property(RtfImageFormat::MetafileData).toByteArray();
        const int mode = f.intProperty(RtfImageFormat::MetafileMapMode);
        switch (metafile) {
        case RtfImageFormat::Wmf:
            kind = "\\wmetafile" + QByteArray::number(mode > 0 ? mode : 8);
            break;
        case RtfImageFormat::Emf:
            kind = "\\emfblip";
            break;
        case RtfImageFormat::MacPict:
            kind = "\\macpict";
            break;
        default:
            kind = "\\pmmetafile" + QByteArray::number(mode);
            break;
        }
        // The stored extent becomes \picw/\pich; no goal size is derived from it.
        natural = f.property(RtfImageFormat::MetafileExtent).toSize();
    } else {
        const QVariant resource = m_document->resource(QTextDocument::ImageResource, QUrl(f.name()));
        QImage image;
        // PNG or JPEG bytes are written unchanged, with their size read from the header.
        if (resource.typeId() == QMetaType::QByteArray) {
            data = resource.toByteArray();
            if (startsWith(data, "\x89PNG"))
                kind = "\\pngblip";
            else if (startsWith(data, "\xFF\xD8\xFF"))
                kind = "\\jpegblip";
            if (!kind.isEmpty()) {
                QBuffer buffer(&data);
                buffer.open(QIODevice::ReadOnly);
                natural = QImageReader(&buffer).size();
            } else {
                image = QImage::fromData(data);
                // A GIF goes out as its first frame, with its own bytes beside it.
                if (!image.isNull() && startsWith(data, "GIF8"))
                    animation = data;
            }
        } else if (resource.typeId() == QMetaType::QImage) {
            image = resource.value<QImage>();
        } else if (resource.typeId() == QMetaType::QPixmap) {
            image = resource.value<QPixmap>().toImage();
        }
        // Their size is unknown, so no \picw/\pich is written for them.
        if (kind.isEmpty() && image.isNull() && !data.isEmpty()) {
            // Bytes nobody can decode are still the user's: keep them as they are.
            kind = "\\pngblip";
        }
        // Decoded images, including a GIF's first frame, are re-encoded as PNG, and their pixel
        // size becomes the natural size.
        if (kind.isEmpty()) {
            if (image.isNull())
                return; // nothing to store: the name points nowhere
            data.clear();
            QBuffer buffer(&data);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            kind = "\\pngblip";
            natural = image.size();
        }
    }
    qreal w = f.width();
    qreal h = f.height();
    // A missing side follows the natural aspect ratio. For example, natural 200 × 100 with width
    // 50 gives height 25. With neither side set, the natural size is used.
    if (natural.isValid() && !natural.isEmpty() && metafile == 0) {
        if (w <= 0 && h <= 0) {
            w = natural.width();
            h = natural.height();
        } else if (w <= 0) {
            w = h * natural.width() / natural.height();
        } else if (h <= 0) {
            h = w * natural.height() / natural.width();
        }
    }
    m_out.append("{\\pict");
    m_out.append(kind);
    if (natural.isValid()) {
        m_out.append("\\picw" + QByteArray::number(natural.width()) + "\\pich" +
                     QByteArray::number(natural.height()));
    }
    if (w > 0 && h > 0) {
        // Goal sizes are in twips and at least 1, so 50 px becomes \picwgoal750.
        m_out.append("\\picwgoal" + QByteArray::number(qMax(1, qRound(w * kTwipsPerPixel))) + "\\pichgoal" +
                     QByteArray::number(qMax(1, qRound(h * kTwipsPerPixel))));
    }
    m_out.append("\r\n");
    // An embedded file's name and bytes go in their own ignorable groups inside \pict, before the
    // picture's hex.
    if (f.hasProperty(RtfImageFormat::EmbeddedFileData)) {
        m_out.append(QByteArray("{\\*\\") + RtfImageFormat::FileNameDestination + ' ');
        for (QChar c : f.stringProperty(RtfImageFormat::EmbeddedFileName)) {
            const char16_t u = c.unicode();
            if (u >= 0x20 && u < 0x7F && u != '\\' && u != '{' && u != '}')
                m_out.append(char(u));
            else
                m_out.append("\\u" + QByteArray::number(qint16(u)) + '?');
        }
        m_out.append(QByteArray("}{\\*\\") + RtfImageFormat::FileDestination + "\r\n");
        writeHexLines(f.property(RtfImageFormat::EmbeddedFileData).toByteArray());
        m_out.append("}\r\n");
    }
    if (!animation.isEmpty()) {
        m_out.append(QByteArray("{\\*\\") + RtfImageFormat::AnimationDestination + "\r\n");
        writeHexLines(animation);
        m_out.append("}\r\n");
    }
    writeHexLines(data);
    m_out.append('}');
    m_delimit = false;
}

void Writer::writeHexLines(const QByteArray& data)
{
    // Lines of 64 bytes, each written as 128 hex digits and CRLF.
    for (qsizetype i = 0; i < data.size(); i += 64) {
        writeHex(QByteArrayView(data).sliced(i, qMin<qsizetype>(64, data.size() - i)));
        m_out.append("\r\n");
    }
}

void Writer::writeHex(QByteArrayView data)
{
    static const char kHex[] = "0123456789abcdef";
    // Each byte becomes two lowercase hex digits, written straight into reserved room.
    char* out = m_out.extend(data.size() * 2);
    for (char c : data) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = kHex[b >> 4];
        *out++ = kHex[b & 15];
    }
}

void Writer::word(QByteArrayView w)
{
    // A following letter, digit or space would extend the word, so m_delimit tells writeText and
    // literal to insert a space first.
    m_out.append('\\');
    m_out.append(w);
    m_delimit = true;
}

void Writer::word(QByteArrayView w, int n)
{
    m_out.append('\\');
    m_out.append(w);
    char buffer[16];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, n);
    m_out.append(buffer, r.ptr - buffer);
    m_delimit = true;
}

void Writer::literal(char c)
{
    if (m_delimit) {
        m_out.append(' ');
        m_delimit = false;
    }
    m_out.append(c);
}

int Writer::fontIndex(const QTextCharFormat& f)
{
    const int charset =
        f.hasProperty(RtfImageFormat::FontCharset) ? f.intProperty(RtfImageFormat::FontCharset) : -1;
    // Set 2 on a fragment falls back to the face's own set; only the bullet font is written with
    // set 2.
    return fontIndex(effectiveFamily(f, m_defaultFont), charset == 2 ? -1 : charset);
}

int Writer::fontIndex(const QString& family, int charset)
{
    // One entry per face and character set; the set the face implies needs no entry of its own.
    if (charset == (isCjkFamily(family) ? 134 : 0))
        charset = -1;
    const QString key = charset < 0 ? family : family + QLatin1Char('\x01') + QString::number(charset);
    auto it = m_fontIndex.constFind(key);
    if (it != m_fontIndex.constEnd())
        return *it;
    const int index = int(m_fonts.size());
    m_fonts.append(family);
    m_fontCharsets.append(charset);
    m_fontIndex.insert(key, index);
    return index;
}

int Writer::colorIndex(const QColor& color)
{
    const QRgb rgb = color.rgb();
    auto it = m_colorIndex.constFind(rgb);
    if (it != m_colorIndex.constEnd())
        return *it;
    m_colors.append(QColor(rgb));
    const int index = int(m_colors.size()); // index 0 is the automatic colour
    m_colorIndex.insert(rgb, index);
    return index;
}

} // namespace

QByteArray RtfWriter::write(const QTextDocument* document)
{
    // A new Writer per call, so tables and caches never carry over between documents.
    return Writer(document).run();
}
