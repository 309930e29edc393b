/*
 * Runs a report the same way for every report button. runReport makes sure the template file
 * exists, then either opens the designer (Ctrl held) or loads the template, confirms an empty data
 * set when asked to, renders through prepareReport and shows the preview. prepareReport waits for
 * the worker render in a nested event loop under a delayed progress window. The Ctrl state comes
 * from a replaceable query held in a function-local static, set by setCtrlKeyQuery and falling
 * back to isCtrlKeyDown. Template and render errors are shown with a hint that Ctrl opens the
 * designer.
 */
#include "Reports.h"

#include "Dialogs.h"
#include "ModalRunner.h"
#include "ReportDesigner.h"
#include "ReportDocument.h"
#include "ReportPreview.h"
#include "ReportRender.h"
#include "UserInput.h"

#include <QEventLoop>
#include <QProgressDialog>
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
    // An empty query means no replacement is installed, so the real key state is read.
    return ctrlQuery() ? ctrlQuery()() : isCtrlKeyDown();
}

const QString& mendHint()
{
    static const QString hint = QStringLiteral("\n\n按住 Ctrl 键再按打印按钮可在报表设计中修改模板。");
    return hint;
}
} // namespace

std::shared_ptr<ReportDocument> prepareReport(QWidget* owner, const ReportTemplate& tmpl,
                                              const ReportData& data, const QString& templateFile)
{
    ReportRender render(tmpl, data, templateFile);
    // The window stays live while the worker renders; a progress window with
    // a cancel button (Esc) shows when it takes a while.
    QProgressDialog progress(QStringLiteral("正在准备报表…"), QStringLiteral("取消"), 0, 0, owner);
    progress.setObjectName(QString::fromLatin1(PreparingName));
    progress.setWindowTitle(QStringLiteral("报表"));
    progress.setWindowModality(Qt::ApplicationModal);
    // At its minimum value the window's show timer is the minimum duration
    // (otherwise Qt's default of four seconds).
    progress.setValue(0);
    progress.setMinimumDuration(300);
    QEventLoop loop;
    // The loop ends either when the render finishes or when the user cancels, and cancel records
    // which.
    QObject::connect(&render, &ReportRender::finished, &loop, &QEventLoop::quit);
    bool cancelled = false;
    const auto cancel = [&] {
        cancelled = true;
        loop.quit();
    };
    // The cancel button, and Esc (which rejects the window).
    QObject::connect(&progress, &QProgressDialog::canceled, &loop, cancel);
    QObject::connect(&progress, &QDialog::rejected, &loop, cancel);
    // A render that has already finished would not signal again, so the loop is entered only while
    // it is still running.
    if (!render.isFinished())
        loop.exec();
    if (cancelled || !render.isFinished())
        return nullptr; // the worker stops at its next check
    const ReportRender::Result& r = render.result();
    // A render fault becomes a UserError; runReport shows it with the Ctrl hint appended.
    if (!r.fault.isEmpty())
        throw UserError(r.fault);
    return r.document;
}

void setCtrlKeyQuery(std::function<bool()> query)
{
    ctrlQuery() = std::move(query);
}

bool runReport(QWidget* owner, const QString& templateFile, const QString& defaultText,
               const ReportData& data, bool printEmpty, bool ask)
{
    // When the file cannot be created, no window is shown and false is returned.
    if (!Ui::guarded(owner, [&] { ReportTemplate::createIfMissing(templateFile, defaultText); }))
        return false;
    if (ctrlHeld()) {
        if (!data.open && ask &&
            showMessageBox(QStringLiteral("数据集未打开,确实设计报表?"), owner, QString(),
                           Dialogs::Buttons::OkCancel) != Dialogs::Ok)
            return false;
        // The built-in text is passed on so that a file with no readable text opens on it.
        ReportDesigner designer(templateFile, data, owner, defaultText);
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
        Ui::warning(e.message() + mendHint(), owner);
        return false;
    }
    // The empty-data question comes only when empty printing is not allowed and asking is on; with
    // ask false an empty report goes straight to the preview.
    if (!printEmpty && data.rows.isEmpty() && ask &&
        showMessageBox(QStringLiteral("数据集为空,确实打印?"), owner, QString(),
                       Dialogs::Buttons::OkCancel) != Dialogs::Ok)
        return false;
    std::shared_ptr<ReportDocument> doc;
    try {
        doc = prepareReport(owner, tmpl, data, templateFile);
    } catch (const UserError& e) {
        Ui::warning(e.message() + mendHint(), owner);
        return false;
    }
    // Null means the user cancelled the render: false, with nothing more shown.
    if (!doc)
        return false;
    // At most the first ten warnings are listed.
    if (!doc->warnings().isEmpty())
        Ui::warning(QStringLiteral("报表中有内容未显示:\n") +
                        doc->warnings().mid(0, 10).join(QLatin1Char('\n')),
                    owner);
    ReportPreview preview(*doc, data, owner);
    ModalRunner::run(preview);
    return true;
}

} // namespace Reports
