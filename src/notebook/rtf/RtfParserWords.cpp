// The control words of RtfParser: character, paragraph, table, header-table,
// picture and list words, and the control symbols.
#include "RtfParser.h"

namespace {

using K = RtfKeyword;

constexpr int kMaxTwips = 31680; // 22 inches
constexpr int kMaxCellEdges = 256;

// Symmetric, because indents may be negative: a hanging \fi-360 keeps its sign.
int clampTwips(int value)
{
    return qBound(-kMaxTwips, value, kMaxTwips);
}

// \b, \b1 and \b5 switch on; \b0 switches off.
bool isOn(const RtfToken& token)
{
    return !token.hasParam || token.param != 0;
}

} // namespace

// Writes into the top group's state, so every change is undone when that group ends. Words it does
// not handle fall to onTableWord, but only in the body.
void RtfParser::onTextWord(RtfKeyword keyword, const RtfToken& token)
{
    State& s = top();
    CharProps& c = s.chr;
    ParaProps& p = s.para;
    const int n = token.param;
    switch (keyword) {
    // document
    case K::ansicpg:
        // A missing or non-positive \ansicpg is ignored. Fonts without their own code page fall
        // back to this value, so cached lookups are dropped.
        if (token.hasParam && n > 0) {
            m_documentCodePage = n;
            invalidateCaches();
        }
        break;
    case K::mac:
        // \mac, \pc and \pca apply only while no code page is set. \ansicpg therefore wins
        // whichever order they come in.
        if (m_documentCodePage == RtfCodePages::kNone)
            m_documentCodePage = 10000;
        break;
    case K::pc:
        if (m_documentCodePage == RtfCodePages::kNone)
            m_documentCodePage = 437;
        break;
    case K::pca:
        if (m_documentCodePage == RtfCodePages::kNone)
            m_documentCodePage = 850;
        break;
    case K::deff:
        if (token.hasParam) {
            m_defaultFont = n;
            invalidateCaches();
        }
        break;
    case K::uc:
        s.uc = static_cast<unsigned char>(qBound(0, n, 16));
        break;
    case K::u:
        if (token.hasParam)
            onUnicode(n);
        break;
    // character formatting
    case K::plain: {
        // The link survives \plain, so text formatted inside a hyperlink stays linked.
        const int link = c.link;
        c = CharProps();
        c.link = link;
        break;
    }
    case K::f:
        if (token.hasParam)
            c.font = n;
        break;
    case K::fs:
        // A missing, zero or negative size resets to 24 half-points (12 pt). The size is capped at
        // 3276 half-points.
        c.halfPoints = (token.hasParam && n > 0) ? qMin(n, 3276) : 24;
        break;
    case K::b:
        c.bold = isOn(token);
        break;
    case K::i:
        c.italic = isOn(token);
        break;
    case K::ul:
        c.underline = isOn(token);
        break;
    case K::ulnone:
        c.underline = false;
        break;
    case K::strike:
    case K::striked:
        c.strike = isOn(token);
        break;
    case K::cf:
        c.foreground = token.hasParam ? n : -1;
        break;
    case K::cb:
    case K::highlight:
    case K::chcbpat:
        c.background = token.hasParam ? n : -1;
        break;
    case K::super:
        c.vertical = 1;
        break;
    case K::sub:
        c.vertical = -1;
        break;
    case K::nosupersub:
        c.vertical = 0;
        break;
    case K::up:
        c.vertical = isOn(token) ? 1 : 0;
        break;
    case K::dn:
        c.vertical = isOn(token) ? -1 : 0;
        break;
    case K::v:
        c.hidden = isOn(token);
        break;
    // paragraph formatting
    case K::pard:
        // Also clears \intbl and \itap, so a \pard paragraph leaves the table until they are given
        // again.
        p = ParaProps();
        break;
    case K::ql:
        p.align = 0;
        break;
    case K::qr:
        p.align = 1;
        break;
    case K::qc:
        p.align = 2;
        break;
    case K::qj:
    case K::qd:
        p.align = 3;
        break;
    case K::li:
    case K::lin:
        p.left = clampTwips(n);
        break;
    case K::ri:
    case K::rin:
        p.right = clampTwips(n);
        break;
    case K::fi:
        p.first = clampTwips(n);
        break;
    case K::sb:
        // Space before and after cannot be negative; negative values become 0.
        p.before = qBound(0, n, kMaxTwips);
        break;
    case K::sa:
        p.after = qBound(0, n, kMaxTwips);
        break;
    case K::sl:
        p.lineSpacing = clampTwips(n);
        break;
    case K::slmult:
        p.lineMultiple = isOn(token);
        break;
    case K::intbl:
        p.inTable = isOn(token);
        break;
    case K::itap:
        p.itap = qBound(0, n, 64);
        break;
    case K::ls:
        // Negative ids become 0, which listStyle reads as "not in an \ls list".
        p.listId = qMax(0, n);
        break;
    case K::ilvl:
        p.listLevel = qBound(0, n, 8);
        break;
    // breaks and special characters
    case K::par:
    case K::sect:
    case K::page:
        // Paragraph breaks end a paragraph only in shown text. In any other destination they are
        // dropped.
        if (s.dest == Dest::Body)
            endParagraph();
        break;
    case K::line:
        // These characters go through addChar like any other text, so they follow the current
        // destination.
        addChar(QChar::LineSeparator);
        break;
    case K::tab:
        addChar(u'\t');
        break;
    case K::emdash:
        addChar(0x2014);
        break;
    case K::endash:
        addChar(0x2013);
        break;
    case K::emspace:
        addChar(0x2003);
        break;
    case K::enspace:
        addChar(0x2002);
        break;
    case K::qmspace:
        addChar(0x2005);
        break;
    case K::bullet:
        addChar(0x2022);
        break;
    case K::lquote:
        addChar(0x2018);
        break;
    case K::rquote:
        addChar(0x2019);
        break;
    case K::ldblquote:
        addChar(0x201C);
        break;
    case K::rdblquote:
        addChar(0x201D);
        break;
    case K::zwj:
        addChar(0x200D);
        break;
    case K::zwnj:
        addChar(0x200C);
        break;
    case K::ltrmark:
        addChar(0x200E);
        break;
    case K::rtlmark:
        addChar(0x200F);
        break;
    default:
        if (s.dest == Dest::Body)
            onTableWord(keyword, token);
        break;
    }
}

