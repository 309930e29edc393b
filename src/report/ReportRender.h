#pragma once

#include "ReportData.h"
#include "ReportTemplate.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <memory>

namespace Reports {

class ReportDocument;

// A report checked, rendered and laid out in a worker thread over copies of
// the template and data, so the thread that asked keeps running (the clock
// ticks, Esc works). finished() comes on the asking object's thread; until
// then cancel() stops the work at its next check, and destroying the render
// cancels it and drops its result.
class ReportRender : public QObject
{
    Q_OBJECT

public:
    struct Result
    {
        // The laid-out report, its objects living on the asking thread; null on a fault.
        std::shared_ptr<ReportDocument> document;
        // The first pages as pictures, when asked for.
        QList<QImage> pages;
        // Why there is no report (a template fault, a bound passed), empty otherwise.
        QString fault;
        bool cancelled = false;
    };

    // Starts at once. `pictures` pages (0: none) are painted at `dpi` in the worker too.
    ReportRender(const ReportTemplate& tmpl, const ReportData& data, const QString& file, int pictures = 0,
                 double dpi = 72, QObject* parent = nullptr);
    ~ReportRender() override;

    void cancel();
    bool isFinished() const { return m_finished; }
    // The result once finished (an empty result before).
    const Result& result() const { return m_result; }

signals:
    void finished();

private:
    struct Job;
    std::shared_ptr<Job> m_job;
    Result m_result;
    bool m_finished = false;
};

} // namespace Reports
