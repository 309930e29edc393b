#pragma once

#include "RtfCodePages.h"
#include "RtfDocumentBuilder.h"
#include "RtfKeywords.h"
#include "RtfPicture.h"
#include "RtfTokenizer.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <vector>

class QTextDocument;

// The state machine behind RtfReader: tokens in, document out. Groups keep
// their state on an explicit stack (never the call stack), so nesting depth
// costs memory only, and only up to a cap.
class RtfParser
{
public:
    RtfParser(QByteArrayView data, QTextDocument* document);
    Q_DISABLE_COPY_MOVE(RtfParser)

    void run();

    // Formatting of one run of text. Colours and fonts are indices into the
    // document's tables; the font -1 is the default font (\deff).
    struct CharProps
    {
        int font = -1;
        int halfPoints = 24;
        int foreground = -1;
        int background = -1;
        int link = -1;
        qint8 vertical = 0; // 1 superscript, -1 subscript
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool strike = false;
        bool hidden = false;
        bool operator==(const CharProps&) const = default;
    };

    // Paragraph properties in twips, as written.
    struct ParaProps
    {
        int left = 0;
        int right = 0;
        int first = 0;
        int before = 0;
        int after = 0;
        int lineSpacing = 0;
        int itap = -1;     // \itapN, -1 when not given
        int listId = 0;    // \lsN
        int listLevel = 0; // \ilvlN
        qint8 align = 0;   // 0 left, 1 right, 2 centre, 3 justified
        qint8 pnStyle = 0; // QTextListFormat::Style from {\*\pn ...}, 0 = none
        bool lineMultiple = false;
        bool inTable = false;
        bool operator==(const ParaProps&) const = default;
        int depth() const;
    };

private:
    enum class Dest : unsigned char {
        Body, // shown text
        FontTable,
        ColorTable,
        Picture,
        PictureAnimation, // {\*\qvgif ...} inside a picture: the GIF it shows
        PictureFile,      // {\*\qvfile ...} inside a picture: an embedded file's bytes
        PictureFileName,  // {\*\qvfilename ...}: its name
        ObjectClass,      // {\*\objclass ...} of an \object
        ObjectName,       // {\*\objname ...}
        ObjectData,       // {\*\objdata ...}
        FieldInst,        // field instruction, read for hyperlinks
        ListMarker,       // \pntext, \listtext: the marker of a list paragraph
        PnProps,          // {\*\pn ...}: list properties of the paragraph
        ShapeInst,        // shape properties: nothing but the text box \shptxt is read
        Upr,              // {\upr{ansi}{\*\ud{unicode}}}: only the \ud part is read
        TableProps,       // {\*\nesttableprops ...}: row definition and \nestrow
    };

    struct State
    {
        CharProps chr;
        ParaProps para;
        Dest dest = Dest::Body;
        Dest uprOuter = Dest::Body;
        unsigned char uc = 1;
        int field = -1;
        bool shppict = false; // inside {\*\shppict ...}
    };

    struct Font
    {
        QString name;
        int charset = -1;
        int codePage = 0;
    };

    // Bytes of one code page collected until they are decoded in one go, so a
    // double-byte character split over two \'hh escapes decodes whole.
    struct PendingText
    {
        QByteArray bytes;
        int codePage = 0;
        QString text;
        void addBytes(QByteArrayView data, int cp, RtfCodePages& pages);
        void addChar(char16_t c, RtfCodePages& pages);
        void decode(RtfCodePages& pages);
        QString take(RtfCodePages& pages);
        bool isEmpty() const { return bytes.isEmpty() && text.isEmpty(); }
    };

    State& top() { return m_stack.back(); }

    void onGroupStart();
    void onGroupEnd();
    void onWord(const RtfToken& token);
    void onSymbol(char symbol);
    void onBytes(QByteArrayView data);
    void onBinary(QByteArrayView data);
    void onUnicode(int value);
    void finish();

