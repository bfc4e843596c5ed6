#include "cli/CLogoutSignals.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <vector>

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

int CLogoutSignals::WaitForLogout(std::span<ILogoutSource* const> sources) {
    std::vector<pollfd> fds;
    for (;;) {
        for (std::size_t i = 0; i < sources.size(); ++i)
            if (sources[i]->Ended())
                return static_cast<int>(i);
        fds.assign({{STDIN_FILENO, POLLIN, 0}, {m_fd, POLLIN, 0}});
        int timeoutMs = -1;
        for (ILogoutSource* pSource : sources)
            pSource->Prepare(fds, &timeoutMs);
        // A missing signal descriptor is skipped by poll.
        int n = ::poll(fds.data(), fds.size(), timeoutMs);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (m_fd >= 0 && (fds[1].revents & POLLIN))
            return -1; // a logout signal
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
            char buf[4096];
            ssize_t r = ::read(STDIN_FILENO, buf, sizeof buf);
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                return -1; // standard input has ended
        }
    }
}
