#include "cli/CTerminal.h"

#include "cli/SecretLine.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// What a signal handler needs to give the terminal its echo back.
volatile sig_atomic_t g_nSavedFd = -1;
struct termios g_saved {};

constexpr int kRestoringSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void RestoreAndRaise(int sig) {
    if (g_nSavedFd >= 0)
        ::tcsetattr(g_nSavedFd, TCSAFLUSH, &g_saved);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

} // namespace

CTerminal::~CTerminal() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool CTerminal::Open() {
    if (m_fd >= 0)
        return true;
    m_fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    return m_fd >= 0;
}

void CTerminal::Say(std::string_view text) {
    while (!text.empty()) {
        ssize_t r = ::write(m_fd, text.data(), text.size());
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return; // nothing sensible to do when the terminal refuses output
        }
        text.remove_prefix(static_cast<std::size_t>(r));
    }
}

CResult<std::optional<CSecret>> CTerminal::ReadPassword(std::string_view prompt) {
    struct termios saved {};
    if (::tcgetattr(m_fd, &saved) != 0)
        return Failure(std::string("/dev/tty: ") + std::strerror(errno));

    // Install the handlers before echo goes off, so there is no moment in
    // which a Ctrl-C leaves the terminal silent.
    g_saved = saved;
    g_nSavedFd = m_fd;
    struct sigaction oldActions[std::size(kRestoringSignals)];
    for (std::size_t i = 0; i < std::size(kRestoringSignals); ++i) {
        struct sigaction sa {};
        sa.sa_handler = RestoreAndRaise;
        sigemptyset(&sa.sa_mask);
        ::sigaction(kRestoringSignals[i], &sa, &oldActions[i]);
    }

    struct termios quiet = saved;
    quiet.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHOE | ECHOK | ECHONL));
    quiet.c_lflag |= ICANON;
    ::tcsetattr(m_fd, TCSAFLUSH, &quiet);

    Say(prompt);
    bool bEnded = false;
    auto line = ReadSecretLine(m_fd, "/dev/tty", &bEnded);
    Say("\n");

    ::tcsetattr(m_fd, TCSANOW, &saved);
    g_nSavedFd = -1;
    for (std::size_t i = 0; i < std::size(kRestoringSignals); ++i)
        ::sigaction(kRestoringSignals[i], &oldActions[i], nullptr);

    if (!line.Ok())
        return line.Failure();
    if (bEnded)
        return std::optional<CSecret>();
    return std::optional<CSecret>(std::move(line.Value()));
}
