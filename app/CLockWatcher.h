#pragma once
// CLockWatcher: tells login mode when the desktop session locks, so that it
// can end the login. It is the Qt side of the session-lock module
// (platform/session/ISessionLockWatch.h says what counts as a lock), loaded
// when the watcher is made: the module's buses are waited on in Qt's event
// loop. Without the module, or with nothing to watch, the watcher never
// fails and never holds up the program: it is simply not watching.

#include "platform/session/ISessionLockWatch.h"

#include <QObject>

#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;
class QTimer;

class CLockWatcher : public QObject {
    Q_OBJECT
public:
    // Loads the module at `strModulePath`; empty: the one beside the program.
    explicit CLockWatcher(const std::string& strModulePath = {}, QObject* pParent = nullptr);
    ~CLockWatcher() override;

    // Whether anything is watched (a session bus or logind was reached).
    bool IsWatching() const { return m_pWatch && m_pWatch->IsWatching(); }

signals:
    // The session locked; emitted once for each lock.
    void Locked();

private:
    // Handles what the buses brought, then waits again.
    void OnActivity();
    // Waits on what the watch asks for now.
    void Arm();

    std::unique_ptr<ISessionLockWatch> m_pWatch;
    std::vector<std::unique_ptr<QSocketNotifier>> m_notifiers;
    QTimer* m_pTimer = nullptr;
};
