#include "RtfParser.h"

#include "RtfImageFormat.h"

#include <QImage>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <array>
#include <atomic>

namespace {

using K = RtfKeyword;

// Groups deeper than this keep the state of the group at the cap.
constexpr size_t kMaxGroupDepth = 16384;

// Non-hex bytes map to -1, so any byte can index the table without a range check. The table is
// built at compile time.
constexpr std::array<signed char, 256> makeHexTable()
{
    std::array<signed char, 256> t{};
    for (auto& v : t)
        v = -1;
    for (int c = '0'; c <= '9'; ++c)
        t[size_t(c)] = static_cast<signed char>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c)
        t[size_t(c)] = static_cast<signed char>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c)
        t[size_t(c)] = static_cast<signed char>(c - 'A' + 10);
    return t;
}
constexpr std::array<signed char, 256> kHex = makeHexTable();

// Keeps out of the document what QTextDocument gives a meaning of its own
// (block and frame separators, the object character) and broken surrogates.
void sanitize(QString& text)
{
    // The first pass only scans. Text that needs no change returns without being copied.
    const qsizetype n = text.size();
    const QChar* in = text.constData();
    qsizetype i = 0;
    for (; i < n; ++i) {
        const char16_t c = in[i].unicode();
        if (c < 0x20 || (c >= 0xD800 && c <= 0xDFFF) || c == 0x2029 || c == 0xFFFC || c == 0xFDD0 ||
            c == 0xFDD1)
            break;
    }
    if (i == n)
        return;
    QString out;
    // Each input character yields at most one output character, so n is always enough room.
    out.reserve(n);
    out.append(in, i);
    for (; i < n; ++i) {
        const char16_t c = in[i].unicode();
        // Control characters are dropped, except tab, which the document shows as a tab.
        if (c < 0x20) {
            if (c == '\t')
                out.append(QChar(c));
        } else if (QChar::isHighSurrogate(c)) {
            // A high surrogate is kept only with the low surrogate that follows it. Both are
            // copied and i skips the low one. A lone high surrogate becomes U+FFFD.
            if (i + 1 < n && QChar::isLowSurrogate(in[i + 1].unicode())) {
                out.append(in[i]);
                out.append(in[++i]);
            } else {
                out.append(QChar(QChar::ReplacementCharacter));
            }
        } else if (QChar::isLowSurrogate(c) || c == 0xFFFC || c == 0xFDD0 || c == 0xFDD1) {
            out.append(QChar(QChar::ReplacementCharacter));
        } else if (c == 0x2029) {
            // U+2029 is the separator QTextDocument puts between blocks. Turning it into a line
            // separator keeps the break without splitting the block.
            out.append(QChar(QChar::LineSeparator));
        } else {
            out.append(QChar(c));
        }
    }
    text = out;
}

// The marker text of a list paragraph as a list style, 0 when it is not a
// plain bullet or number.
qint8 classifyMarker(const QString& marker)
{
    // Tabs and surrounding spaces are removed, so "\t•\t" classifies as the single character "•".
    // Characters from 0xF020 to 0xF0FF are symbol-font bytes shown at U+F000 + b.
    QString s = marker;
    s.remove(QLatin1Char('\t'));
    s = s.trimmed();
    if (s.size() == 1) {
        const char16_t c = s.at(0).unicode();
        if (c == 0x2022 || c == 0x00B7 || c == 0x25CF || c == 0x25AA || c == 0x25A0 || c == 0x25E6 ||
            c == 0x2013 || c == 0x2014 || c == '-' || c == '*' || c == 'o' || c == 0x2219 ||
            (c >= 0xF020 && c <= 0xF0FF))
            return qint8(QTextListFormat::ListDisc);
        return 0;
    }
    // A single character never reaches these patterns because it returned above. So "7" is not a
    // number, while "7.", "12" and "(3)" are. "a)" reads as lower alpha and "(B." as upper alpha.
    // The patterns are compiled once.
    static const QRegularExpression number(QStringLiteral("^\\(?[0-9]{1,4}[.)]?$"));
    static const QRegularExpression lower(QStringLiteral("^\\(?[a-z][.)]$"));
    static const QRegularExpression upper(QStringLiteral("^\\(?[A-Z][.)]$"));
    if (number.match(s).hasMatch())
        return qint8(QTextListFormat::ListDecimal);
    if (lower.match(s).hasMatch())
        return qint8(QTextListFormat::ListLowerAlpha);
    if (upper.match(s).hasMatch())
        return qint8(QTextListFormat::ListUpperAlpha);
    return 0;
}

