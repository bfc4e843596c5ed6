/*
 * Loops around read and write, where one running count gives both the place in the buffer and the
 * bytes still to move.
 */
#include "platform/file/FullIo.h"

#include <cerrno>
#include <unistd.h>

ssize_t ReadFull(int fd, void* buf, std::size_t n) {
    auto* p = static_cast<unsigned char*>(buf);
    std::size_t done = 0;
    while (done < n) {
        ssize_t r = ::read(fd, p + done, n - done);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            // Bytes read before the error stay in the buffer, but their count is not returned.
            return -1;
        }
        if (r == 0)
            break;
        done += static_cast<std::size_t>(r);
    }
    return static_cast<ssize_t>(done);
}

bool WriteFull(int fd, const void* buf, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(buf);
    std::size_t done = 0;
    while (done < n) {
        ssize_t r = ::write(fd, p + done, n - done);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (r == 0) {
            // A write that returns 0 sets no errno, and trying again could loop forever.
            errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(r);
    }
    return true;
}
