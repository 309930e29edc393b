/*
 * Describer turns a QTextDocument into a stable list of text lines by walking the root frame in
 * order. It nests into child frames and tables, writes one line per paragraph with its block
 * format, one line per run of text that shares a character format, and one line per picture.
 * Number formatting, image sizing and pixel hashing are fixed, so equal content gives equal lines.
 * differences compares two such lists by position and reports lines that differ as expected/got
 * pairs, plus a note when the line counts differ.
 */
#include "DocumentDump.h"

#include "RtfImageFormat.h"

#include <QCryptographicHash>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

namespace {

QString number(qreal v)
{
    // One decimal place is enough to compare margins and sizes; a negative value that rounds to
    // zero prints as "-0.0" and is folded into "0.0", so sign noise alone never makes a
    // difference.
    QString s = QString::number(v, 'f', 1);
    return s == QLatin1String("-0.0") ? QStringLiteral("0.0") : s;
}

class Describer
{
public:
    // The default font fills in the family and size when a character format leaves them unset.
    explicit Describer(const QTextDocument* document) : m_document(document), m_font(document->defaultFont())
    {}

    QStringList run()
    {
        frame(m_document->rootFrame()->begin(), QString());
        return m_lines;
    }

private:
    void frame(QTextFrame::iterator it, const QString& indent)
    {
        for (; !it.atEnd(); ++it) {
            // A non-table child frame adds no line of its own; its blocks appear at the same
            // indent as the surrounding text.
            if (QTextFrame* child = it.currentFrame()) {
                if (auto* table = qobject_cast<QTextTable*>(child))
                    this->table(table, indent);
                else
                    frame(child->begin(), indent);
                continue;
            }
            QTextFrame::iterator next = it;
            ++next;
            // Qt puts a paragraph just before each table. Looking one item ahead lets block() mark
            // that paragraph when it is empty.
            const bool beforeTable = !next.atEnd() && qobject_cast<QTextTable*>(next.currentFrame());
            block(it.currentBlock(), indent, beforeTable);
        }
    }

    void table(QTextTable* t, const QString& indent)
    {
        m_lines << indent + QStringLiteral("table %1x%2").arg(t->rows()).arg(t->columns());
        for (int r = 0; r < t->rows(); ++r) {
            for (int c = 0; c < t->columns(); ++c) {
                const QTextTableCell cell = t->cellAt(r, c);
                // A spanned cell is returned for every position it covers; only its top-left
                // position is described, so each cell appears once.
                if (cell.row() != r || cell.column() != c)
                    continue;
                m_lines << indent + QStringLiteral("  cell %1,%2 span %3x%4")
                                        .arg(r)
                                        .arg(c)
                                        .arg(cell.rowSpan())
                                        .arg(cell.columnSpan());
                // Cell contents are indented four more spaces; differences trims this indent
                // before reporting.
                frame(cell.begin(), indent + QStringLiteral("    "));
            }
        }
    }

    void block(const QTextBlock& b, const QString& indent, bool beforeTable)
    {
        const QTextBlockFormat f = b.blockFormat();
        if (beforeTable && b.length() <= 1) {
            // An empty paragraph that only carries a table's start shows nothing of its own.
            m_lines << indent + QStringLiteral("para before table");
            return;
        }
        QString line = indent + QStringLiteral("para");
        const Qt::Alignment align = f.alignment() & Qt::AlignHorizontal_Mask;
        line += QStringLiteral(" align=") + (align & Qt::AlignRight     ? QStringLiteral("right")
                                             : align & Qt::AlignHCenter ? QStringLiteral("center")
                                             : align & Qt::AlignJustify ? QStringLiteral("justify")
                                                                        : QStringLiteral("left"));
        // Indent steps become width: a left margin of 10, indent 2 and an indentWidth of 40 show
        // as left=90.0.
        line += QStringLiteral(" left=") + number(f.leftMargin() + f.indent() * m_document->indentWidth());
        line += QStringLiteral(" right=") + number(f.rightMargin());
        // List items report a first-line indent of 0, so the list's own indentation alone decides
        // where they start.
        line += QStringLiteral(" first=") + number(b.textList() ? 0.0 : f.textIndent());
        line += QStringLiteral(" before=") + number(f.topMargin());
        line += QStringLiteral(" after=") + number(f.bottomMargin());
        if (f.lineHeightType() != QTextBlockFormat::SingleHeight)
            line += QStringLiteral(" line=%1/%2").arg(f.lineHeightType()).arg(number(f.lineHeight()));
        if (QTextList* list = b.textList())
            line += QStringLiteral(" list=%1/%2").arg(list->format().style()).arg(list->format().indent());
        m_lines << line;
        QString runFormat;
        QString runText;
        // Consecutive fragments with the same format description are merged into one text line, so
        // the way a document happens to split fragments does not matter.
        auto flush = [&] {
            if (!runText.isEmpty())
                m_lines << indent + QStringLiteral("  text {") + runFormat + QStringLiteral("} \"") +
                               runText + QLatin1Char('"');
            runText.clear();
        };
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat cf = fragment.charFormat();
            if (cf.isImageFormat()) {
                flush();
                // A fragment of several adjacent pictures with one format has one object character
                // per picture, so each gets its own line.
                for (int i = 0; i < fragment.length(); ++i)
                    m_lines << indent + QStringLiteral("  image ") + image(cf.toImageFormat());
                continue;
            }
            const QString desc = charFormat(cf);
            // A change of description ends the current run first; runFormat then takes the new
            // description.
            if (desc != runFormat)
                flush();
            runFormat = desc;
            runText += fragment.text();
        }
        flush();
    }