// The target of a HYPERLINK field instruction, empty for other fields.
QString hyperlinkTarget(const QString& instruction)
{
    // Single-letter switches other than \l are skipped. An optional \l is caught in group 1, and
    // the target is either a quoted string in group 2 or a bare word in group 3. For example,
    // HYPERLINK \l "intro" yields "#intro".
    static const QRegularExpression re(
        QStringLiteral(
            "^\\s*HYPERLINK\\s+(?:\\\\[a-km-z]\\s+)*(?:(\\\\l)\\s+)?(?:\"((?:[^\"\\\\]|\\\\.)*)\"|(\\S+))"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(instruction);
    if (!m.hasMatch())
        return {};
    QString target;
    // A null capture means the quoted branch did not match. An empty quoted string gives an empty
    // target, which the caller treats as no link.
    if (m.captured(2).isNull()) {
        target = m.captured(3);
    } else {
        // Inside quotes a field code writes \\ for a backslash and \" for a quote.
        const QString quoted = m.captured(2);
        for (qsizetype i = 0; i < quoted.size(); ++i) {
            if (quoted[i] == QLatin1Char('\\') && i + 1 < quoted.size() &&
                (quoted[i + 1] == QLatin1Char('\\') || quoted[i + 1] == QLatin1Char('"')))
                ++i;
            target += quoted[i];
        }
    }
    if (!m.captured(1).isEmpty())
        target.prepend(QLatin1Char('#'));
    target.removeIf([](QChar c) { return c.unicode() < 0x20 || c.isSurrogate(); }); // no address holds them
    return target;
}

// Shared by every parser, so the image resource names stay distinct across documents and threads.
std::atomic<quint64> g_imageCounter{0};

} // namespace
// ---------------------------------------------------------------------------

void RtfParser::PendingText::addBytes(QByteArrayView data, int cp, RtfCodePages& pages)
{
    // Bytes of another code page are decoded first, so the byte buffer only ever holds one code
    // page. A multi-byte character split across two runs of the same code page stays whole until
    // it is decoded.
    if (!bytes.isEmpty() && cp != codePage)
        decode(pages);
    bytes.append(data);
    codePage = cp;
}

void RtfParser::PendingText::addChar(char16_t c, RtfCodePages& pages)
{
    // Pending bytes are decoded before the character is added, so text keeps its order.
    decode(pages);
    text.append(QChar(c));
}

void RtfParser::PendingText::decode(RtfCodePages& pages)
{
    if (bytes.isEmpty())
        return;
    text += pages.decode(bytes, codePage);
    bytes.clear();
}

QString RtfParser::PendingText::take(RtfCodePages& pages)
{
    decode(pages);
    // The text is moved out and the buffer reset, so the same buffer can collect the next run.
    QString result = std::move(text);
    text = QString();
    return result;
}

// ---------------------------------------------------------------------------

RtfParser::RtfParser(QByteArrayView data, QTextDocument* document)
    : m_document(document), m_tokens(data), m_builder(document)
{
    // Index 0 holds the document-level state, which onGroupEnd never pops.
    m_stack.reserve(64);
    m_stack.emplace_back();
}

void RtfParser::run()
{
    for (;;) {
        const RtfToken token = m_tokens.next();
        // A pending \* lasts only across control words and symbols. Text, braces, hex bytes and
        // binary data clear it.
        if (token.type != RtfToken::Type::ControlWord && token.type != RtfToken::Type::ControlSymbol)
            m_starred = false;
        switch (token.type) {
        case RtfToken::Type::End:
            finish();
            return;
        case RtfToken::Type::GroupStart:
            onGroupStart();
            break;
        case RtfToken::Type::GroupEnd:
            onGroupEnd();
            break;
        case RtfToken::Type::ControlWord:
            if (m_ucSkip > 0) {
                --m_ucSkip;
                break;
            }
            onWord(token);
            break;
        case RtfToken::Type::ControlSymbol:
            if (m_ucSkip > 0) {
                --m_ucSkip;
                break;
            }
            onSymbol(token.symbol);
            break;
        case RtfToken::Type::HexByte: {
            if (m_ucSkip > 0) {
                --m_ucSkip;
                break;
            }
            // Text written as escapes comes in long runs of them: take them in one go.
            char bytes[1024];
            bytes[0] = char(token.byte);
            // The first byte comes from the token. readHexRun fills the rest of the buffer, up to
            // 1023 more bytes, and returns how many it wrote.
            const qsizetype n = 1 + m_tokens.readHexRun(bytes + 1, qsizetype(sizeof bytes) - 1);
            onBytes(QByteArrayView(bytes, n));
            break;
        }
        case RtfToken::Type::Text: {
            QByteArrayView data = token.data;
            if (m_ucSkip > 0) {
                const qsizetype n = qMin<qsizetype>(m_ucSkip, data.size());
                data = data.sliced(n);
                m_ucSkip -= int(n);
            }
            if (!data.isEmpty())
                onBytes(data);
            break;
        }
        case RtfToken::Type::Binary:
            onBinary(token.data);
            break;
        }
    }
}

void RtfParser::onGroupStart()
{
    // The fallback skip never crosses a group boundary.
    m_ucSkip = 0;
    // Past the cap, groups are only counted. Their content is read with the state at the cap, and
    // their closing braces just lower the count.
    if (m_stack.size() >= kMaxGroupDepth || m_extraDepth > 0) {
        ++m_extraDepth;
        return;
    }
    // A new group inherits all of its parent's state.
    m_stack.push_back(m_stack.back());
}

void RtfParser::onGroupEnd()
{
    m_ucSkip = 0;
    if (m_extraDepth > 0) {
        --m_extraDepth;
        return;
    }
    if (m_stack.size() <= 1)
        return; // a closing brace too many
    const State leaving = m_stack.back();
    m_stack.pop_back();
    // The group's own state and the state it returns to decide what ends. For example, a nested
    // group inside the font table does not end the table.
    leaveDestination(leaving, m_stack.back());
    // m_objectDepth is the stack size at which \object was read. Once the stack falls below it,
    // the object group has closed.
    if (m_objectDepth > int(m_stack.size()))
        m_objectDepth = -1; // the \object group closed
    if (m_shppictParent > int(m_stack.size()))
        m_shppictParent = -1;
    // After a \shppict group closes, its parent's stack size is remembered. A \nonshppict group
    // opened next at that level is then recognised as its fallback and skipped.
    if (leaving.shppict && !m_stack.back().shppict)
        m_shppictParent = int(m_stack.size());
    // Replacing the base state with the closing group's state keeps that formatting for trailing
    // text. The destination is reset to Body, and no field carries over.
    if (m_stack.size() == 1) {
        // The document group closed. Text after it is still read, with the
        // document's last formatting.
        m_stack[0] = leaving;
        m_stack[0].dest = Dest::Body;
        m_stack[0].field = -1;
    }
}

void RtfParser::leaveDestination(const State& leaving, const State& outer)
{
    switch (leaving.dest) {
    case Dest::FontTable:
        // A font entry whose name had no closing ';' is completed when its group ends.
        finishFontName();
        if (outer.dest != Dest::FontTable) {
            m_fontBeingDefined = -1;
            invalidateCaches();
        }
        break;
    case Dest::ColorTable:
        if (outer.dest != Dest::ColorTable) {
            // A last color entry written without a closing ';' is still kept.
            if (m_red >= 0 || m_green >= 0 || m_blue >= 0)
                pushColor();
            invalidateCaches();
        }
        break;
    case Dest::Picture:
        // m_pictureDepth is the stack size with the \pict group on top. The popped stack is
        // smaller only when the \pict group itself closed, not one of its nested groups.
        if (int(m_stack.size()) < m_pictureDepth)
            finishPicture(outer);
        break;
    case Dest::ListMarker:
        if (outer.dest != Dest::ListMarker) {
            // The marker is decoded now and applied when the paragraph's first shown content, a
            // picture or its end arrives.
            m_marker.decode(m_codePages);
            m_markerPending = true;
        }
        break;
    default:
        break;
    }
}

void RtfParser::skipCurrentGroup()
{
    // Outside every group there is no brace to skip to. Otherwise the tokenizer skips past the
    // matching brace, and onGroupEnd then pops the state as if that brace had been read.
    if (m_stack.size() <= 1 && m_extraDepth == 0)
        return; // not inside a group: nothing to skip
    m_tokens.skipGroup();
    onGroupEnd();
}

// ---------------------------------------------------------------------------

void RtfParser::onWord(const RtfToken& token)
{
    const RtfKeyword keyword = lookupRtfKeyword(token.word);
    const bool starred = m_starred;
    m_starred = false;
    if (onDestinationWord(keyword, starred))
        return;
    // Only words at the \object group's own level, and not inside its nested groups, are kept as
    // the object's words.
    if (!starred && m_objectDepth == int(m_stack.size()) && top().dest == Dest::Body &&
        (token.word.startsWith("obj") || token.word.startsWith("rslt"))) {
        // The object's own words (\objemb, \objw, \objsetsize ...), kept as written.
        m_object.words += '\\';
        m_object.words += token.word;
        if (token.hasParam)
            m_object.words += QByteArray::number(token.param);
        return;
    }
    if (starred) {
        skipCurrentGroup(); // {\*\unknown ...}
        return;
    }
    switch (top().dest) {
    case Dest::Body:
    case Dest::FieldInst:
    case Dest::ListMarker:
        onTextWord(keyword, token);
        break;
    case Dest::FontTable:
        onFontTableWord(keyword, token);
        break;
    case Dest::ColorTable:
        onColorTableWord(keyword, token);
        break;
    case Dest::Picture:
        onPictureWord(keyword, token);
        break;
    case Dest::PnProps:
        onListPropsWord(keyword);
        break;
    case Dest::TableProps:
        onTableWord(keyword, token);
        break;
    case Dest::ShapeInst:
    case Dest::Upr:
    case Dest::PictureFileName:
        if (keyword == K::u)
            onUnicode(token.param);
        break;
    case Dest::PictureAnimation:
    case Dest::PictureFile:
    case Dest::ObjectClass:
    case Dest::ObjectName:
    case Dest::ObjectData:
        break;
    }
}

// Words that open a destination. Returns true when the word was one.
bool RtfParser::onDestinationWord(RtfKeyword keyword, bool starred)
{
    State& s = top();
    const bool inText = s.dest == Dest::Body || s.dest == Dest::FieldInst || s.dest == Dest::ListMarker;
    const bool inBody = s.dest == Dest::Body;
    switch (keyword) {
    case K::nonshppict:
        // A \nonshppict with no \shppict just before it at the same level is read like normal
        // content.
        if (inBody && m_shppictParent != int(m_stack.size()) - 1)
            return true; // no modern picture beside it: this one is shown
        // The pairing is used up, so only one \nonshppict is skipped for each \shppict.
        m_shppictParent = -1;
        skipCurrentGroup();
        return true;
    case K::SkipDestination:
    // The \nonesttables group holds a flattened copy for readers without nested tables. It is
    // skipped because the nested tables themselves are read.
    case K::nonesttables:
        skipCurrentGroup();
        return true;
    case K::fonttbl:
        if (!inBody)
            break;
        s.dest = Dest::FontTable;
        m_fontBeingDefined = -1;
        return true;
    case K::colortbl:
        if (!inBody)
            break;
        s.dest = Dest::ColorTable;
        m_colors.clear();
        m_red = m_green = m_blue = -1;
        return true;
    case K::pict:
        // Only one picture is gathered at a time. A \pict nested in another, or one outside text,
        // is skipped whole.
        if (!inText || m_pictureDepth >= 0) {
            skipCurrentGroup();
            return true;
        }
        m_picture = RtfPicture();
        m_pictureDepth = int(m_stack.size());
        // Hidden pictures, and those in field instructions or list markers, are still consumed but
        // are not shown.
        m_pictureShown = inBody && !s.chr.hidden;
        m_hexHigh = -1;
        s.dest = Dest::Picture;
        return true;
    case K::qvgif:
    case K::qvfile:
    case K::qvfilename:
        // These private destinations are honoured only when starred and opened inside a \pict
        // group.
        if (s.dest != Dest::Picture || !starred) {
            skipCurrentGroup();
            return true;
        }
        if (keyword == K::qvgif) {
            s.dest = Dest::PictureAnimation;
            m_animationHexHigh = -1;
        } else if (keyword == K::qvfile) {
            s.dest = Dest::PictureFile;
            m_picture.hasFile = true;
            m_fileHexHigh = -1;
        } else {
            s.dest = Dest::PictureFileName;
        }
        return true;
    case K::object:
        if (!inBody)
            break;
        // A nested \object does not restart the object being gathered.
        if (m_objectDepth < 0) {
            m_objectDepth = int(m_stack.size());
            m_object = EmbeddedObject();
        }
        return true; // read through: its result is what is shown
    case K::objclass:
    case K::objname:
    case K::objdata:
        // The parts of an object count only when their group is a direct child of the \object
        // group.
        if (m_objectDepth < 0 || int(m_stack.size()) != m_objectDepth + 1 || !inBody) {
            skipCurrentGroup();
            return true;
        }
        s.dest = keyword == K::objclass  ? Dest::ObjectClass
                 : keyword == K::objname ? Dest::ObjectName
                                         : Dest::ObjectData;
        m_objectHexHigh = -1;
        return true;
    case K::shppict:
        if (!inBody)
            break;
        s.shppict = true;
        return true;
    case K::result:
    case K::shp:
    case K::shprslt:
        if (!inBody)
            break;
        return true; // read through: their pictures and results are what is shown
    case K::field:
        if (!inBody)
            break;
        // The field index lives in the group state, so the field's \fldinst and \fldrslt groups
        // inherit it through the state copy.
        s.field = int(m_fieldInstructions.size());
        m_fieldInstructions.emplace_back();
        return true;
    case K::fldinst:
        if (s.field < 0 || !inBody) {
            skipCurrentGroup();
            return true;
        }
        s.dest = Dest::FieldInst;
        return true;
    case K::fldrslt:
        if (s.field < 0 || !inBody)
            break;
        {
            // When the result starts, the instruction text is taken and parsed. A HYPERLINK target
            // gets an index in m_links, and the result's text and pictures carry that index
            // through the inherited state. For example, HYPERLINK \l "top" stores "#top".
            const QString target = hyperlinkTarget(m_fieldInstructions[size_t(s.field)].take(m_codePages));
            if (!target.isEmpty()) {
                s.chr.link = int(m_links.size());
                m_links.append(target);
            }
        }
        return true;
    case K::pntext:
    case K::listtext:
        if (!inBody)
            break;
        s.dest = Dest::ListMarker;
        m_marker = PendingText();
        m_markerPending = false;
        return true;
    case K::pn:
        if (!inBody || m_stack.size() < 2)
            break;
        s.dest = Dest::PnProps;
        // The index of the parent State, so \pn's words set list properties on the group that
        // holds \pn rather than on the \pn group, which is about to be popped.
        m_listPropsOwner = int(m_stack.size()) - 2;
        return true;
    case K::shpinst:
        if (!inBody)
            break;
        s.dest = Dest::ShapeInst;
        return true;
    case K::shptxt:
        if (s.dest != Dest::ShapeInst)
            break;
        // Inside a shape instance, \shptxt switches back to Body so the shape's text is shown.
        s.dest = Dest::Body;
        return true;
    case K::nesttableprops:
        if (!inBody)
            break;
        s.dest = Dest::TableProps;
        return true;
    case K::upr:
        if (s.dest == Dest::Upr)
            break;
        s.uprOuter = s.dest;
        s.dest = Dest::Upr;
        return true;
    case K::ud:
        if (s.dest != Dest::Upr)
            break;
        s.dest = s.uprOuter;
        return true;
    default:
        return false;
    }
    // A destination word where it has no meaning: its group is not shown.
    if (starred || s.dest != Dest::Body)
        skipCurrentGroup();
    return true;
}

// ---------------------------------------------------------------------------
// Text

void RtfParser::onBytes(QByteArrayView data)
{
    switch (top().dest) {
    case Dest::Body:
        addBodyBytes(data);
        break;
    case Dest::FontTable:
        addFontTableBytes(data);
        break;
    case Dest::ColorTable:
        // Each ';' ends one color entry. All other bytes are ignored.
        for (char c : data) {
            if (c == ';')
                pushColor();
        }
        break;
    case Dest::Picture:
        addPictureHex(data);
        break;
    case Dest::PictureAnimation:
        addHex(data, m_picture.animation, m_animationHexHigh);
        break;
    case Dest::PictureFile:
        addHex(data, m_picture.file, m_fileHexHigh);
        break;
    case Dest::PictureFileName:
        m_picture.fileName += QString::fromLatin1(data); // written as ASCII and \u
        break;
    case Dest::ObjectClass:
        m_object.className.append(data);
        break;
    case Dest::ObjectName:
        m_object.name.append(data);
        break;
    case Dest::ObjectData:
        addHex(data, m_object.data, m_objectHexHigh);
        break;
    case Dest::FieldInst:
        if (top().field >= 0)
            m_fieldInstructions[size_t(top().field)].addBytes(data, currentCodePage(), m_codePages);
        break;
    case Dest::ListMarker:
        m_marker.addBytes(data, currentCodePage(), m_codePages);
        break;
    default:
        break;
    }
}

void RtfParser::onBinary(QByteArrayView data)
{
    // \bin data is taken raw, without hex decoding, and only inside the picture and object
    // destinations.
    if (top().dest == Dest::Picture)
        m_picture.bytes.append(data);
    else if (top().dest == Dest::PictureAnimation)
        m_picture.animation.append(data);
    else if (top().dest == Dest::ObjectData)
        m_object.data.append(data);
    else if (top().dest == Dest::PictureFile)
        m_picture.file.append(data);
}

void RtfParser::onUnicode(int value)
{
    m_ucSkip = top().uc;
    // Values above 32767 are written as negatives. For example, -4064 + 65536 = 61472, which is
    // 0xF020.
    char16_t unit = static_cast<char16_t>(value < 0 ? value + 65536 : value);
    if (value < -32768 || value > 65535)
        unit = QChar::ReplacementCharacter;
    if (unit >= 0xF020 && unit <= 0xF0FF && currentCodePage() == RtfCodePages::kSymbol)
        unit = RtfCodePages::symbolToUnicode(static_cast<unsigned char>(unit - 0xF000));
    addChar(unit);
}

void RtfParser::addChar(char16_t c)
{
    switch (top().dest) {
    case Dest::Body:
        addBodyChar(c);
        break;
    case Dest::FontTable:
        if (!m_fontNameDone)
            m_fontName.addChar(c, m_codePages);
        break;
    case Dest::FieldInst:
        if (top().field >= 0)
            m_fieldInstructions[size_t(top().field)].addChar(c, m_codePages);
        break;
    case Dest::ListMarker:
        m_marker.addChar(c, m_codePages);
        break;
    case Dest::PictureFileName:
        m_picture.fileName += QChar(c);
        break;
    default:
        break;
    }
}

void RtfParser::addBodyBytes(QByteArrayView data)
{
    // The stack holds a single state only outside the document group. White space there is
    // dropped, but other text is still shown.
    if (m_stack.size() == 1 && data.trimmed().isEmpty())
        return; // white space after the document's last brace
    if (beginBodyContent())
        m_body.addBytes(data, currentCodePage(), m_codePages);
}

void RtfParser::addBodyChar(char16_t c)
{
    if (beginBodyContent())
        m_body.addChar(c, m_codePages);
}

// Called before anything shown is added. Returns false for hidden text.
bool RtfParser::beginBodyContent()
{
    const State& s = top();
    if (s.chr.hidden)
        return false;
    if (m_markerPending)
        resolveMarker();
    const int depth = s.para.depth();
    // A change of character properties or table depth ends the current run, so each insertText
    // call has one format and one depth. A paragraph change alone does not, and the last paragraph
    // properties seen win.
    if (m_hasBody && (m_bodyDepth != depth || !(m_bodyProps == s.chr)))
        flushBody();
    m_bodyProps = s.chr;
    m_bodyPara = s.para;
    m_bodyDepth = depth;
    m_hasBody = true;
    return true;
}

void RtfParser::flushBody()
{
    if (!m_hasBody)
        return;
    m_hasBody = false;
    QString text = m_body.take(m_codePages);
    sanitize(text);
    // Text that sanitize emptied is not inserted, so no empty run reaches the builder.
    if (!text.isEmpty())
        m_builder.insertText(text, charFormat(m_bodyProps), m_bodyDepth, blockFormat(m_bodyPara));
}

// A list paragraph's marker (\pntext, \listtext) arrived before its text.
// Plain bullets and numbers become a list of the document; any other marker
// stays as text.
void RtfParser::resolveMarker()
{
    m_markerPending = false;
    const QString marker = m_marker.take(m_codePages);
    const ParaProps& p = top().para;
    // A list style from \pn paragraph properties takes precedence. Marker text is classified only
    // for paragraphs with a list id; otherwise it is shown as ordinary text.
    if (p.pnStyle != 0) {
        m_paragraphListStyle = p.pnStyle;
        return;
    }
    const qint8 style = p.listId > 0 ? classifyMarker(marker) : 0;
    if (style != 0) {
        m_paragraphListStyle = style;
        return;
    }
    // m_markerPending is already cleared, so adding these characters through beginBodyContent does
    // not come back here.
    for (QChar ch : marker)
        addBodyChar(ch.unicode());
}

void RtfParser::endParagraph()
{
    if (m_markerPending)
        resolveMarker();
    flushBody();
    const ParaProps& p = top().para;
    m_builder.endParagraph(blockFormat(p), listStyle(p), p.depth());
    // The list style found for the paragraph applies only to that paragraph.
    m_paragraphListStyle = 0;
}

void RtfParser::endCell(int depth)
{
    if (m_markerPending)
        resolveMarker();
    flushBody();
    const ParaProps& p = top().para;
    m_builder.endCell(blockFormat(p), listStyle(p), depth);
    m_paragraphListStyle = 0;
}

void RtfParser::endRow(int depth)
{
    flushBody();
    // The \cellx edges gathered for the row let the builder set column widths.
    m_builder.endRow(depth, m_cellEdges);
}

void RtfParser::finish()
{
    // Closing every open group finishes any picture or destination still gathering. It also leaves
    // the last group's formatting in the base state used for the final paragraph.
    while (m_stack.size() > 1 || m_extraDepth > 0)
        onGroupEnd();
    if (m_markerPending)
        resolveMarker();
    flushBody();
    const ParaProps& p = top().para;
    m_builder.finish(blockFormat(p), listStyle(p), p.depth());
}

// ---------------------------------------------------------------------------
// Header tables

void RtfParser::addFontTableBytes(QByteArrayView data)
{
    while (!data.isEmpty()) {
        // Each ';' ends the name of the font being defined. After it, m_fontNameDone keeps later
        // bytes out of that name.
        const qsizetype semicolon = data.indexOf(';');
        const QByteArrayView part = semicolon < 0 ? data : data.first(semicolon);
        if (!m_fontNameDone && m_fontBeingDefined != -1) {
            // A symbol font's name is in the document's code page, not in its own.
            const int cp = codePageOf(m_fontBeingDefined);
            m_fontName.addBytes(part, cp < 0 ? m_documentCodePage : cp, m_codePages);
        }
        if (semicolon < 0)
            break;
        finishFontName();
        m_fontNameDone = true;
        data = data.sliced(semicolon + 1);
    }
}

void RtfParser::finishFontName()
{
    // The buffer is emptied before the checks, so leftover bytes never join the next font's name.
    const QString name = m_fontName.take(m_codePages).trimmed();
    if (m_fontBeingDefined == -1 || m_fontNameDone)
        return;
    auto it = m_fonts.find(m_fontBeingDefined);
    // The first non-empty name of a known font wins. Later names for the same font are ignored.
    if (it != m_fonts.end() && !name.isEmpty() && it->name.isEmpty())
        it->name = name;
}

void RtfParser::pushColor()
{
    // At most 4096 entries are kept. Beyond that, each ';' only resets the components. An entry
    // with no components becomes an invalid QColor, and a missing component reads as 0, so
    // "\red255;" gives (255, 0, 0).
    if (m_colors.size() < 4096) {
        if (m_red < 0 && m_green < 0 && m_blue < 0)
            m_colors.append(QColor());
        else
            m_colors.append(QColor(qMax(0, m_red), qMax(0, m_green), qMax(0, m_blue)));
    }
    m_red = m_green = m_blue = -1;
}

// ---------------------------------------------------------------------------
// Pictures

void RtfParser::addPictureHex(QByteArrayView data)
{
    addHex(data, m_picture.bytes, m_hexHigh);
}

void RtfParser::addHex(QByteArrayView data, QByteArray& out, int& high)
{
    // The output first grows to the worst case of half the input plus one byte, with its capacity
    // at least doubled. It is truncated to the bytes written at the end. A dangling nibble stays
    // in high across calls, so "4" then "1" in two calls yields 0x41, and non-hex characters such
    // as spaces are skipped.
    const qsizetype at = out.size();
    if (out.capacity() - at < data.size() / 2 + 1)
        out.reserve(qMax(at + data.size() / 2 + 1, out.capacity() * 2));
    out.resize(at + data.size() / 2 + 1);
    char* dst = out.data() + at;
    for (char ch : data) {
        const int v = kHex[static_cast<unsigned char>(ch)];
        if (v < 0)
            continue;
        if (high < 0) {
            high = v;
        } else {
            *dst++ = char(high * 16 + v);
            high = -1;
        }
    }
    out.truncate(dst - out.data());
}

void RtfParser::finishPicture(const State& outer)
{
    // The picture state is reset before any early return, so the next \pict always starts clean.
    m_pictureDepth = -1;
    RtfPicture picture = std::move(m_picture);
    m_picture = RtfPicture();
    // A picture is only inserted when it was marked shown, has data and closes directly into body
    // text.
    if (!m_pictureShown || picture.bytes.isEmpty() || outer.dest != Dest::Body)
        return;
    if (m_markerPending)
        resolveMarker();
    flushBody();
    RtfPicture::Image image = picture.toImage();
    // The GIF replaces the still image only when it has the GIF signature and Qt can decode it.
    // The display size still comes from the still picture.
    if (picture.animation.startsWith("GIF8") && !QImage::fromData(picture.animation).isNull())
        image.resource = picture.animation; // shown at the still picture's size

    // The counter is increased before use, so the first name ends in 1.
    const QString name = QStringLiteral("rtfimage:%1").arg(++g_imageCounter);
    m_document->addResource(QTextDocument::ImageResource, QUrl(name), image.resource);
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(image.displaySize.width());
    format.setHeight(image.displaySize.height());
    // Metafiles are shown through a placeholder, so their original bytes, map mode and written
    // extent travel with the format.
    if (image.metafileKind != 0) {
        format.setProperty(RtfImageFormat::MetafileType, image.metafileKind);
        format.setProperty(RtfImageFormat::MetafileData, picture.bytes);
        format.setProperty(RtfImageFormat::MetafileMapMode, picture.mapMode);
        format.setProperty(RtfImageFormat::MetafileExtent, QSize(picture.width, picture.height));
    }
    if (picture.hasFile && !picture.fileName.isEmpty()) {
        format.setProperty(RtfImageFormat::EmbeddedFileName, picture.fileName);
        format.setProperty(RtfImageFormat::EmbeddedFileData, picture.file);
    }
    // The index is checked against m_links before it is used.
    if (outer.chr.link >= 0 && outer.chr.link < m_links.size()) {
        // A picture inside a link is part of it.
        format.setAnchor(true);
        format.setAnchorHref(m_links.at(outer.chr.link));
    }
    // Only the first picture shown for an \object carries the object's data. placed stops later
    // pictures from repeating it.
    if (m_objectDepth >= 0 && !m_object.placed) {
        m_object.placed = true;
        format.setProperty(RtfImageFormat::ObjectWords, m_object.words);
        format.setProperty(RtfImageFormat::ObjectClass, m_object.className.trimmed());
        format.setProperty(RtfImageFormat::ObjectName, m_object.name.trimmed());
        format.setProperty(RtfImageFormat::ObjectData, m_object.data);
    }
    // The image goes in at the table depth of the paragraph around the picture group. That
    // paragraph's format is given in case a table starts right after it.
    m_builder.insertImage(format, outer.para.depth(), blockFormat(outer.para));
}
