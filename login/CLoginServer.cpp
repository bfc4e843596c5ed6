#include "login/CLoginServer.h"

#include "login/CLoginFolder.h"
#include "login/CLoginLifetime.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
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
        int r = -1;
        while (m_fd >= 0 && (r = flock(m_fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (m_fd < 0 || r != 0)
            m_nError = errno;
        if (m_fd >= 0 && r != 0) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~FolderLock() {
        if (m_fd >= 0)
            close(m_fd); // releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool IsHeld() const { return m_fd >= 0; }
    int Error() const { return m_nError; }

private:
    int m_fd = -1;
    int m_nError = 0;
};

// The name a new socket is made under before it is renamed over
// login.sock. It is no longer than login.sock, so it fits in a socket
// address wherever the final name does; one fixed name is enough because
// only the holder of login.lock makes it.
constexpr const char* kTemporaryName = "login.new";

bool Fail(std::string* pFault, const std::string& what, int error) {
    if (pFault)
        *pFault = what + ": " + std::strerror(error);
    return false;
}

} // namespace

CLoginServer::~CLoginServer() {
    Stop();
}

bool CLoginServer::Start(const std::string& folder, const unsigned char* answer, std::size_t size,
                         std::string* pFault, CLoginLifetime* pLifetime) {
    if (m_bRunning)
        return false;
    m_strSocketPath = folder + "/" + CLoginFolder::kSocketName;
    m_strLockPath = folder + "/" + CLoginFolder::kLockName;
    const std::string tempPath = folder + "/" + kTemporaryName;
    sockaddr_un finalAddr{};
    sockaddr_un tempAddr{};
    if (!CLoginFolder::MakeSocketAddress(m_strSocketPath, finalAddr) ||
        !CLoginFolder::MakeSocketAddress(tempPath, tempAddr)) {
        if (pFault)
            *pFault = CLoginFolder::SocketPathFault(folder);
        return false;
    }

    FolderLock lock(m_strLockPath);
    if (!lock.IsHeld())
        return Fail(pFault, "cannot hold its lock " + std::string(CLoginFolder::kLockName),
                    lock.Error());

    m_fdListen = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    m_fdWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    const int fdReady = eventfd(0, EFD_CLOEXEC);
    struct stat st {};
    bool ok = m_fdListen >= 0 && m_fdWake >= 0 && fdReady >= 0;
    if (!ok)
        Fail(pFault, "cannot make a socket", errno);
    if (ok) {
        unlink(tempPath.c_str()); // a leftover of a program killed right here
        ok = bind(m_fdListen, reinterpret_cast<const sockaddr*>(&tempAddr), sizeof tempAddr) == 0;
        if (!ok)
            Fail(pFault, "cannot hold a socket", errno);
    }
    // The folder already keeps others out; the socket's own mode says so
    // too, and whatever the umask the user can connect.
    if (ok) {
        ok = chmod(tempPath.c_str(), 0600) == 0 && lstat(tempPath.c_str(), &st) == 0 &&
             listen(m_fdListen, SOMAXCONN) == 0;
        if (!ok)
            Fail(pFault, "cannot set up its socket", errno);
    }
    if (ok) {
        m_dev = st.st_dev;
        m_ino = st.st_ino;
        m_pAnswer = answer;
        m_nAnswer = size;
        m_pLifetime = pLifetime;
        // The thread takes no signals: they stay with the program's own
        // threads, and a handler never runs on the agent's stack.
        sigset_t all, old;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &old);
        try {
            m_thread = std::thread(&CLoginServer::Run, this, fdReady);
        } catch (...) {
            ok = false;
            if (pFault)
                *pFault = "cannot start its thread";
        }
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
    }
    if (ok) {
        // Until the thread has started it may hold locks of the C library
        // or of a sanitizer's run-time; a child forked meanwhile would wait
        // on them for ever. Once it has said so it only waits in poll.
        std::uint64_t value = 0;
        while (read(fdReady, &value, sizeof value) < 0 && errno == EINTR) {
        }
    }
    if (fdReady >= 0)
        close(fdReady);
    if (ok && rename(tempPath.c_str(), m_strSocketPath.c_str()) != 0) {
        Fail(pFault, "cannot publish its socket", errno);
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

bool CLoginServer::IsPublished() const {
    if (!m_bRunning)
        return false;
    struct stat st {};
    return lstat(m_strSocketPath.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_dev == m_dev &&
           st.st_ino == m_ino;
}

void CLoginServer::Stop() {
    if (!m_bRunning)
        return;
    {
        // Remove the socket while it is still open, so its inode cannot have
        // been reused by a newer socket that merely looks the same.
        FolderLock lock(m_strLockPath);
        if (IsPublished())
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
    m_pLifetime = nullptr;
    m_bRunning = false;
}

void CLoginServer::Abandon() {
    ReleaseDescriptors();
    // The std::thread names the parent's thread, which must be neither
    // joined nor destroyed (a joinable std::thread ends the program when it
    // is). It is only a handle, so a fresh one is put in its place.
    new (&m_thread) std::thread;
}

void CLoginServer::Run(int fdReady) {
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(fdReady, &one, sizeof one); // its last use of fdReady
    const int fdChanged = m_pLifetime ? m_pLifetime->ChangedDescriptor() : -1;
    const int fdTimer = m_pLifetime ? m_pLifetime->TimerDescriptor() : -1;
    pollfd fds[4] = {{m_fdListen, POLLIN, 0},
                     {m_fdWake, POLLIN, 0},
                     {fdChanged, POLLIN, 0},
                     {fdTimer, POLLIN, 0}};
    for (;;) {
        // Awake at the pair's end, so that the program that logged in hears
        // of it then, not at the next connection.
        if (m_pLifetime) {
            m_pLifetime->RunOut();
            m_pLifetime->ArmTimer();
        }
        if (poll(fds, 4, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents != 0)
            return;
        if (fds[2].revents != 0)
            m_pLifetime->Changed();
        if (fds[3].revents != 0)
            m_pLifetime->TimerFired();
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
            peer.uid == self && !(m_pLifetime && m_pLifetime->RunOut())) {
            // The answer is far smaller than a fresh socket's buffer, so this
            // send completes at once; it never waits on the client.
            [[maybe_unused]] ssize_t sent =
                send(fd, m_pAnswer, m_nAnswer, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (m_pLifetime)
                m_pLifetime->Served();
        }
        close(fd);
    }
}
