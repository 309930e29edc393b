#include "Reports.h"

#include "Dialogs.h"
#include "ModalRunner.h"
#include "ReportDesigner.h"
#include "ReportDocument.h"
#include "ReportPreview.h"
#include "UserInput.h"

#include <memory>

namespace Reports {

namespace {
std::function<bool()>& ctrlQuery()
{
    static std::function<bool()> query;
    return query;
}

bool ctrlHeld()
{
    return ctrlQuery() ? ctrlQuery()() : isCtrlKeyDown();
}
} // namespace

void setCtrlKeyQuery(std::function<bool()> query)
{
    ctrlQuery() = std::move(query);
}

bool runReport(QWidget* owner, const QString& templateFile, const QString& defaultText,
               const ReportData& data, bool printEmpty, bool ask)
{
    if (!Ui::guarded(owner, [&] { ReportTemplate::createIfMissing(templateFile, defaultText); }))
        return false;
    if (ctrlHeld()) {
        if (!data.open && ask &&
            showMessageBox(QStringLiteral("数据集未打开,确实设计报表?"), owner, QString(),
                           Dialogs::Buttons::OkCancel) != Dialogs::Ok)
            return false;
        ReportDesigner designer(templateFile, data, owner);
        if (!designer.opened()) {
            Ui::warning(designer.loadError(), owner);
            return false;
        }
        ModalRunner::run(designer);
        return true;
    }
    ReportTemplate tmpl;
    try {
        tmpl = ReportTemplate::load(templateFile);
    } catch (const UserError& e) {
        Ui::warning(e.message() + QStringLiteral("\n\n按住 Ctrl 键再按打印按钮可在报表设计中修改模板。"),
                    owner);
        return false;
    }
    if (!printEmpty && data.rows.isEmpty() && ask &&
        showMessageBox(QStringLiteral("数据集为空,确实打印?"), owner, QString(),
                       Dialogs::Buttons::OkCancel) != Dialogs::Ok)
        return false;
    std::unique_ptr<ReportDocument> doc;
    try {
        doc = std::make_unique<ReportDocument>(tmpl, data, templateFile);
    } catch (const UserError& e) {
        Ui::warning(e.message() + QStringLiteral("\n\n按住 Ctrl 键再按打印按钮可在报表设计中修改模板。"),
                    owner);
        return false;
    }
    ReportPreview preview(*doc, data, owner);
    ModalRunner::run(preview);
    return true;
}

} // namespace Reports