// Returns true when the keyword is a table word, and false so the caller can treat it otherwise.
bool RtfParser::onTableWord(RtfKeyword keyword, const RtfToken& token)
{
    switch (keyword) {
    case K::trowd:
        // \trowd starts a new row definition, so earlier cell edges are dropped and the column
        // hint goes back to one column.
        m_cellEdges.clear();
        m_builder.setColumnHint(1);
        return true;
    case K::cellx:
        if (m_cellEdges.size() < kMaxCellEdges) {
            // Each \cellx raises the column hint. Three \cellx words give a hint of 3. Edges past
            // the 256th are ignored.
            m_cellEdges.append(qBound(0, token.param, 200000));
            m_builder.setColumnHint(int(m_cellEdges.size()));
        }
        return true;
    case K::cell:
        if (top().dest == Dest::Body)
            endCell(1);
        return true;
    case K::nestcell:
        // A nested cell is at depth 2 or more even when the paragraph's \itap says less.
        if (top().dest == Dest::Body)
            endCell(qMax(2, top().para.depth()));
        return true;
    case K::row:
        // Rows are ended without a destination check. The Dest::TableProps comment shows \nestrow
        // arriving inside {\*\nesttableprops}, outside the body.
        endRow(1);
        return true;
    case K::nestrow:
        endRow(qMax(2, top().para.depth()));
        return true;
    default:
        return false;
    }
}

void RtfParser::onFontTableWord(RtfKeyword keyword, const RtfToken& token)
{
    switch (keyword) {
    case K::f:
        // Each \fN closes the previous font's name first. A repeated number replaces the earlier
        // entry with a fresh Font.
        if (!token.hasParam)
            break;
        finishFontName();
        m_fontBeingDefined = token.param;
        m_fonts.insert(token.param, Font());
        m_fontNameDone = false;
        break;
    case K::fcharset:
        // \fcharset and \cpg apply only once an \fN has opened an entry that is in the table.
        if (m_fonts.contains(m_fontBeingDefined))
            m_fonts[m_fontBeingDefined].charset = token.param;
        break;
    case K::cpg:
        if (m_fonts.contains(m_fontBeingDefined))
            m_fonts[m_fontBeingDefined].codePage = token.param;
        break;
    case K::u:
        if (token.hasParam)
            onUnicode(token.param);
        break;
    case K::uc:
        top().uc = static_cast<unsigned char>(qBound(0, token.param, 16));
        break;
    default:
        break;
    }
}

