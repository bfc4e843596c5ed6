#include "login/CLoginClient.h"

#include "login/CLoginAnswer.h"
#include "login/CLoginFolder.h"
#include "platform/file/CString.h"
#include "secret/CSecret.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds left until `deadline`, rounded up; 0 once it has passed.
int RemainingMs(Clock::time_point deadline) {
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero())
        return 0;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

bool Connect(int fd, const sockaddr_un& addr, Clock::time_point deadline) {
    for (;;) {
        if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno == EINPROGRESS) {
            pollfd pfd{fd, POLLOUT, 0};
            if (poll(&pfd, 1, RemainingMs(deadline)) != 1)
                return false;
            int error = 0;
            socklen_t len = sizeof error;
            return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
        }
        // A full backlog: the server is busy, not gone. Try again shortly.
        if (errno == EAGAIN && RemainingMs(deadline) > 0) {
            poll(nullptr, 0, 2);
            continue;
        }
        return false; // no socket, or nobody listening on it (a crashed agent)
    }
}

// Reads until the server closes the connection. Returns the number of bytes
// read, or -1 on a time-out, an error, or more than `capacity` - 1 bytes
// (so an over-long answer is caught without reading all of it).
long ReadAll(int fd, unsigned char* buffer, std::size_t capacity, Clock::time_point deadline) {
    std::size_t total = 0;
    for (;;) {
        pollfd pfd{fd, POLLIN, 0};
        const int ready = poll(&pfd, 1, RemainingMs(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready != 1)
            return -1;
        const ssize_t n = read(fd, buffer + total, capacity - total);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return -1;
        }
        if (n == 0)
            return static_cast<long>(total);
        total += static_cast<std::size_t>(n);
        if (total >= capacity)
            return -1;
    }
}

} // namespace

bool CLoginClient::Fetch(char* user, char* password) {
    const auto deadline = Clock::now() + kTimeout;
    const std::string folder = CLoginFolder::Path();
    if (!CLoginFolder::IsTrusted(folder))
        return false;
    const std::string path = folder + "/" + CLoginFolder::kSocketName;
    sockaddr_un addr{};
    if (!CLoginFolder::MakeSocketAddress(path, addr))
        return false;

    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    bool ok = Connect(fd, addr, deadline);
    if (ok) {
        // Trust only a server of the same user: the credentials are the ones
        // the server had when it began to listen.
        ucred peer{};
        socklen_t len = sizeof peer;
        ok = getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &len) == 0 && len == sizeof peer &&
             peer.uid == geteuid();
    }
    CSecret buffer;
    try {
        buffer = CSecret::Zeroed(CLoginAnswer::kMaxSize + 1);
    } catch (const std::bad_alloc&) {
        close(fd);
        return false; // no locked memory for the answer: read none
    }
    long size = -1;
    if (ok)
        size = ReadAll(fd, buffer.Data(), buffer.Size(), deadline);
    close(fd);
    return size >= 0 &&
           CLoginAnswer::Decode(buffer.Data(), static_cast<std::size_t>(size), user, password);
}
