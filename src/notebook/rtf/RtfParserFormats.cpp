// RtfParser's formats: what its character and paragraph properties become in
// the document, and the code page a font's text is in.
#include "RtfParser.h"

#include "RtfImageFormat.h"

#include <QHashFunctions>
#include <QTextDocument>

namespace {

// Converts twips to document pixels at 96 pixels per inch. For example, 720 twips (half an inch)
// becomes 48.
constexpr qreal kTwipsPerPixel = 15.0;

} // namespace

// Hashes all eleven fields that the defaulted operator== compares, so equal properties always hash
// alike, as m_charFormats needs.
size_t qHash(const RtfParser::CharProps& p, size_t seed) noexcept
{
    return qHashMulti(seed, p.font, p.halfPoints, p.foreground, p.background, p.link, p.vertical, p.bold,
                      p.italic, p.underline, p.strike, p.hidden);
}

// Covers all thirteen fields compared by ParaProps::operator==, which keeps it consistent as the
// key of m_blockFormats.
size_t qHash(const RtfParser::ParaProps& p, size_t seed) noexcept
{
    return qHashMulti(seed, p.left, p.right, p.first, p.before, p.after, p.lineSpacing, p.itap, p.listId,
                      p.listLevel, p.align, p.pnStyle, p.lineMultiple, p.inTable);
}

int RtfParser::ParaProps::depth() const
{
    // A paragraph marked \intbl is at least at depth 1 even without \itap. For example, itap -1
    // with inTable gives 1, and itap 2 without inTable gives 2.
    return inTable ? qMax(1, itap) : qMax(0, itap);
}

// Tries the font's own \cpg first, then its charset, then the document code page. Charset 2
// becomes kSymbol for a font named Symbol in any case, and kPrivateUse for every other name. A
// font that is absent, or has neither \cpg nor \fcharset, also falls back to the document code
// page.
int RtfParser::codePageOf(int font)
{
    if (font < 0)
        font = m_defaultFont;
    // Only the last font looked up is remembered. invalidateCaches sets m_cachedFont to -2 to
    // force a fresh lookup.
    if (font == m_cachedFont)
        return m_cachedCodePage;
    int cp = RtfCodePages::kNone;
    auto it = m_fonts.constFind(font);
    if (it != m_fonts.constEnd()) {
        if (it->codePage > 0)
            cp = it->codePage;
        else if (it->charset == 2)
            cp = it->name.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0
                     ? RtfCodePages::kSymbol
                     : RtfCodePages::kPrivateUse;
        else if (it->charset >= 0)
            cp = RtfCodePages::codePageForCharset(it->charset);
    }
    if (cp == RtfCodePages::kNone)
        cp = m_documentCodePage;
    // While a font-table entry is open, its \fcharset and \cpg may still arrive, so a result found
    // then is not cached.
    if (m_fontBeingDefined == -1) {
        m_cachedFont = font;
        m_cachedCodePage = cp;
    }
    return cp;
}

void RtfParser::invalidateCaches()
{
    // Called when \ansicpg or \deff changes. Formats built for font -1 named the old default font,
    // so they are dropped too.
    m_cachedFont = -2;
    m_charFormats.clear();
}

QColor RtfParser::color(int index) const
{
    // A negative or out-of-range index gives an invalid colour, which charFormat takes as "leave
    // unset".
    return index >= 0 && index < m_colors.size() ? m_colors.at(index) : QColor();
}

