#pragma once

#include "ReportData.h"
#include "ReportTemplate.h"

#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QTextDocument>
#include <atomic>
#include <memory>

class QPagedPaintDevice;
class QPainter;

namespace Reports {

// Checks the template's tags: sections balanced, no tag kind we do not
// render, every name one the data offers. Throws TemplateError at the
// file's line and column.
void checkTemplate(const ReportTemplate& tmpl, const ReportData& data, const QString& file = QString());

// The body rendered over the data (HTML), checked first; throws TemplateError.
QString renderBody(const ReportTemplate& tmpl, const ReportData& data, const QString& file = QString());

// Names a template may use over `data`, as paths ("rows/rq", "week/rows/cells/hours").
QStringList templateNames(const ReportData& data);

// A render stopped because its cancel flag was set.
class RenderCancelled : public UserError
{
public:
    RenderCancelled() : UserError(QStringLiteral("报表的准备已取消")) {}
};

// A report rendered from a template over data: the body as a text document,
// laid out in pages with the header and footer.
class ReportDocument
{
public:
    // Throws TemplateError when the template is not valid over this data, and
    // UserError when the report passes a bound of ReportLimits.h. Pictures
    // come from the folder of `file`. Setting *cancel (from any thread) stops
    // the rendering and layout with RenderCancelled.
    ReportDocument(const ReportTemplate& tmpl, const ReportData& data, const QString& file = QString(),
                   const std::atomic<bool>* cancel = nullptr);
    ~ReportDocument();
    ReportDocument(const ReportDocument&) = delete;
    ReportDocument& operator=(const ReportDocument&) = delete;

    const QString& html() const { return m_html; }
    QTextDocument& document() { return *m_doc; }
    const ReportTemplate& reportTemplate() const { return m_template; }
    // The template file the report was rendered from (empty when none).
    const QString& templateFile() const { return m_file; }
    // Parts of the template left out (pictures it may not show), in Chinese.
    QStringList warnings() const;

    // Lays the body out on pages of `layout`; returns the page count (at least 1).
    int paginate(const QPageLayout& layout);
    int pageCount() const { return m_pages; }
    // Paints page `page` (0-based) of the last pagination; the painter's
    // unit is one device pixel at `dpi`, its origin the paper's corner.
    void paintPage(QPainter& painter, int page, double dpi);
    // Prints every page on the device with its own page layout.
    void print(QPagedPaintDevice* device);
    // Page `page` (0-based) as a white image at `dpi`.
    QImage pageImage(int page, double dpi);
    // Every page as a white image at `dpi`.
    QList<QImage> pageImages(double dpi);
    // The text of the report's first heading; empty when it has none.
    QString title() const;

    // The single values the header and footer see, rendered for one page.
    QString pageLine(const QString& line, int page) const;

private:
    struct Context;
    QFont bandFont() const;
    void throwIfCancelled() const;
    void checkTables() const;
    void layOutBounded();
    ReportTemplate m_template;
    QString m_file;
    QString m_html;
    std::unique_ptr<QTextDocument> m_doc;
    std::unique_ptr<Context> m_context;
    QImage m_layoutDevice;
    QPageLayout m_layout;
    QRectF m_body; // body area of a page, in layout pixels
    double m_bandHeight = 0;
    int m_pages = 1;
    const std::atomic<bool>* m_cancel = nullptr;
};

// The pixels per inch the body is laid out at; painting scales from it.
constexpr double LayoutDpi = 96;

} // namespace Reports
