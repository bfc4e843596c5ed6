#include "login/CLoginServer.h"

#include "login/CLoginFolder.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Holds login.lock in the folder while a server publishes or removes
// login.sock, so that a check "is login.sock still mine?" and the removal
// that follows cannot be split by another program's take-over.
class FolderLock {
public:
    explicit FolderLock(const std::string& path) {
        m_fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_fd >= 0) {
            while (flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~FolderLock() {
        if (m_fd >= 0)
            close(m_fd); // releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool IsHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

std::string TemporaryName(const std::string& socketPath) {
    std::uint32_t random = 0;
    if (getrandom(&random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random))
        random = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&random));
    char suffix[40];
    std::snprintf(suffix, sizeof suffix, ".%ld.%08x", static_cast<long>(getpid()), random);
    return socketPath + suffix;
}

} // namespace

CLoginServer::~CLoginServer() {
    Stop();
}

bool CLoginServer::Start(const std::string& folder, const unsigned char* answer, std::size_t size) {
    if (m_bRunning)
        return false;
    m_strSocketPath = folder + "/" + CLoginFolder::kSocketName;
    m_strLockPath = folder + "/" + CLoginFolder::kLockName;
    const std::string tempPath = TemporaryName(m_strSocketPath);
    sockaddr_un tempAddr{};
    sockaddr_un finalAddr{};
    if (!CLoginFolder::MakeSocketAddress(tempPath, tempAddr) ||
        !CLoginFolder::MakeSocketAddress(m_strSocketPath, finalAddr))
        return false;

    FolderLock lock(m_strLockPath);
    if (!lock.IsHeld())
        return false;

    m_fdListen = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    m_fdWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    struct stat st {};
    bool ok = m_fdListen >= 0 && m_fdWake >= 0;
    if (ok) {
        unlink(tempPath.c_str()); // a leftover of an earlier process with the same id
        ok = bind(m_fdListen, reinterpret_cast<const sockaddr*>(&tempAddr), sizeof tempAddr) == 0;
    }
    // The folder already keeps others out; the socket's own mode says so too.
    ok = ok && chmod(tempPath.c_str(), 0600) == 0 && lstat(tempPath.c_str(), &st) == 0 &&
         listen(m_fdListen, SOMAXCONN) == 0;
    if (ok) {
        m_dev = st.st_dev;
        m_ino = st.st_ino;
        m_pAnswer = answer;
        m_nAnswer = size;
        // The thread takes no signals: they stay with the program's own
        // threads, and a handler never runs on the agent's stack.
        sigset_t all, old;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &old);
        try {
            m_thread = std::thread(&CLoginServer::Run, this);
        } catch (...) {
            ok = false;
        }
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
    }
    if (ok && rename(tempPath.c_str(), m_strSocketPath.c_str()) != 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t n = write(m_fdWake, &one, sizeof one);
        m_thread.join();
        ok = false;
    }
    if (!ok) {
        unlink(tempPath.c_str());
        ReleaseDescriptors();
        return false;
    }
    m_bRunning = true;
    return true;
}

void CLoginServer::Stop() {
    if (!m_bRunning)
        return;
    {
        // Remove the socket while it is still open, so its inode cannot have
        // been reused by a newer socket that merely looks the same.
        FolderLock lock(m_strLockPath);
        struct stat st {};
        if (lstat(m_strSocketPath.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) &&
            st.st_dev == m_dev && st.st_ino == m_ino)
            unlink(m_strSocketPath.c_str());
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(m_fdWake, &one, sizeof one);
    m_thread.join();
    ReleaseDescriptors();
}

void CLoginServer::ReleaseDescriptors() {
    if (m_fdListen >= 0)
        close(m_fdListen);
    if (m_fdWake >= 0)
        close(m_fdWake);
    m_fdListen = m_fdWake = -1;
    m_pAnswer = nullptr;
    m_nAnswer = 0;
    m_bRunning = false;
}

void CLoginServer::Abandon() {
    ReleaseDescriptors();
    // The std::thread names the parent's thread, which must be neither
    // joined nor destroyed (a joinable std::thread ends the program when it
    // is). It is only a handle, so a fresh one is put in its place.
    new (&m_thread) std::thread;
}

void CLoginServer::Run() {
    pollfd fds[2] = {{m_fdListen, POLLIN, 0}, {m_fdWake, POLLIN, 0}};
    for (;;) {
        const int n = poll(fds, 2, -1);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents != 0)
            return;
        if (fds[0].revents & POLLIN)
            AnswerPending();
        else if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))
            return;
    }
}

void CLoginServer::AnswerPending() {
    const uid_t self = geteuid();
    for (;;) {
        const int fd = accept4(m_fdListen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                poll(nullptr, 0, 10); // out of descriptors: let the program breathe
            return;
        }
        ucred peer{};
        socklen_t len = sizeof peer;
        if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &len) == 0 && len == sizeof peer &&
            peer.uid == self) {
            // The answer is far smaller than a fresh socket's buffer, so this
            // send completes at once; it never waits on the client.
            [[maybe_unused]] ssize_t sent =
                send(fd, m_pAnswer, m_nAnswer, MSG_DONTWAIT | MSG_NOSIGNAL);
        }
        close(fd);
    }
}
