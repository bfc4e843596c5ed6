#include "cli/StandardStreams.h"

#include "platform/file/FullIo.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

CStatus WriteAll(int fd, std::string_view bytes, const char* what) {
    if (!WriteFull(fd, bytes.data(), bytes.size()))
        return Failure(std::string(what) + ": " + std::strerror(errno));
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
