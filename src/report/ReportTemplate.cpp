/*
 * Reads and writes report template text: page set-up lines of the form "key: value", then a
 * "body:" line, after which the rest of the file is the body. load reads the file and rejects one
 * that is too big, empty, binary or not UTF-8. It strips a byte-order mark and hands the text to
 * parse. parse fills PageSetup and records the file line where the body starts, so later errors
 * can give line and column. toText writes the keys in the order parse accepts them. save writes
 * through QSaveFile, and TemplateError puts the file, line and column before each message.
 */
#include "ReportTemplate.h"

#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QSaveFile>
#include <QStringDecoder>

namespace Reports {

namespace {
// Keys of the page set-up lines, as they stand in the file.
constexpr char16_t FirstLine[] = u"# 岫禾桌面报表模板";
constexpr char16_t PaperKey[] = u"paper";
constexpr char16_t OrientationKey[] = u"orientation";
constexpr char16_t MarginsKey[] = u"margins";
constexpr char16_t FontSizeKey[] = u"font-size";
constexpr char16_t HeaderKey[] = u"header";
constexpr char16_t FooterKey[] = u"footer";
constexpr char16_t BodyKey[] = u"body";
constexpr char16_t Portrait[] = u"portrait";
constexpr char16_t Landscape[] = u"landscape";

struct Paper
{
    const char16_t* name;
    QPageSize::PageSizeId id;
};
// The names parse accepts as paper, and the sizes pageLayout maps them to.
constexpr Paper Papers[] = {
    {u"A3", QPageSize::A3}, {u"A4", QPageSize::A4},         {u"A5", QPageSize::A5},
    {u"B5", QPageSize::B5}, {u"Letter", QPageSize::Letter}, {u"Legal", QPageSize::Legal},
};

QString locationText(const QString& file, int line, int column)
{
    QString where = QStringLiteral("报表模板") + (file.isEmpty() ? QString() : QStringLiteral(" ") + file);
    if (line > 0) {
        where += QStringLiteral(" 第%1行").arg(line);
        if (column > 0)
            where += QStringLiteral("第%1列").arg(column);
    }
    return where;
}

QString marginText(double v)
{
    // Up to six significant digits with no trailing zeros: 10 gives "10" and 12.5 gives "12.5",
    // which parse reads back as the same value.
    return QString::number(v, 'g', 6);
}
} // namespace

TemplateError::TemplateError(const QString& file, int line, int column, const QString& what)
    : UserError(locationText(file, line, column) + QStringLiteral(":") + what), m_line(line),
      m_column(column), m_what(what)
{}

QPageLayout PageSetup::pageLayout() const
{
    QPageSize::PageSizeId id = QPageSize::A4;
    // Matching ignores case; a paper name that matches no entry, an empty one included, gives A4.
    for (const Paper& p : Papers)
        if (paper.compare(QString::fromUtf16(p.name), Qt::CaseInsensitive) == 0)
            id = p.id;
    return QPageLayout(QPageSize(id), landscape ? QPageLayout::Landscape : QPageLayout::Portrait, margins,
                       QPageLayout::Millimeter);
}

ReportTemplate ReportTemplate::parse(const QString& text, const QString& file)
{
    ReportTemplate t;
    // Split on '\n' only; each set-up line then loses a trailing '\r', so CRLF files parse too.
    const QStringList lines = text.split(QLatin1Char('\n'));
    bool sawBody = false;
    int i = 0;
    for (; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Blank lines and lines starting with '#' are skipped, including the first line toText
        // writes.
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(QLatin1Char('#')))
            continue;
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        // No colon, or a colon first with an empty key, makes the line neither set-up nor "body:".
        if (colon <= 0)
            throw TemplateError(file, i + 1, 1, QStringLiteral("应为“名称: 值”形式的页面设置行或“body:”"));
        const QString key = line.left(colon).trimmed();
        const QString value = line.mid(colon + 1).trimmed();
        const auto bad = [&](const QString& what) {
            // The column points at the value's first character; for an empty value, indexOf finds
            // the colon, so the colon's own column is given.
            throw TemplateError(file, i + 1, int(line.indexOf(value, colon)) + 1, what);
        };
        // The loop stops with i at the "body:" line; whatever follows on that line after the colon
        // is ignored.
        if (key == QStringView(BodyKey)) {
            sawBody = true;
            break;
        }
        if (key == QStringView(PaperKey)) {
            bool known = false;
            for (const Paper& p : Papers)
                known = known || value.compare(QString::fromUtf16(p.name), Qt::CaseInsensitive) == 0;
            if (!known)
                bad(QStringLiteral("未知的纸张“%1”(可用 A3、A4、A5、B5、Letter、Legal)").arg(value));
            t.page.paper = value;
        } else if (key == QStringView(OrientationKey)) {
            if (value == QStringView(Portrait) || value == QStringLiteral("纵向"))
                t.page.landscape = false;
            else if (value == QStringView(Landscape) || value == QStringLiteral("横向"))
                t.page.landscape = true;
            else
                bad(QStringLiteral("方向应为 portrait 或 landscape"));
        } else if (key == QStringView(MarginsKey)) {
            const QStringList parts = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            QList<double> m;
            for (const QString& p : parts) {
                bool ok = false;
                const double v = p.toDouble(&ok);
                if (!ok || v < 0 || v > 100)
                    bad(QStringLiteral("页边距应为 0 到 100 之间的毫米数"));
                m.append(v);
            }
            // One number sets all four sides, and four set left, top, right and bottom. Example:
            // "10" gives 10 mm on every side; "10 15 10 20" gives 15 mm at the top and 20 mm at
            // the bottom.
            if (m.size() == 1)
                t.page.margins = QMarginsF(m[0], m[0], m[0], m[0]);
            else if (m.size() == 4)
                t.page.margins = QMarginsF(m[0], m[1], m[2], m[3]);
            else
                bad(QStringLiteral("页边距应为一个或四个数(左 上 右 下,毫米)"));
        } else if (key == QStringView(FontSizeKey)) {
            bool ok = false;
            const double v = value.toDouble(&ok);
            if (!ok || v < 4 || v > 72)
                bad(QStringLiteral("字号应为 4 到 72 之间的数"));
            t.page.fontSize = v;
        } else if (key == QStringView(HeaderKey)) {
            t.page.header = value;
        } else if (key == QStringView(FooterKey)) {
            t.page.footer = value;
        } else {
            throw TemplateError(file, i + 1, 1, QStringLiteral("未知的页面设置“%1”").arg(key));
        }
    }
    // No "body:" line means the text is not a template, so the error carries no position.
    if (!sawBody)
        throw TemplateError(file, 0, 0, QStringLiteral("缺少“body:”行,不是报表模板"));
    t.bodyLine = i + 2;
    // Body lines are joined again with '\n' and keep any '\r' they had.
    t.body = lines.mid(i + 1).join(QLatin1Char('\n'));
    return t;
}