    bool onDestinationWord(RtfKeyword keyword, bool starred);
    void onTextWord(RtfKeyword keyword, const RtfToken& token);
    bool onTableWord(RtfKeyword keyword, const RtfToken& token);
    void onFontTableWord(RtfKeyword keyword, const RtfToken& token);
    void onColorTableWord(RtfKeyword keyword, const RtfToken& token);
    void onPictureWord(RtfKeyword keyword, const RtfToken& token);
    void onListPropsWord(RtfKeyword keyword);
    void skipCurrentGroup();
    void leaveDestination(const State& leaving, const State& outer);

    void addChar(char16_t c);
    void addBodyBytes(QByteArrayView data);
    void addBodyChar(char16_t c);
    bool beginBodyContent();
    void flushBody();
    void resolveMarker();
    void endParagraph();
    void endCell(int depth);
    void endRow(int depth);

    void addFontTableBytes(QByteArrayView data);
    void finishFontName();
    void pushColor();
    void addPictureHex(QByteArrayView data);
    static void addHex(QByteArrayView data, QByteArray& out, int& high);
    void finishPicture(const State& outer);

    int codePageOf(int font);
    int currentCodePage() { return codePageOf(top().chr.font); }
    QTextCharFormat charFormat(const CharProps& props);
    QTextBlockFormat blockFormat(const ParaProps& props);
    RtfDocumentBuilder::ListStyle listStyle(const ParaProps& props) const;
    QColor color(int index) const;
    void invalidateCaches();

    QTextDocument* m_document;
    RtfTokenizer m_tokens;
    RtfDocumentBuilder m_builder;
    RtfCodePages m_codePages;

    std::vector<State> m_stack;
    int m_extraDepth = 0; // groups nested beyond the cap: read as if their braces were absent
    int m_ucSkip = 0;     // fallback characters of the last \uN still to skip
    bool m_starred = false;

    int m_documentCodePage = RtfCodePages::kNone;
    int m_defaultFont = -1;
    QHash<int, Font> m_fonts;
    int m_fontBeingDefined = -1;
    bool m_fontNameDone = false;
    PendingText m_fontName;
    int m_cachedFont = -2;
    int m_cachedCodePage = 0;

    QList<QColor> m_colors;
    int m_red = -1;
    int m_green = -1;
    int m_blue = -1;

    // Body text not yet handed to the document, with the formatting and
    // table depth it arrived under.
    PendingText m_body;
    CharProps m_bodyProps;
    ParaProps m_bodyPara;
    int m_bodyDepth = 0;
    bool m_hasBody = false;

    PendingText m_marker;
    bool m_markerPending = false;
    qint8 m_paragraphListStyle = 0;
    int m_listPropsOwner = -1;

    std::vector<PendingText> m_fieldInstructions;
    QStringList m_links;

    // The \object being read: its words and data go onto its result picture.
    struct EmbeddedObject
    {
        QByteArray words;
        QByteArray className;
        QByteArray name;
        QByteArray data;
        bool placed = false;
    };
    EmbeddedObject m_object;
    // Depth of the group in which a {\*\shppict} just closed: a
    // {\nonshppict} beside it is the same picture for older readers and is
    // skipped; one alone is the only picture there and is shown.
    int m_shppictParent = -1;
    int m_objectDepth = -1;
    int m_objectHexHigh = -1;

    RtfPicture m_picture;
    int m_pictureDepth = -1;
    bool m_pictureShown = false;
    int m_hexHigh = -1;
    int m_animationHexHigh = -1;
    int m_fileHexHigh = -1;

    QList<int> m_cellEdges;

    QHash<CharProps, QTextCharFormat> m_charFormats;
    QHash<ParaProps, QTextBlockFormat> m_blockFormats;
};

size_t qHash(const RtfParser::CharProps& props, size_t seed = 0) noexcept;
size_t qHash(const RtfParser::ParaProps& props, size_t seed = 0) noexcept;
