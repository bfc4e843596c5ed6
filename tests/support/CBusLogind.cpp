/*
 * Runs QV_BUS_PEER in its "logind" role as a child process and talks to it over two pipes, a line
 * at a time. The constructor waits for "ready", and Lock() sends a command and waits for "sent",
 * so both block until the child answers or its output ends. Bytes read beyond a line stay in
 * m_strPending for the next ReadLine().
 */
#include "tests/support/CBusLogind.h"

#include "tests/support/TiedChild.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qvtest {

CBusLogind::CBusLogind(const std::string& sessionPath) {
    int toPeer[2], fromPeer[2];
    if (pipe2(toPeer, O_CLOEXEC) != 0)
        return;
    if (pipe2(fromPeer, O_CLOEXEC) != 0) {
        close(toPeer[0]);
        close(toPeer[1]);
        return;
    }
    m_pid = ForkTiedChild();
    if (m_pid == 0) {
        // The copies made by dup2 lose close-on-exec and survive execl; the original pipe ends
        // close there.
        dup2(toPeer[0], STDIN_FILENO);
        dup2(fromPeer[1], STDOUT_FILENO);
        execl(QV_BUS_PEER, QV_BUS_PEER, "logind", sessionPath.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // If the parent kept fromPeer[1] open, ReadLine() would never see the end of the output after
    // the child died.
    close(toPeer[0]);
    close(fromPeer[1]);
    m_fdIn = toPeer[1];
    m_fdOut = fromPeer[0];
    m_bReady = m_pid > 0 && ReadLine() == "ready";
}

CBusLogind::~CBusLogind() {
    // Comes before waitpid: the end of its input is what the peer sees as the sign to finish.
    if (m_fdIn >= 0)
        close(m_fdIn); // its end
    if (m_fdOut >= 0)
        close(m_fdOut);
    if (m_pid > 0)
        while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
}

bool CBusLogind::Lock() {
    static const char kLock[] = "lock\n";
    return m_bReady && write(m_fdIn, kLock, sizeof kLock - 1) == sizeof kLock - 1 &&
           ReadLine() == "sent";
}

std::string CBusLogind::ReadLine() {
    std::size_t end;
    while ((end = m_strPending.find('\n')) == std::string::npos) {
        char buf[64];
        const ssize_t n = read(m_fdOut, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return {};
        m_strPending.append(buf, static_cast<std::size_t>(n));
    }
    std::string line = m_strPending.substr(0, end);
    m_strPending.erase(0, end + 1);
    return line;
}

} // namespace qvtest
