#pragma once
// The backstop of every GUI test: a modal window that a failed check left
// open would block the test's event loop forever, so this closes it.

#include <QPointer>
#include <QTimer>

class QWidget;

namespace qvtest {

// While alive, looks at the active modal window every `intervalMs`; one that
// is still the same window at the next look (open across two looks, so at
// least `intervalMs`) is reported as a test failure, rejected (or closed)
// and counted. Nested modals go one per look, innermost first.
class ModalBackstop {
public:
    explicit ModalBackstop(int intervalMs = 5000);
    ~ModalBackstop();

    // How many windows it closed.
    int Closed() const { return m_nClosed; }

private:
    QTimer m_timer;
    QPointer<QWidget> m_pLast;
    int m_nClosed = 0;
};

} // namespace qvtest
