#pragma once

#include "ReportData.h"
#include "ReportTemplate.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;

// Every report button behaves the same way: a missing template file is
// created from the caller's built-in template text (never re-created while the file exists);
// with Ctrl held the designer opens on the template, otherwise the report is
// shown in the preview. Errors are shown to the user.
namespace Reports {

// The protocol. Ctrl held: the designer (asking "数据集未打开,确实设计报表?" first
// when the data is closed and `ask`). Otherwise the preview (asking
// "数据集为空,确实打印?" first when there are no rows, !printEmpty and `ask`).
// Cancel ends silently. Returns false when no window was shown.
bool runReport(QWidget* owner, const QString& templateFile, const QString& defaultText,
               const ReportData& data, bool printEmpty, bool ask);

class ReportDocument;

// The progress window prepareReport shows while a render takes a while.
constexpr auto PreparingName = "reportPreparing";

// Renders and lays the report out in a worker thread while the window stays
// live; null when the user cancelled, UserError when the template or a bound
// of the report is at fault.
std::shared_ptr<ReportDocument> prepareReport(QWidget* owner, const ReportTemplate& tmpl,
                                              const ReportData& data, const QString& templateFile);

// The Ctrl state the protocol reads; isCtrlKeyDown() unless a test installs another.
void setCtrlKeyQuery(std::function<bool()> query);

} // namespace Reports
