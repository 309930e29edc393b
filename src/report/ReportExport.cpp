/*
 * Writes a rendered report, or its raw data rows, to a file whose suffix picks the format.
 * exportReport checks the suffix against the Formats table and the output path against the
 * template file, then sends xlsx and txt to exportRows, which writes the data rows rather than the
 * laid-out document. Other suffixes get PDF, HTML, ODF or one picture per page from the
 * ReportDocument. Each target file is finally written through a QSaveFile, so it is replaced whole
 * or left as it was, and write failures become a UserError through cannotWrite.
 */
#include "ReportExport.h"

#include "ReportDocument.h"
#include "ReportOutput.h"
#include "UserError.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTextDocumentWriter>
#include <algorithm>
#include <cmath>
#include <vector>
#include <xlsxwriter.h>

namespace Reports {

namespace {
// One row per accepted suffix; rows with a null filter are extra suffixes for a format already
// listed and are left out of exportFilters.
struct Format
{
    const char* extension;
    ExportFormat format;
    const char16_t* filter;
};
constexpr Format Formats[] = {
    {"pdf", ExportFormat::Pdf, u"PDF 文件 (*.pdf)"},
    {"html", ExportFormat::Html, u"网页 (*.html *.htm)"},
    {"htm", ExportFormat::Html, nullptr},
    {"odt", ExportFormat::Odt, u"ODF 文档 (*.odt)"},
    {"txt", ExportFormat::Text, u"文本文件 (*.txt)"},
    {"xlsx", ExportFormat::Xlsx, u"Excel 工作簿 (*.xlsx)"},
    {"png", ExportFormat::Png, u"PNG 图片,每页一个 (*.png)"},
    {"jpg", ExportFormat::Jpeg, u"JPEG 图片,每页一个 (*.jpg *.jpeg)"},
    {"jpeg", ExportFormat::Jpeg, nullptr},
    {"tif", ExportFormat::Tiff, u"TIFF 图片,每页一个 (*.tif *.tiff)"},
    {"tiff", ExportFormat::Tiff, nullptr},
};

// Cells hold at most this many characters.
constexpr int MaxCellChars = 32767;
// The widest column a spreadsheet opens with, in characters.
constexpr int MaxColumnWidth = 60;

// A system's own (English) reason is not shown: the reason is then told from the file and its folder.
[[noreturn]] void cannotWrite(const QString& file, const QString& why)
{
    // True when the reason holds any ASCII letter, as in a system message like "Permission
    // denied"; whyNotWritable(file) is then shown instead, as it is for an empty reason.
    const bool english =
        std::any_of(why.begin(), why.end(), [](QChar c) { return c.isLetter() && c.unicode() < 128; });
    throw UserError(QStringLiteral("无法写入文件 ") + file + QStringLiteral(":") +
                    (english || why.isEmpty() ? whyNotWritable(file) : why));
}

// commit() is where a QSaveFile replaces the target; on failure the target stays as it was.
void commit(QSaveFile& f)
{
    if (!f.commit())
        cannotWrite(f.fileName(), f.errorString());
}

void openSave(QSaveFile& f)
{
    if (!f.open(QIODevice::WriteOnly))
        cannotWrite(f.fileName(), f.errorString());
}

// Writes the whole buffer or throws; a short write never reaches commit, so no partial file
// appears.
void writeBytes(const QString& file, const QByteArray& bytes)
{
    QSaveFile f(file);
    openSave(f);
    if (f.write(bytes) != bytes.size())
        cannotWrite(file, f.errorString());
    commit(f);
}

// Page 0 keeps the chosen name; later pages get a 1-based number before the suffix in the same
// folder, e.g. "out.png" page 2 gives "out-3.png".
QString pageFileName(const QString& file, int page)
{
    if (page == 0)
        return file;
    const QFileInfo info(file);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("-%1.").arg(page + 1) +
                               info.suffix());
}
} // namespace

std::optional<ExportFormat> exportFormatOf(const QString& file)
{
    // Matching is case-insensitive on the last suffix only, so "a.PDF" is a PDF and "a.tar.gz" is
    // looked up as "gz" and has no format.
    const QString ext = QFileInfo(file).suffix().toLower();
    for (const Format& f : Formats)
        if (ext == QLatin1String(f.extension))
            return f.format;
    return std::nullopt;
}

QStringList exportFilters()
{
    QStringList filters;
    for (const Format& f : Formats)
        if (f.filter)
            filters << QString::fromUtf16(f.filter);
    return filters;
}

