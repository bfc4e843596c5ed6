/*
 * Turns the locks a session-lock watch reports into Locked signals, inside Qt's event loop. Arm
 * asks the watch for its descriptors and timeout and sets notifiers and a timer on them. Whichever
 * fires leads to OnActivity, which collects the locks, arms again and then emits.
 */
#include "app/CLockWatcher.h"

#include "platform/session/SessionLockModule.h"

#include <QSocketNotifier>
#include <QTimer>

#include <poll.h>

CLockWatcher::CLockWatcher(const std::string& strModulePath, QObject* pParent)
    : QObject(pParent),
      m_pWatch(CreateSessionLockWatch(
          strModulePath.empty() ? SessionLockModulePath() : strModulePath, nullptr)),
      m_pTimer(new QTimer(this)) {
    m_pTimer->setSingleShot(true);
    connect(m_pTimer, &QTimer::timeout, this, &CLockWatcher::OnActivity);
    // Arm and OnActivity use m_pWatch unchecked. Only Arm sets up what calls OnActivity, so this
    // test keeps both from running on a null watch.
    if (IsWatching())
        Arm();
}

CLockWatcher::~CLockWatcher() = default;

void CLockWatcher::OnActivity() {
    const int nLocks = m_pWatch->TakeLocks();
    // Waiting again first: a slot may end the login and this watcher with it.
    Arm();
    for (int i = 0; i < nLocks; ++i)
        emit Locked();
}

void CLockWatcher::Arm() {
    m_notifiers.clear();
    m_pTimer->stop();
    std::vector<pollfd> fds;
    int nTimeoutMs = -1;
    m_pWatch->Prepare(fds, &nTimeoutMs);
    for (const pollfd& fd : fds) {
        // A notifier watches one direction, so a descriptor waiting for both POLLIN and POLLOUT
        // gets two.
        for (auto [events, type] : {std::pair{POLLIN, QSocketNotifier::Read},
                                    std::pair{POLLOUT, QSocketNotifier::Write}}) {
            if (!(fd.events & events))
                continue;
            auto pNotifier = std::make_unique<QSocketNotifier>(fd.fd, type);
            // Queued, because OnActivity leads to Arm, which destroys the notifier that fired; its
            // signal must have returned by then.
            connect(pNotifier.get(), &QSocketNotifier::activated, this, &CLockWatcher::OnActivity,
                    Qt::QueuedConnection);
            m_notifiers.push_back(std::move(pNotifier));
        }
    }
    // A timeout still at -1 means no timer; 0 fires on the next turn of the loop.
    if (nTimeoutMs >= 0)
        m_pTimer->start(nTimeoutMs);
}