// Memoised per CharProps, so runs with identical properties share one format until
// invalidateCaches clears the cache.
QTextCharFormat RtfParser::charFormat(const CharProps& c)
{
    auto it = m_charFormats.constFind(c);
    if (it != m_charFormats.constEnd())
        return *it;
    QTextCharFormat f;
    const auto font = m_fonts.constFind(c.font >= 0 ? c.font : m_defaultFont);
    if (font != m_fonts.constEnd() && !font->name.isEmpty())
        f.setFontFamilies(QStringList{font->name});
    // The charset is kept on the format under RtfImageFormat::FontCharset for every font except
    // charset 2.
    if (font != m_fonts.constEnd() && font->charset >= 0 && font->charset != 2)
        f.setProperty(RtfImageFormat::FontCharset, font->charset);
    // Half-points become points; the default 24 gives 12 pt.
    f.setFontPointSize(c.halfPoints / 2.0);
    if (c.bold)
        f.setFontWeight(QFont::Bold);
    if (c.italic)
        f.setFontItalic(true);
    if (c.underline)
        f.setFontUnderline(true);
    if (c.strike)
        f.setFontStrikeOut(true);
    if (c.vertical != 0)
        f.setVerticalAlignment(c.vertical > 0 ? QTextCharFormat::AlignSuperScript
                                              : QTextCharFormat::AlignSubScript);
    if (const QColor fg = color(c.foreground); fg.isValid())
        f.setForeground(fg);
    if (const QColor bg = color(c.background); bg.isValid())
        f.setBackground(bg);
    // The link is an index into m_links. An index outside that list gives no anchor at all.
    if (c.link >= 0 && c.link < m_links.size()) {
        f.setAnchor(true);
        f.setAnchorHref(m_links.at(c.link));
    }
    m_charFormats.insert(c, f);
    return f;
}

QTextBlockFormat RtfParser::blockFormat(const ParaProps& props)
{
    // The list style of \ls paragraphs depends on their marker, so the key
    // holds the style that was decided.
    const RtfDocumentBuilder::ListStyle list = listStyle(props);
    // The key swaps pnStyle for the decided style and zeroes listId. Paragraphs of different \ls
    // lists with the same style therefore share one cached format.
    ParaProps p = props;
    p.pnStyle = qint8(list.style == QTextListFormat::ListStyleUndefined ? 0 : list.style);
    p.listId = 0;
    auto it = m_blockFormats.constFind(p);
    if (it != m_blockFormats.constEnd())
        return *it;
    QTextBlockFormat f;
    switch (p.align) {
    case 1:
        f.setAlignment(Qt::AlignRight);
        break;
    case 2:
        f.setAlignment(Qt::AlignHCenter);
        break;
    case 3:
        f.setAlignment(Qt::AlignJustify);
        break;
    default:
        break;
    }
    if (list.style != QTextListFormat::ListStyleUndefined) {
        // The list's own indent holds the marker; the rest is margin.
        f.setLeftMargin(qMax(0.0, p.left / kTwipsPerPixel - list.indent * m_document->indentWidth()));
    } else {
        f.setLeftMargin(p.left / kTwipsPerPixel);
        f.setTextIndent(p.first / kTwipsPerPixel);
    }
    f.setRightMargin(p.right / kTwipsPerPixel);
    f.setTopMargin(p.before / kTwipsPerPixel);
    f.setBottomMargin(p.after / kTwipsPerPixel);
    if (p.lineSpacing != 0) {
        // With \slmult1, 240 means single spacing, so 360 gives 150 %. Without it, a positive
        // value is a minimum height and a negative one an exact height. A negative multiple sets
        // nothing.
        if (p.lineMultiple && p.lineSpacing > 0)
            f.setLineHeight(p.lineSpacing * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
        else if (!p.lineMultiple && p.lineSpacing > 0)
            f.setLineHeight(p.lineSpacing / kTwipsPerPixel, QTextBlockFormat::MinimumHeight);
        else if (!p.lineMultiple)
            f.setLineHeight(-p.lineSpacing / kTwipsPerPixel, QTextBlockFormat::FixedHeight);
    }
    m_blockFormats.insert(p, f);
    return f;
}

RtfDocumentBuilder::ListStyle RtfParser::listStyle(const ParaProps& p) const
{
    RtfDocumentBuilder::ListStyle list;
    // A style from {\*\pn} wins. Otherwise an \ls paragraph takes m_paragraphListStyle, and any
    // other paragraph has no list. \ilvl0 gives indent 1.
    const qint8 style = p.pnStyle != 0 ? p.pnStyle : (p.listId > 0 ? m_paragraphListStyle : qint8(0));
    if (style != 0) {
        list.style = static_cast<QTextListFormat::Style>(style);
        list.indent = p.listLevel + 1;
    }
    return list;
}
