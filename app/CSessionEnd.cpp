#include "app/CSessionEnd.h"

#include "platform/window/CBusySteps.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP};

// The write end for the handler; -1 while no CSessionEnd watches.
volatile sig_atomic_t g_writeFd = -1;

extern "C" void OnSessionSignal(int signo) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signo);
    if (g_writeFd >= 0)
        (void)!::write(g_writeFd, &byte, 1);
    errno = saved;
}

} // namespace

CSessionEnd::CSessionEnd(std::function<void()> onEnd) : m_onEnd(std::move(onEnd)) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, m_fds) != 0) {
        m_fds[0] = m_fds[1] = -1;
        return;
    }
    m_pNotifier = new QSocketNotifier(m_fds[1], QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &CSessionEnd::OnSignal);
    g_writeFd = m_fds[0];
    struct sigaction action {};
    action.sa_handler = OnSessionSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signo : kSignals)
        ::sigaction(signo, &action, nullptr);
}

CSessionEnd::~CSessionEnd() {
    if (m_fds[0] < 0)
        return;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signo : kSignals)
        ::sigaction(signo, &action, nullptr);
    g_writeFd = -1;
    delete m_pNotifier;
    ::close(m_fds[0]);
    ::close(m_fds[1]);
}

void CSessionEnd::OnSignal() {
    unsigned char byte = 0;
    while (::read(m_fds[1], &byte, 1) == 1) {
        if (m_nSignal == 0)
            m_nSignal = byte;
    }
    if (m_nSignal == 0 || !m_onEnd)
        return;
    // Long work on the window's thread lets the loop run between its pieces:
    // the end waits until it is done, so what is kept is never half of it.
    // Timers wait for such work, so this one comes once it is over.
    if (CBusySteps::IsAnyOn()) {
        QTimer::singleShot(10, this, &CSessionEnd::OnSignal);
        return;
    }
    // Once: a second signal while the first is handled changes nothing.
    std::function<void()> onEnd = std::move(m_onEnd);
    m_onEnd = nullptr;
    onEnd();
    // Every loop ends, a modal dialog's too: no question is left open.
    QCoreApplication::exit(0);
}
