#pragma once
// CSessionEnd: the editor's one path for a session that ends (SIGTERM,
// SIGHUP: a logout, a shutdown, a closed terminal). The editor ends cleanly
// and without a question: what must not be lost is kept first (the hook),
// then every event loop ends, so the program leaves as at any exit, its
// private folders removed. The signals reach the event loop through a
// socket pair written by the handler (the only thing it does), so the work
// runs on the GUI thread like any other event.

#include <QObject>

#include <functional>

class QSocketNotifier;

class CSessionEnd : public QObject {
    Q_OBJECT
public:
    // Takes SIGTERM and SIGHUP over for as long as it lives (one at a
    // time); `onEnd` runs once, on the GUI thread, before the loops end.
    explicit CSessionEnd(std::function<void()> onEnd);
    ~CSessionEnd() override;
    CSessionEnd(const CSessionEnd&) = delete;
    CSessionEnd& operator=(const CSessionEnd&) = delete;

    // Whether the handlers are in place (a socket pair could be made).
    bool IsWatching() const { return m_pNotifier != nullptr; }
    // The signal that ended the session, 0 while none came.
    int GetSignal() const { return m_nSignal; }

private:
    void OnSignal();

    std::function<void()> m_onEnd;
    int m_fds[2] = {-1, -1};
    QSocketNotifier* m_pNotifier = nullptr;
    int m_nSignal = 0;
};
