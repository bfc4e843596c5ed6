#include "cli/CTerminal.h"

#include "cli/SecretLine.h"
#include "platform/file/FullIo.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// What the signal handlers need while a prompt waits: the terminal, its
// settings as the prompt found them, the quiet settings of the prompt, and
// the prompt itself to show again after a stop.
volatile sig_atomic_t g_nSavedFd = -1;
struct termios g_saved {};
struct termios g_quiet {};
char g_szPrompt[256];
std::size_t g_nPrompt = 0;
// Set by the SIGCONT handler, so a stop that did not happen is told apart.
volatile sig_atomic_t g_bContinued = 0;

// These end the program (each signal whose default action ends it, from
// the terminal or from outside: kill, a time-out, a CPU limit): the
// terminal gets its settings back first.
constexpr int kRestoringSignals[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGALRM, SIGUSR1,
                                     SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,   SIGPWR};
// These stop it (Ctrl-Z, or reading or writing the terminal from the
// background): the terminal gets its settings back while it is stopped,
// and its typed input is dropped so that nothing of a half-typed password
// reaches the shell.
constexpr int kStoppingSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

extern "C" void RestoreAndRaise(int sig) {
    if (g_nSavedFd >= 0)
        ::tcsetattr(g_nSavedFd, TCSAFLUSH, &g_saved);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void SetHandler(int sig, void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(sig, &sa, nullptr);
}

extern "C" void RestoreAndStop(int sig) {
    const int savedErrno = errno;
    if (g_nSavedFd >= 0)
        ::tcsetattr(g_nSavedFd, TCSAFLUSH, &g_saved);
    // Stop for real: the default action, taken as soon as the signal, now
    // pending, is unblocked. On continue the SIGCONT handler has already
    // run when the unblock returns.
    g_bContinued = 0;
    SetHandler(sig, SIG_DFL);
    ::raise(sig);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    SetHandler(sig, RestoreAndStop);
    // The kernel does not stop a process group that no shell controls (an
    // orphaned one): then nothing stopped and nothing continued, and echo
    // goes off again here. What was typed has been dropped, so the prompt
    // asks again.
    if (!g_bContinued && g_nSavedFd >= 0) {
        ::tcsetattr(g_nSavedFd, TCSAFLUSH, &g_quiet);
        [[maybe_unused]] ssize_t n = ::write(g_nSavedFd, g_szPrompt, g_nPrompt);
    }
    errno = savedErrno;
}

// Continued after a stop: the shell has given the terminal its own
// settings (echo on), so echo goes off again and the prompt is shown again.
// Continued in the background, it waits until it is brought to the
// foreground (its next read of the terminal stops it until then).
extern "C" void QuietAgain(int) {
    const int savedErrno = errno;
    g_bContinued = 1;
    const int fd = g_nSavedFd;
    if (fd >= 0 && ::tcgetpgrp(fd) == ::getpgrp()) {
        ::tcsetattr(fd, TCSAFLUSH, &g_quiet);
        [[maybe_unused]] ssize_t n = ::write(fd, g_szPrompt, g_nPrompt);
    }
    errno = savedErrno;
}

// Installs `handler` for `sig` unless the program was started with the
// signal ignored (nohup, a shell without job control): that choice stays.
void Install(int sig, void (*handler)(int), struct sigaction& old) {
    ::sigaction(sig, nullptr, &old);
    if (old.sa_handler != SIG_IGN)
        SetHandler(sig, handler);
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
    // Nothing sensible to do when the terminal refuses output.
    (void)WriteFull(m_fd, text.data(), text.size());
}

CResult<std::optional<CSecret>> CTerminal::ReadPassword(std::string_view prompt) {
    struct termios saved {};
    if (::tcgetattr(m_fd, &saved) != 0)
        return Failure(std::string("/dev/tty: ") + std::strerror(errno));

    struct termios quiet = saved;
    quiet.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHOE | ECHOK | ECHONL));
    quiet.c_lflag |= ICANON;

    // Install the handlers before echo goes off, so there is no moment in
    // which a Ctrl-C or a Ctrl-Z leaves the terminal silent.
    g_saved = saved;
    g_quiet = quiet;
    g_nPrompt = std::min(prompt.size(), sizeof g_szPrompt);
    std::memcpy(g_szPrompt, prompt.data(), g_nPrompt);
    g_nSavedFd = m_fd;
    constexpr std::size_t kRestoring = std::size(kRestoringSignals);
    constexpr std::size_t kStopping = std::size(kStoppingSignals);
    struct sigaction oldActions[kRestoring + kStopping + 1];
    for (std::size_t i = 0; i < kRestoring; ++i)
        Install(kRestoringSignals[i], RestoreAndRaise, oldActions[i]);
    for (std::size_t i = 0; i < kStopping; ++i)
        Install(kStoppingSignals[i], RestoreAndStop, oldActions[kRestoring + i]);
    ::sigaction(SIGCONT, nullptr, &oldActions[kRestoring + kStopping]);
    SetHandler(SIGCONT, QuietAgain);

    ::tcsetattr(m_fd, TCSAFLUSH, &quiet);

    Say(prompt);
    bool bEnded = false;
    auto line = ReadSecretLine(m_fd, "/dev/tty", &bEnded);
    Say("\n");

    ::tcsetattr(m_fd, TCSANOW, &saved);
    g_nSavedFd = -1;
    for (std::size_t i = 0; i < kRestoring; ++i)
        ::sigaction(kRestoringSignals[i], &oldActions[i], nullptr);
    for (std::size_t i = 0; i < kStopping; ++i)
        ::sigaction(kStoppingSignals[i], &oldActions[kRestoring + i], nullptr);
    ::sigaction(SIGCONT, &oldActions[kRestoring + kStopping], nullptr);

    if (!line.Ok())
        return line.Failure();
    if (bEnded)
        return std::optional<CSecret>();
    return std::optional<CSecret>(std::move(line.Value()));
}
