/*
 * Starts a dbus-daemon as a child, learns its address through a pipe and points both bus variables
 * at it until destruction. The other methods go by m_strAddress: while it is empty the environment
 * is untouched and Emit and Forge return false. Those two run QV_BUS_PEER to its end as a separate
 * process, which inherits the changed environment.
 */
#include "tests/support/CPrivateBus.h"

#include "tests/support/TiedChild.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace qvtest {

namespace {

// Runs argv to its end, in this program's environment; its exit status, or -1.
int RunToEnd(const std::vector<std::string>& args) {
    // The pointers borrow from `args`, which must stay unchanged until the spawn call returns.
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    // Death by a signal gives -1, so callers that compare with 0 count it as a failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

CPrivateBus::CPrivateBus() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return;
    // The daemon must not outlive the test, even one killed by SIGKILL.
    m_pid = ForkTiedChild();
    if (m_pid == 0) {
        // dup2 of a descriptor onto itself does nothing and would leave close-on-exec set, so a
        // pipe end that is already 3 has the flag cleared by hand. In the other case the copy
        // starts with the flag clear.
        if (fds[1] == 3)
            fcntl(3, F_SETFD, 0);
        else
            dup2(fds[1], 3);
        // Its notes (it cannot raise its descriptor limit, say) are noise here.
        if (const int null = open("/dev/null", O_WRONLY); null >= 0)
            dup2(null, 2);
        execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile",
               "--print-address=3", static_cast<char*>(nullptr));
        // Reached only when execlp fails; _exit skips the exit handlers and stdio buffers copied
        // from the test program.
        _exit(127);
    }
    // With this copy open, a daemon that fails to start would not end the pipe, and the loop below
    // would sit out its whole timeout.
    close(fds[1]);
    if (m_pid < 0) {
        close(fds[0]);
        return;
    }
    std::string line;
    pollfd pfd{fds[0], POLLIN, 0};
    // The address may arrive in pieces, so reading goes on until a line break, the end of the
    // pipe, an error or a wait that times out.
    while (line.find('\n') == std::string::npos && poll(&pfd, 1, 20000) > 0) {
        char buf[256];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0)
            break;
        line.append(buf, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    // A line cut short or empty counts as no address, and the variables are then left alone.
    if (const std::size_t end = line.find('\n'); end != std::string::npos && end > 0) {
        m_strAddress = line.substr(0, end);
        // The old values are copied before setenv can invalidate getenv's pointers. The flags tell
        // a variable set to an empty value from one that was unset.
        if (const char* p = getenv("DBUS_SESSION_BUS_ADDRESS")) {
            m_bHadSession = true;
            m_strOldSession = p;
        }
        if (const char* p = getenv("DBUS_SYSTEM_BUS_ADDRESS")) {
            m_bHadSystem = true;
            m_strOldSystem = p;
        }
        setenv("DBUS_SESSION_BUS_ADDRESS", m_strAddress.c_str(), 1);
        setenv("DBUS_SYSTEM_BUS_ADDRESS", m_strAddress.c_str(), 1);
    }
}

CPrivateBus::~CPrivateBus() {
    // With no address the constructor saved and changed nothing, so there is nothing to put back.
    if (!m_strAddress.empty()) {
        if (m_bHadSession)
            setenv("DBUS_SESSION_BUS_ADDRESS", m_strOldSession.c_str(), 1);
        else
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
        if (m_bHadSystem)
            setenv("DBUS_SYSTEM_BUS_ADDRESS", m_strOldSystem.c_str(), 1);
        else
            unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    }
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

bool CPrivateBus::Emit(const std::string& path, const std::string& signal,
                       const std::string& args) const {
    // Splits at the last dot: "a.b.Member" gives the name "a.b", passed along with the whole
    // signal.
    const std::size_t dot = signal.rfind('.');
    if (m_strAddress.empty() || dot == std::string::npos)
        return false;
    std::vector<std::string> command = {QV_BUS_PEER, "emit", signal.substr(0, dot), path, signal};
    if (!args.empty())
        command.push_back(args);
    return RunToEnd(command) == 0;
}

bool CPrivateBus::Forge(const std::string& path, const std::string& signal,
                        const std::string& args) const {
    if (m_strAddress.empty())
        return false;
    std::vector<std::string> command = {QV_BUS_PEER, "forge", path, signal};
    if (!args.empty())
        command.push_back(args);
    return RunToEnd(command) == 0;
}

} // namespace qvtest
