#include "ReportExport.h"

#include "ReportDocument.h"
#include "ReportOutput.h"
#include "UserError.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTextDocumentWriter>
#include <xlsxwriter.h>

namespace Reports {

namespace {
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

// A system's own (English) reason is not shown: the reason is then told from the file and its folder.
[[noreturn]] void cannotWrite(const QString& file, const QString& why)
{
    const bool english =
        std::any_of(why.begin(), why.end(), [](QChar c) { return c.isLetter() && c.unicode() < 128; });
    throw UserError(QStringLiteral("无法写入文件 ") + file + QStringLiteral(":") +
                    (english || why.isEmpty() ? whyNotWritable(file) : why));
}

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

void writeBytes(const QString& file, const QByteArray& bytes)
{
    QSaveFile f(file);
    openSave(f);
    if (f.write(bytes) != bytes.size())
        cannotWrite(file, f.errorString());
    commit(f);
}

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

QStringList exportReport(ReportDocument& doc, const ReportData& data, const QString& file,
                         const std::optional<QPageLayout>& layout)
{
    const std::optional<ExportFormat> format = exportFormatOf(file);
    if (!format)
        throw UserError(QStringLiteral("不能导出为“%1”:请用 pdf、html、odt、txt、xlsx、png、jpg 或 tif 文件")
                            .arg(QFileInfo(file).fileName()));
    checkOutputFile(file, doc.templateFile());
    const QPageLayout pageLayout = layout ? *layout : doc.reportTemplate().page.pageLayout();
    switch (*format) {
    case ExportFormat::Pdf: {
        QSaveFile f(file);
        openSave(f);
        {
            QPdfWriter pdf(&f);
            pdf.setCreator(QStringLiteral("岫禾桌面"));
            pdf.setTitle(QFileInfo(file).completeBaseName());
            pdf.setResolution(600);
            pdf.setPageLayout(pageLayout);
            doc.print(&pdf);
        }
        commit(f);
        return {file};
    }
    case ExportFormat::Html:
        writeBytes(file, doc.document().toHtml().toUtf8());
        return {file};
    case ExportFormat::Text:
        writeBytes(file, doc.document().toPlainText().toUtf8());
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
    case ExportFormat::Xlsx:
        writeXlsx(data, file);
        return {file};
    case ExportFormat::Png:
    case ExportFormat::Jpeg:
    case ExportFormat::Tiff: {
        doc.paginate(pageLayout);
        const QList<QImage> pages = doc.pageImages(PictureDpi);
        const char* kind = *format == ExportFormat::Png    ? "png"
                           : *format == ExportFormat::Jpeg ? "jpg"
                                                           : "tif";
        QStringList written;
        for (int i = 0; i < pages.size(); ++i) {
            const QString name = pageFileName(file, i);
            QSaveFile f(name);
            openSave(f);
            if (!pages[i].save(&f, kind))
                cannotWrite(name, QStringLiteral("图片格式不可用"));
            commit(f);
            written << name;
        }
        return written;
    }
    }
    return {};
}

void writeXlsx(const ReportData& data, const QString& file)
{
    QStringList fields = data.fields;
    if (fields.isEmpty() && !data.rows.isEmpty())
        fields = data.rows.first().keys();
    // Written beside the target under a temporary name, then moved over it.
    const QFileInfo info(file);
    if (info.exists() && !(info.permissions() & QFileDevice::WriteOwner))
        cannotWrite(file, QStringLiteral("文件是只读的"));
    QTemporaryFile temp(info.absoluteDir().filePath(QStringLiteral(".quillmesa-XXXXXX.xlsx")));
    if (!temp.open())
        cannotWrite(file, temp.errorString());
    const QByteArray tempName = QFile::encodeName(temp.fileName());
    temp.close();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const QByteArray tmpDir = QFile::encodeName(QDir::tempPath());
    options.tmpdir = const_cast<char*>(tmpDir.constData());
    lxw_workbook* book = workbook_new_opt(tempName.constData(), &options);
    if (!book)
        cannotWrite(file, QStringLiteral("无法创建工作簿"));
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    for (int c = 0; c < fields.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), data.caption(fields[c]).toUtf8().constData(), bold);
    lxw_row_t r = 1;
    for (const QVariantMap& row : data.rows) {
        for (int c = 0; c < fields.size(); ++c) {
            const QVariant v = row.value(fields[c]);
            if (!v.isValid() || v.isNull())
                continue;
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Double:
            case QMetaType::Float:
                worksheet_write_number(sheet, r, lxw_col_t(c), v.toDouble(), nullptr);
                break;
            default: {
                QString s = v.toString();
                if (s.isEmpty())
                    break;
                if (s.size() > MaxCellChars)
                    s.truncate(MaxCellChars);
                worksheet_write_string(sheet, r, lxw_col_t(c), s.toUtf8().constData(), nullptr);
            }
            }
        }
        ++r;
    }
    const lxw_error err = workbook_close(book);
    if (err != LXW_NO_ERROR) {
        QFile::remove(temp.fileName());
        cannotWrite(file, QString::fromUtf8(lxw_strerror(err)));
    }
    QFile::remove(file);
    if (!QFile::rename(temp.fileName(), file)) {
        QFile::remove(temp.fileName());
        cannotWrite(file, QStringLiteral("无法改名"));
    }
}

} // namespace Reports