namespace {
// Fonts a browser tries for the report's text, the Song face first.
constexpr char HtmlFonts[] =
    "'宋体','SimSun','Noto Serif CJK SC','Source Han Serif SC','AR PL UMing CN','Noto Sans CJK SC',serif";

// The report as a web page: titled, with a list of Chinese fonts a browser can fall back on.
QByteArray htmlOf(ReportDocument& doc, const QString& file)
{
    // The title is stored on the document itself, so it stays set after this export.
    QTextDocument& d = doc.document();
    QString title = doc.title();
    if (title.isEmpty())
        title = QFileInfo(file).completeBaseName();
    d.setMetaInformation(QTextDocument::DocumentTitle, title);
    QString html = d.toHtml();
    // Captures the body style up to "font-family:" and replaces its value; when the HTML has no
    // such body style, the fonts are left as written.
    static const QRegularExpression bodyFont(QStringLiteral("(<body style=\"[^\"]*?font-family:)[^;\"]*"));
    html.replace(bodyFont, QStringLiteral("\\1") + QString::fromUtf8(HtmlFonts));
    return html.toUtf8();
}

// Each page as a picture file; TIFF pages compressed.
QStringList writePictures(ReportDocument& doc, const QPageLayout& layout, ExportFormat format,
                          const QString& file)
{
    // Pagination is redone with this layout, so pageCount and later paintPage calls follow it.
    doc.paginate(layout);
    const char* kind = format == ExportFormat::Png ? "png" : format == ExportFormat::Jpeg ? "jpg" : "tif";
    QStringList written;
    for (int i = 0; i < doc.pageCount(); ++i) {
        // One page at a time: a long report never holds all its pictures at once.
        const QImage page = doc.pageImage(i, PictureDpi);
        const QString name = pageFileName(file, i);
        QSaveFile f(name);
        openSave(f);
        QImageWriter writer(&f, kind);
        if (format == ExportFormat::Tiff) {
            writer.setCompression(1); // LZW
        }
        // PNG keeps the page image as it is; JPEG and TIFF pages are converted to 24-bit RGB
        // first. If a later page fails, the pages already committed remain on disk.
        if (!writer.write(format == ExportFormat::Png ? page : page.convertToFormat(QImage::Format_RGB888)))
            cannotWrite(name, QStringLiteral("图片格式不可用"));
        commit(f);
        written << name;
    }
    return written;
}
} // namespace

bool writesRows(ExportFormat format)
{
    return format == ExportFormat::Xlsx || format == ExportFormat::Text;
}

// Writes the data rows only, without the template; any other suffix throws before a file is
// touched.
QStringList exportRows(const ReportData& data, const QString& file)
{
    const std::optional<ExportFormat> format = exportFormatOf(file);
    if (format == ExportFormat::Xlsx)
        writeXlsx(data, file);
    else if (format == ExportFormat::Text)
        writeText(data, file);
    else
        throw UserError(
            QStringLiteral("“%1”不是表格或文本文件:请用 xlsx 或 txt 文件").arg(QFileInfo(file).fileName()));
    return {file};
}

QStringList exportReport(ReportDocument& doc, const ReportData& data, const QString& file,
                         const std::optional<QPageLayout>& layout)
{
    // The suffix is checked, then the output path against the template file, before anything is
    // laid out or written.
    const std::optional<ExportFormat> format = exportFormatOf(file);
    if (!format)
        throw UserError(QStringLiteral("不能导出为“%1”:请用 pdf、html、odt、txt、xlsx、png、jpg 或 tif 文件")
                            .arg(QFileInfo(file).fileName()));
    checkOutputFile(file, doc.templateFile());
    if (writesRows(*format))
        return exportRows(data, file);
    // An explicit layout overrides the template's page settings; only PDF and pictures use it.
    const QPageLayout pageLayout = layout ? *layout : doc.reportTemplate().page.pageLayout();
    switch (*format) {
    case ExportFormat::Pdf: {
        QSaveFile f(file);
        openSave(f);
        {
            QPdfWriter pdf(&f);
            pdf.setCreator(QStringLiteral("岫禾桌面"));
            const QString title = doc.title();
            pdf.setTitle(title.isEmpty() ? QFileInfo(file).completeBaseName() : title);
            // Dots per inch of the PDF device that print paints on.
            pdf.setResolution(600);
            pdf.setPageLayout(pageLayout);
            doc.print(&pdf);
        }
        commit(f);
        return {file};
    }
    case ExportFormat::Html:
        writeBytes(file, htmlOf(doc, file));
        return {file};
    case ExportFormat::Odt: {
        // The ODF writer closes its device, which a save file must not be: write to memory first.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QTextDocumentWriter writer(&buffer, "odf");
        if (!writer.write(&doc.document()))
            cannotWrite(file, QStringLiteral("ODF 文档写入失败"));
        writeBytes(file, buffer.data());
        return {file};
    }
    case ExportFormat::Png:
    case ExportFormat::Jpeg:
    case ExportFormat::Tiff:
        return writePictures(doc, pageLayout, *format, file);
    // Never reached: writesRows already returned for these, so they fall to the empty list below.
    case ExportFormat::Text:
    case ExportFormat::Xlsx:
        break;
    }
    return {};
}

