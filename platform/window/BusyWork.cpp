#include "platform/window/BusyWork.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QThread>

#include <exception>
#include <system_error>
#include <thread>

namespace {

// Drops what the user sends while the work runs.
class CInputBlocker : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::InputMethod:
            return true;
        case QEvent::Close:
            // The window manager's close; the program's own closes pass.
            return e->spontaneous();
        default:
            return false;
        }
    }
};

} // namespace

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
    worker.join();
    pApp->removeEventFilter(&blocker);
    QApplication::restoreOverrideCursor();
    if (failure)
        std::rethrow_exception(failure);
}
