#include "ReportRender.h"

#include "ReportDocument.h"

#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

namespace Reports {

// What the worker reads and fills; shared so it outlives whichever side ends first.
struct ReportRender::Job
{
    ReportTemplate tmpl;
    ReportData data;
    QString file;
    int pictures = 0;
    double dpi = 72;
    QThread* home = nullptr;
    std::atomic<bool> cancel{false};
    QMutex mutex;
    QPointer<ReportRender> owner; // cleared under the mutex when the render goes away

    void run()
    {
        Result r;
        try {
            auto doc = std::make_shared<ReportDocument>(tmpl, data, file, &cancel);
            for (int i = 0; i < std::min(pictures, doc->pageCount()); ++i) {
                if (cancel.load())
                    throw RenderCancelled();
                r.pages << doc->pageImage(i, dpi);
            }
            // The asking thread uses the document from now on.
            doc->document().moveToThread(home);
            r.document = std::move(doc);
        } catch (const RenderCancelled&) {
            r.cancelled = true;
        } catch (const UserError& e) {
            r.fault = e.message();
        } catch (const std::bad_alloc&) {
            r.fault = QStringLiteral("内存不足,报表太大,已放弃。请缩小查询范围");
        }
        // Data copies go here, in the worker, not on the asking thread.
        data = ReportData();
        QMutexLocker lock(&mutex);
        if (ReportRender* o = owner.data())
            QMetaObject::invokeMethod(
                o,
                [o, r = std::move(r)]() mutable {
                    o->m_result = std::move(r);
                    o->m_finished = true;
                    emit o->finished();
                },
                Qt::QueuedConnection);
    }
};

ReportRender::ReportRender(const ReportTemplate& tmpl, const ReportData& data, const QString& file,
                           int pictures, double dpi, QObject* parent)
    : QObject(parent), m_job(std::make_shared<Job>())
{
    m_job->tmpl = tmpl;
    m_job->data = data;
    m_job->file = file;
    m_job->pictures = pictures;
    m_job->dpi = dpi;
    m_job->home = thread();
    m_job->owner = this;
    std::shared_ptr<Job> job = m_job;
    QThreadPool::globalInstance()->start([job] { job->run(); });
}

ReportRender::~ReportRender()
{
    m_job->cancel = true;
    QMutexLocker lock(&m_job->mutex);
    m_job->owner = nullptr;
}

void ReportRender::cancel()
{
    m_job->cancel = true;
}

} // namespace Reports