void RtfParser::onColorTableWord(RtfKeyword keyword, const RtfToken& token)
{
    // Every colour component is clamped to 0..255.
    const int v = qBound(0, token.param, 255);
    switch (keyword) {
    case K::red:
        m_red = v;
        break;
    case K::green:
        m_green = v;
        break;
    case K::blue:
        m_blue = v;
        break;
    default:
        break;
    }
}

void RtfParser::onPictureWord(RtfKeyword keyword, const RtfToken& token)
{
    RtfPicture& p = m_picture;
    // All picture parameters are clamped to 0..1,000,000, so negative sizes or scales become 0.
    const int n = qBound(0, token.param, 1000000);
    switch (keyword) {
    case K::pngblip:
        p.kind = RtfPicture::Kind::Png;
        break;
    case K::jpegblip:
        p.kind = RtfPicture::Kind::Jpeg;
        break;
    case K::emfblip:
        p.kind = RtfPicture::Kind::Emf;
        break;
    case K::wmetafile:
        p.kind = RtfPicture::Kind::Wmf;
        // The parameter of \wmetafileN and \pmmetafileN is stored as the picture's map mode.
        p.mapMode = n;
        break;
    case K::dibitmap:
        p.kind = RtfPicture::Kind::Dib;
        break;
    case K::wbitmap:
        p.kind = RtfPicture::Kind::Wbitmap;
        break;
    case K::macpict:
        p.kind = RtfPicture::Kind::MacPict;
        break;
    case K::pmmetafile:
        p.kind = RtfPicture::Kind::Os2Metafile;
        p.mapMode = n;
        break;
    case K::picw:
        p.width = n;
        break;
    case K::pich:
        p.height = n;
        break;
    case K::picwgoal:
        p.goalWidth = n;
        break;
    case K::pichgoal:
        p.goalHeight = n;
        break;
    case K::picscalex:
        p.scaleX = n;
        break;
    case K::picscaley:
        p.scaleY = n;
        break;
    case K::wbmbitspixel:
        p.bitsPerPixel = n;
        break;
    case K::wbmplanes:
        p.planes = n;
        break;
    case K::wbmwidthbytes:
        p.widthBytes = n;
        break;
    default:
        break;
    }
}

void RtfParser::onListPropsWord(RtfKeyword keyword)
{
    // Writes into the state of the group that owns the {\*\pn} group, found by stack index, rather
    // than into the top. The style thus outlives the pn group's closing brace. An owner index
    // outside the stack is ignored.
    if (m_listPropsOwner < 0 || m_listPropsOwner >= int(m_stack.size()))
        return;
    qint8& style = m_stack[size_t(m_listPropsOwner)].para.pnStyle;
    switch (keyword) {
    case K::pnlvlblt:
        style = qint8(QTextListFormat::ListDisc);
        break;
    case K::pnlvlbody:
        // \pnlvlbody keeps a style already chosen. After \pnucrm it stays upper roman; alone it
        // gives decimal.
        if (style == 0)
            style = qint8(QTextListFormat::ListDecimal);
        break;
    case K::pndec:
        style = qint8(QTextListFormat::ListDecimal);
        break;
    case K::pnlcltr:
        style = qint8(QTextListFormat::ListLowerAlpha);
        break;
    case K::pnucltr:
        style = qint8(QTextListFormat::ListUpperAlpha);
        break;
    case K::pnlcrm:
        style = qint8(QTextListFormat::ListLowerRoman);
        break;
    case K::pnucrm:
        style = qint8(QTextListFormat::ListUpperRoman);
        break;
    default:
        break;
    }
}

void RtfParser::onSymbol(char symbol)
{
    switch (symbol) {
    case '*':
        // Only sets the flag for the next word; this handler consumes no destination itself.
        m_starred = true;
        return;
    case '\\':
    case '{':
    case '}':
        // Escaped \\, \{ and \} are passed on as literal bytes, so they are decoded with the text
        // around them.
        onBytes(QByteArrayView(&symbol, 1));
        return;
    case '~':
        addChar(QChar::Nbsp);
        return;
    case '_':
        addChar(0x2011);
        return;
    case '-':
        addChar(0x00AD); // optional hyphen: shown only where a line breaks
        return;
    case '\n':
        // A backslash before a newline acts as a paragraph break, again only in shown text.
        if (top().dest == Dest::Body)
            endParagraph();
        return;
    case '\t':
        addChar(u'\t');
        return;
    default:
        return; // \: index subentry, \| formula and unknown symbols show nothing
    }
}
