/*
 * One process-wide count makes nested objects inert: the constructor raises it and puts the input
 * filter on the application, Turn runs the event loop, and the destructor undoes both.
 */
#include "platform/window/CBusySteps.h"

#include "platform/window/CInputBlocker.h"

#include <QApplication>
#include <QEventLoop>
#include <QThread>

namespace {

// How many are on: only the outermost turns the loop.
int g_nOn = 0;

bool CanTurn() {
    const QCoreApplication* pApp = qobject_cast<QApplication*>(QCoreApplication::instance());
    return pApp && QThread::currentThread() == pApp->thread() && g_nOn == 0;
}

} // namespace

CBusySteps::CBusySteps(bool bLong) : m_bOn(bLong && CanTurn()), m_wait(m_bOn) {
    if (!m_bOn)
        return;
    ++g_nOn;
    m_pBlocker = std::make_unique<CInputBlocker>();
    QCoreApplication::instance()->installEventFilter(m_pBlocker.get());
    m_clock.start();
}

CBusySteps::~CBusySteps() {
    if (!m_bOn)
        return;
    QCoreApplication::instance()->removeEventFilter(m_pBlocker.get());
    --g_nOn;
}

void CBusySteps::Turn() {
    if (!m_bOn)
        return;
    QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
    // Restarted after the events have run, so the time they took does not count towards the next
    // turn.
    m_clock.start();
}

bool CBusySteps::IsAnyOn() {
    return g_nOn > 0;
}