namespace {
// Falls back to the first row's keys when no fields are declared; QVariantMap keys come sorted, so
// columns then follow key order. No fields and no rows give no columns.
QStringList columnsOf(const ReportData& data)
{
    QStringList fields = data.fields;
    if (fields.isEmpty() && !data.rows.isEmpty())
        fields = data.rows.first().keys();
    return fields;
}

// A day written "yyyy-MM-dd" (a text field holding a date), or an invalid date.
QDate dayValue(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() != QMetaType::QString)
        return {};
    // Only a 10-character text with '-' at positions 4 and 7 is parsed; a well-shaped but
    // impossible day still yields an invalid date from fromString.
    const QString s = v.toString();
    if (s.size() != 10 || s[4] != QLatin1Char('-') || s[7] != QLatin1Char('-'))
        return {};
    return QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
}

bool isNumber(const QVariant& v)
{
    // Only these types count; bool and numeric-looking strings are not numbers here and are
    // written as text.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// The width of a text in spreadsheet columns: a Chinese character takes two.
int displayWidth(const QString& s)
{
    int width = 0;
    for (const QChar c : s) {
        if (c == QLatin1Char('\n'))
            break; // the first line sets the width
        // Code units from U+2E80 on count as two, e.g. "工时 A" is 2+2+1+1 = 6.
        width += c.unicode() >= 0x2E80 ? 2 : 1;
    }
    return width;
}

QString cellText(const QVariant& v)
{
    // Twelve significant digits, so 1.0/3 prints as 0.333333333333.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return QString::number(v.toDouble(), 'g', 12);
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString();
}
} // namespace

void writeText(const ReportData& data, const QString& file)
{
    const QStringList fields = columnsOf(data);
    QByteArray out;
    // Each value's tabs are replaced before joining, so only the joining tabs separate columns;
    // line breaks are replaced on the joined line.
    const auto line = [&](const QStringList& cells) {
        QString text = cells.join(QLatin1Char('\t'));
        // One row a line: tabs and line breaks inside a value become spaces.
        for (QChar& c : text)
            if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
                c = QLatin1Char(' ');
        out += text.toUtf8();
        out += '\n';
    };
    QStringList cells;
    // The first line holds the captions; with no columns each row becomes an empty line.
    for (const QString& f : fields)
        cells << data.caption(f);
    line(cells);
    for (const QVariantMap& row : data.rows) {
        cells.clear();
        for (const QString& f : fields) {
            QString s = cellText(row.value(f));
            s.replace(QLatin1Char('\t'), QLatin1Char(' '));
            cells << s;
        }
        line(cells);
    }
    writeBytes(file, out);
}

