#include "cli/CLogoutSignals.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

// Signals that end `qvn login` (and log out) instead of killing it.
constexpr int kLogoutSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

} // namespace

CLogoutSignals::CLogoutSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (int sig : kLogoutSignals)
        sigaddset(&signals, sig);
    ::sigprocmask(SIG_BLOCK, &signals, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    m_fd = ::signalfd(-1, &signals, SFD_CLOEXEC);
    if (m_fd < 0) // then a signal ends the program, and the pair with it
        ::sigprocmask(SIG_UNBLOCK, &signals, nullptr);
}

CLogoutSignals::~CLogoutSignals() {
    if (m_fd >= 0)
        ::close(m_fd);
}

void CLogoutSignals::WaitForLogout() {
    for (;;) {
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {m_fd, POLLIN, 0}};
        int n = ::poll(fds, m_fd >= 0 ? 2 : 1, -1);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (m_fd >= 0 && (fds[1].revents & POLLIN))
            return; // a logout signal
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
            char buf[4096];
            ssize_t r = ::read(STDIN_FILENO, buf, sizeof buf);
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                return; // standard input has ended
        }
    }
}
