/*
 * Shows a rendered report in Qt's print preview and adds an export action. printerFor builds a
 * high-resolution printer from the template's page layout; the delegating constructor takes it,
 * hands its raw pointer to the dialog base and keeps ownership in m_printer. The dialog's paint
 * requests are answered by the document printing onto the printer it is given. Export asks for a
 * file name and writes the report using the printer's current page layout.
 */
#include "ReportPreview.h"

#include "Dialogs.h"
#include "ReportDocument.h"
#include "ReportExport.h"

#include <QAction>
#include <QToolBar>

namespace Reports {

namespace {
std::unique_ptr<QPrinter> printerFor(const ReportDocument& doc)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPageLayout(doc.reportTemplate().page.pageLayout());
    // Full-page mode leaves the whole sheet to the report.
    printer->setFullPage(true); // the report draws its own margins, header and footer
    printer->setDocName(QStringLiteral("报表"));
    return printer;
}
} // namespace

ReportPreview::ReportPreview(ReportDocument& doc, const ReportData& data, QWidget* parent)
    : ReportPreview(printerFor(doc), doc, data, parent)
{}

ReportPreview::ReportPreview(std::unique_ptr<QPrinter> printer, ReportDocument& doc, const ReportData& data,
                             QWidget* parent)
    : QPrintPreviewDialog(printer.get(), parent), m_printer(std::move(printer)), m_doc(doc), m_data(data)
{
    setObjectName(QString::fromLatin1(ObjectName));
    setWindowTitle(QStringLiteral("报表预览"));
    resize(900, 700);
    connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { m_doc.print(p); });
    auto* exportAction = new QAction(QStringLiteral("导出..."), this);
    exportAction->setObjectName(QString::fromLatin1(ExportActionName));
    exportAction->setToolTip(QStringLiteral("导出为 PDF、网页、ODF 文档、文本、图片或 Excel 工作簿"));
    connect(exportAction, &QAction::triggered, this, &ReportPreview::exportReport);
    // The action joins the dialog's own toolbar when one is found, otherwise the dialog itself.
    if (auto* bar = findChild<QToolBar*>())
        bar->addAction(exportAction);
    else
        addAction(exportAction);
}

void ReportPreview::exportReport()
{
    const QString file =
        Dialogs::instance().saveFileName(this, QStringLiteral("导出报表"), QStringLiteral("报表.pdf"),
                                         exportFilters().join(QStringLiteral(";;")));
    if (file.isEmpty())
        return;
    // m_printer's page layout includes any page set-up changed in the preview, so the export
    // follows it.
    Ui::guarded(this, [&] { Reports::exportReport(m_doc, m_data, file, m_printer->pageLayout()); });
}

} // namespace Reports