QString ReportTemplate::toText() const
{
    QString s;
    // FirstLine starts with '#', so parse skips it when the text is read back.
    s += QStringView(FirstLine) + QLatin1Char('\n');
    s += QStringView(PaperKey) + QStringLiteral(": ") + page.paper + QLatin1Char('\n');
    s += QStringView(OrientationKey) + QStringLiteral(": ") +
         (page.landscape ? QStringView(Landscape) : QStringView(Portrait)) + QLatin1Char('\n');
    s += QStringView(MarginsKey) + QStringLiteral(": ") + marginText(page.margins.left()) + QLatin1Char(' ') +
         marginText(page.margins.top()) + QLatin1Char(' ') + marginText(page.margins.right()) +
         QLatin1Char(' ') + marginText(page.margins.bottom()) + QLatin1Char('\n');
    s += QStringView(FontSizeKey) + QStringLiteral(": ") + marginText(page.fontSize) + QLatin1Char('\n');
    s += QStringView(HeaderKey) + QStringLiteral(": ") + page.header + QLatin1Char('\n');
    s += QStringView(FooterKey) + QStringLiteral(": ") + page.footer + QLatin1Char('\n');
    s += QStringView(BodyKey) + QStringLiteral(":\n");
    s += body;
    if (!s.endsWith(QLatin1Char('\n')))
        s += QLatin1Char('\n');
    return s;
}

ReportTemplate ReportTemplate::load(const QString& file, QString* text)
{
    if (text)
        text->clear();
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw TemplateError(file, 0, 0, QStringLiteral("无法读取文件:") + f.errorString());
    // The size is checked before readAll, so an oversized file is never read into memory.
    if (f.size() > MaxTemplateBytes)
        throw TemplateError(
            file, 0, 0,
            QStringLiteral("文件太大(%1 字节),报表模板最多 %2 字节").arg(f.size()).arg(MaxTemplateBytes));
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw TemplateError(file, 0, 0, QStringLiteral("无法读取文件:") + f.errorString());
    if (bytes.trimmed().isEmpty())
        throw TemplateError(file, 0, 0, QStringLiteral("文件是空的,不是报表模板"));
    // A NUL byte marks binary data; it would decode as valid UTF-8 otherwise.
    if (bytes.contains('\0'))
        throw TemplateError(file, 0, 0, QStringLiteral("文件含有二进制数据,不是报表模板"));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8.decode(bytes);
    if (utf8.hasError()) {
        int line = 1;
        for (int i = 0; i < bytes.size(); ++i) {
            // The first line whose bytes do not decode cleanly.
            const qsizetype end = bytes.indexOf('\n', i);
            const QByteArray one = bytes.mid(i, end < 0 ? -1 : end - i);
            QStringDecoder check(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            (void)check.decode(one);
            if (check.hasError())
                break;
            if (end < 0)
                break;
            i = int(end);
            ++line;
        }
        throw TemplateError(file, line, 0, QStringLiteral("不是 UTF-8 文本"));
    }
    // The byte-order mark is removed after decoding, so it is not read as part of the first key.
    if (decoded.startsWith(QChar(0xFEFF)))
        decoded.remove(0, 1);
    // *text gets the decoded text before parsing, so the caller has it even when parse throws.
    if (text)
        *text = decoded;
    return parse(decoded, file);
}

void ReportTemplate::save(const QString& file, const QString& text)
{
    const QFileInfo info(file);
    // QSaveFile writes a new file and renames it over the old one, which would replace a read-only
    // file. Only the owner's write bit is tested here.
    if (info.exists() && !(info.permissions() & QFileDevice::WriteOwner))
        throw UserError(QStringLiteral("无法写入文件 ") + file + QStringLiteral(":文件是只读的"));
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        throw UserError(QStringLiteral("无法写入文件 ") + file + QStringLiteral(":") + f.errorString());
    const QByteArray bytes = text.toUtf8();
    // commit runs only after a full write; when either step fails, the existing file is left as it
    // was.
    if (f.write(bytes) != bytes.size() || !f.commit())
        throw UserError(QStringLiteral("无法写入文件 ") + file + QStringLiteral(":") + f.errorString());
}

bool ReportTemplate::createIfMissing(const QString& file, const QString& defaultText)
{
    // A link whose target is missing counts as existing, so it is never written through or
    // replaced.
    if (QFileInfo::exists(file) || QFileInfo(file).isSymLink())
        return false;
    save(file, defaultText);
    return true;
}

} // namespace Reports
