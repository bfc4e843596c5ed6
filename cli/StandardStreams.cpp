#include "cli/StandardStreams.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

CStatus WriteAll(int fd, std::string_view bytes, const char* what) {
    while (!bytes.empty()) {
        ssize_t r = ::write(fd, bytes.data(), bytes.size());
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return Failure(std::string(what) + ": " + std::strerror(errno));
        }
        bytes.remove_prefix(static_cast<std::size_t>(r));
    }
    return std::nullopt;
}

CResult<std::string> ReadStandardInput(std::size_t limit, bool* pbMore) {
    std::string data;
    *pbMore = false;
    char buf[65536];
    for (;;) {
        ssize_t r = ::read(STDIN_FILENO, buf, sizeof buf);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return Failure(std::string("standard input: ") + std::strerror(errno));
        }
        if (r == 0)
            break;
        data.append(buf, static_cast<std::size_t>(r));
        if (data.size() > limit) {
            data.resize(limit);
            *pbMore = true;
            break;
        }
    }
    return data;
}
