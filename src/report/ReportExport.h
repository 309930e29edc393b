#pragma once

#include "ReportData.h"

#include <QPageLayout>
#include <QStringList>
#include <optional>

namespace Reports {

class ReportDocument;

enum class ExportFormat { Pdf, Html, Odt, Text, Png, Jpeg, Tiff, Xlsx };

// The format a file name's extension names; nullopt for any other.
std::optional<ExportFormat> exportFormatOf(const QString& file);
// Filters for a save dialog, one per format ("PDF 文件 (*.pdf)" ...).
QStringList exportFilters();

// Writes the report in the format of the file's extension. Pictures write
// one file per page: the first under `file`, the next as "name-2.png" ...
// Spreadsheets and text are written from `data` (see exportRows). Returns the files written. UserError when
// the format is unknown or a file cannot be written; a file is either written completely or left as it was.
QStringList exportReport(ReportDocument& doc, const ReportData& data, const QString& file,
                         const std::optional<QPageLayout>& layout = std::nullopt);

// Spreadsheets and text are the rows themselves: they are written from the
// data, with no document built.
bool writesRows(ExportFormat format);
// Writes the rows to an .xlsx or .txt file; UserError for any other kind.
QStringList exportRows(const ReportData& data, const QString& file);

// One sheet: a header row of field captions, one row per data row, numbers
// as numbers, days as dates, columns as wide as their text, and a totals row
// under the hours field when there is one.
void writeXlsx(const ReportData& data, const QString& file);
// Tab-separated text: a line of captions, then one line per row.
void writeText(const ReportData& data, const QString& file);

// Pixels per inch of exported page pictures.
constexpr double PictureDpi = 150;

} // namespace Reports
