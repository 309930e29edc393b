#pragma once

#include "ReportData.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace Reports {

class ReportDocument;

// Qt's print preview of a rendered report (print, page set-up, zoom, page
// navigation) with an export button: PDF, HTML, ODT, text, pictures, XLSX.
class ReportPreview : public QPrintPreviewDialog
{
    Q_OBJECT

public:
    static constexpr auto ObjectName = "reportPreview";
    static constexpr auto ExportActionName = "reportExport";

    ReportPreview(ReportDocument& doc, const ReportData& data, QWidget* parent = nullptr);

    // Asks for a file and writes the report in the format its extension names.
    void exportReport();
    QPrinter& printer() { return *m_printer; }

private:
    ReportPreview(std::unique_ptr<QPrinter> printer, ReportDocument& doc, const ReportData& data,
                  QWidget* parent);

    std::unique_ptr<QPrinter> m_printer;
    ReportDocument& m_doc;
    const ReportData& m_data;
};

} // namespace Reports