    QString charFormat(const QTextCharFormat& f) const
    {
        QString family;
        // The family comes from the family list first, then the single family property, then the
        // document's default font.
        const QStringList families = f.fontFamilies().toStringList();
        if (!families.isEmpty() && !families.first().isEmpty())
            family = families.first();
        else if (f.hasProperty(QTextFormat::FontFamily) &&
                 !f.stringProperty(QTextFormat::FontFamily).isEmpty())
            family = f.stringProperty(QTextFormat::FontFamily);
        else
            family = m_font.family();
        qreal size = f.fontPointSize();
        if (size <= 0)
            size = f.hasProperty(QTextFormat::FontPixelSize)
                       ? f.intProperty(QTextFormat::FontPixelSize) * 0.75
                       : m_font.pointSizeF();
        QString s = family + QLatin1Char(' ') + number(size) + QStringLiteral("pt");
        // Weights from DemiBold up count as bold, so different bold weights read alike.
        if (f.fontWeight() >= QFont::DemiBold)
            s += QStringLiteral(" bold");
        if (f.fontItalic())
            s += QStringLiteral(" italic");
        // An underline style other than none counts as underlined even without the underline flag.
        if (f.fontUnderline() || f.underlineStyle() != QTextCharFormat::NoUnderline)
            s += QStringLiteral(" underline");
        if (f.fontStrikeOut())
            s += QStringLiteral(" strike");
        if (f.foreground().style() != Qt::NoBrush)
            s += QStringLiteral(" fg=") + f.foreground().color().name();
        if (f.background().style() != Qt::NoBrush)
            s += QStringLiteral(" bg=") + f.background().color().name();
        if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            s += QStringLiteral(" super");
        else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
            s += QStringLiteral(" sub");
        if (f.isAnchor() && !f.anchorHref().isEmpty())
            s += QStringLiteral(" link=") + f.anchorHref();
        return s;
    }

    QString image(const QTextImageFormat& f) const
    {
        const int metafile = f.intProperty(RtfImageFormat::MetafileType);
        // Metafile pictures are identified by their size, type and a SHA-1 of their stored bytes;
        // they are not decoded.
        if (metafile != 0) {
            const QByteArray data = f.property(RtfImageFormat::MetafileData).toByteArray();
            return number(f.width()) + QLatin1Char('x') + number(f.height()) +
                   QStringLiteral(" metafile %1 ").arg(metafile) +
                   QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex());
        }
        const QVariant resource = m_document->resource(QTextDocument::ImageResource, QUrl(f.name()));
        QImage picture;
        // The resource can be held as encoded bytes, an image or a pixmap; all three become a
        // QImage so they compare the same way.
        if (resource.typeId() == QMetaType::QByteArray)
            picture = QImage::fromData(resource.toByteArray());
        else if (resource.typeId() == QMetaType::QImage)
            picture = resource.value<QImage>();
        else if (resource.typeId() == QMetaType::QPixmap)
            picture = resource.value<QPixmap>().toImage();
        if (picture.isNull())
            return number(f.width()) + QLatin1Char('x') + number(f.height()) + QStringLiteral(" no picture");
        // The size shown: the format's, completed from the picture's own as Qt does.
        qreal w = f.width();
        qreal h = f.height();
        if (w <= 0 && h <= 0) {
            w = picture.width();
            h = picture.height();
        } else if (w <= 0) {
            w = h * picture.width() / picture.height();
        } else if (h <= 0) {
            h = w * picture.height() / picture.width();
        }
        // Converting to ARGB32 first means pictures with the same pixels hash alike whatever their
        // stored format.
        picture = picture.convertToFormat(QImage::Format_ARGB32);
        QCryptographicHash hash(QCryptographicHash::Sha1);
        // Each scan line is hashed over width*4 bytes, leaving out any padding at the end of the
        // line, which is not part of the image.
        for (int y = 0; y < picture.height(); ++y)
            hash.addData(
                QByteArrayView(reinterpret_cast<const char*>(picture.constScanLine(y)), picture.width() * 4));
        return number(w) + QLatin1Char('x') + number(h) +
               QStringLiteral(" pixels %1x%2 ").arg(picture.width()).arg(picture.height()) +
               QString::fromLatin1(hash.result().toHex());
    }

    const QTextDocument* m_document;
    QFont m_font;
    QStringList m_lines;
};

} // namespace

QStringList DocumentDump::describe(const QTextDocument* document)
{
    return Describer(document).run();
}

QStringList DocumentDump::differences(const QTextDocument* expected, const QTextDocument* actual,
                                      int maxDifferences)
{
    const QStringList a = describe(expected);
    const QStringList b = describe(actual);
    QStringList out;
    const qsizetype n = qMax(a.size(), b.size());
    // The limit counts lines, two per differing position, so at most maxDifferences positions are
    // reported.
    for (qsizetype i = 0; i < n && out.size() < maxDifferences * 2; ++i) {
        // A list that ends early is compared as "(nothing)", so extra lines on either side are
        // reported too.
        const QString left = i < a.size() ? a.at(i) : QStringLiteral("(nothing)");
        const QString right = i < b.size() ? b.at(i) : QStringLiteral("(nothing)");
        if (left == right)
            continue;
        out << QStringLiteral("line %1: expected %2").arg(i + 1).arg(left.trimmed());
        out << QStringLiteral("line %1: got      %2").arg(i + 1).arg(right.trimmed());
    }
    // The line-count note is added even after the limit has been reached.
    if (a.size() != b.size())
        out << QStringLiteral("expected %1 lines, got %2").arg(a.size()).arg(b.size());
    return out;
}
