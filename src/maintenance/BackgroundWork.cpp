#include "BackgroundWork.h"

#include <QEventLoop>
#include <QThread>

#include <exception>
#include <memory>

namespace BackgroundWork {

void run(const std::function<void()>& work)
{
    std::exception_ptr failure;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    // Input to windows is left out: the user cannot start another command
    // while this one works; timers and painting go on.
    if (!worker->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace BackgroundWork
