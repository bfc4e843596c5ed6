/*
 * Moves the work to a worker thread and runs a nested event loop until it ends, then hands its
 * exception, if any, to the caller.
 */
#include "platform/window/BusyWork.h"

#include "platform/window/CInputBlocker.h"

#include <QApplication>
#include <QEventLoop>
#include <QThread>

#include <exception>
#include <system_error>
#include <thread>

void RunBusyWork(const std::function<void()>& work) {
    auto* pApp = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!pApp || QThread::currentThread() != pApp->thread()) {
        work();
        return;
    }
    QEventLoop loop;
    std::exception_ptr failure;
    std::thread worker;
    try {
        worker = std::thread([&] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
            // Delivered once the loop runs, even if the work ends first.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        work(); // no thread to be had: the work still gets done, here
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CInputBlocker blocker;
    pApp->installEventFilter(&blocker);
    loop.exec();
    // The worker holds loop and failure by reference, so it must have ended before failure is read
    // or either is destroyed.
    worker.join();
    pApp->removeEventFilter(&blocker);
    QApplication::restoreOverrideCursor();
    // Thrown only now, after the filter and the cursor are undone, which an earlier throw would
    // skip.
    if (failure)
        std::rethrow_exception(failure);
}