void writeXlsx(const ReportData& data, const QString& file)
{
    const QStringList fields = columnsOf(data);
    // The workbook is written to a private file first, then saved as every
    // export is (completely or not at all, with the usual permissions).
    QTemporaryFile temp(QDir(QDir::tempPath()).filePath(QStringLiteral("quillmesa-XXXXXX.xlsx")));
    // The temporary file only reserves a unique path: it is closed, and the workbook library
    // writes to that path by name.
    if (!temp.open())
        cannotWrite(file, temp.errorString());
    const QByteArray tempName = QFile::encodeName(temp.fileName());
    temp.close();
    lxw_workbook_options options{};
    // Constant-memory mode flushes each row as it goes and needs rows written in ascending order:
    // captions first, data rows next, totals last.
    options.constant_memory = LXW_TRUE;
    const QByteArray tmpDir = QFile::encodeName(QDir::tempPath());
    options.tmpdir = const_cast<char*>(tmpDir.constData());
    lxw_workbook* book = workbook_new_opt(tempName.constData(), &options);
    if (!book)
        cannotWrite(file, QStringLiteral("无法创建工作簿"));
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    std::vector<int> widths(std::size_t(fields.size()), 0);
    for (int c = 0; c < fields.size(); ++c) {
        const QString caption = data.caption(fields[c]);
        worksheet_write_string(sheet, 0, lxw_col_t(c), caption.toUtf8().constData(), bold);
        widths[std::size_t(c)] = displayWidth(caption);
    }
    // Keeps the caption row visible while scrolling.
    worksheet_freeze_panes(sheet, 1, 0);
    // -1 when the hours field is not among the columns, which disables the sum and the totals row.
    const int hoursColumn = int(fields.indexOf(data.sections.hours));
    double hoursTotal = 0;
    lxw_row_t r = 1;
    for (const QVariantMap& row : data.rows) {
        for (int c = 0; c < fields.size(); ++c) {
            const QVariant v = row.value(fields[c]);
            // Missing or null values leave the cell blank and do not widen the column.
            if (!v.isValid() || v.isNull())
                continue;
            int& width = widths[std::size_t(c)];
            if (isNumber(v)) {
                worksheet_write_number(sheet, r, lxw_col_t(c), v.toDouble(), nullptr);
                if (c == hoursColumn)
                    hoursTotal += v.toDouble();
                // A number's width is the length of its text, e.g. 7.5 gives 3.
                width = std::max(width, int(cellText(v).size()));
                continue;
            }
            if (const QDate d = dayValue(v); d.isValid()) {
                lxw_datetime when{d.year(), d.month(), d.day(), 0, 0, 0};
                worksheet_write_datetime(sheet, r, lxw_col_t(c), &when, dateFormat);
                // A date cell shows as yyyy-mm-dd, ten characters wide.
                width = std::max(width, 10);
                continue;
            }
            QString s = v.toString();
            if (s.isEmpty())
                continue;
            // Text beyond the cell limit is cut off rather than refused.
            if (s.size() > MaxCellChars)
                s.truncate(MaxCellChars);
            worksheet_write_string(sheet, r, lxw_col_t(c), s.toUtf8().constData(), nullptr);
            width = std::max(width, std::min(displayWidth(s), MaxColumnWidth));
        }
        ++r;
    }
    // A totals row under the hours: the sum as a formula with its value.
    if (hoursColumn >= 0 && r > 1) {
        // Reached only when the hours column exists and at least one data row was written; r is
        // then the first free row, under the data.
        worksheet_write_string(sheet, r, 0, "合计", bold);
        // Column letters for the formula: hoursColumn 2 gives C; 27 gives prefix A and letter B,
        // so AB. With four data rows r is 5, and =SUM(C2:C5) covers spreadsheet rows 2 to 5, which
        // hold the data.
        const QByteArray column = QByteArray(1, char('A' + hoursColumn % 26));
        const QByteArray prefix = hoursColumn >= 26 ? QByteArray(1, char('A' + hoursColumn / 26 - 1)) : "";
        const QByteArray formula =
            "=SUM(" + prefix + column + "2:" + prefix + column + QByteArray::number(r) + ")";
        // The stored value is the running total rounded to two decimals, e.g. 7.125 gives
        // round(712.5)/100 = 7.13, so readers that do not recalculate still show the sum.
        worksheet_write_formula_num(sheet, r, lxw_col_t(hoursColumn), formula.constData(), bold,
                                    std::round(hoursTotal * 100) / 100);
    }
    // Widths are capped at MaxColumnWidth and padded by two characters.
    for (int c = 0; c < fields.size(); ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c),
                             std::min(widths[std::size_t(c)], MaxColumnWidth) + 2.0, nullptr);
    // workbook_close writes the file and frees the workbook with its sheet and formats, so none of
    // them may be used after it.
    const lxw_error err = workbook_close(book);
    if (err != LXW_NO_ERROR) {
        QFile::remove(temp.fileName());
        cannotWrite(file, QString::fromUtf8(lxw_strerror(err)));
    }
    QFile written(temp.fileName());
    if (!written.open(QIODevice::ReadOnly))
        cannotWrite(file, written.errorString());
    // The bytes are then saved through writeBytes, so the target is replaced whole like every
    // other export; the temporary copy is removed first.
    const QByteArray bytes = written.readAll();
    written.close();
    written.remove();
    writeBytes(file, bytes);
}

} // namespace Reports
