/*
 * Moves whole blocks through WriteFull and ReadFull and turns their errno into a failure that
 * starts with the stream's name.
 */
#include "cli/StandardStreams.h"

#include "platform/file/FullIo.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

CStatus WriteAll(int fd, std::string_view bytes, TextId stream) {
    if (!WriteFull(fd, bytes.data(), bytes.size()))
        return Failure(Text(stream) + ": " + std::strerror(errno));
    return std::nullopt;
}

CResult<std::string> ReadStandardInput(std::size_t limit, bool* pbMore) {
    std::string data;
    *pbMore = false;
    char buf[65536];
    for (;;) {
        ssize_t r = ReadFull(STDIN_FILENO, buf, sizeof buf);
        if (r < 0)
            return Failure(Text(TextId::qvnStandardInput) + ": " + std::strerror(errno));
        data.append(buf, static_cast<std::size_t>(r));
        // With a limit of 100, input of exactly 100 bytes leaves *pbMore false; 101 bytes are cut
        // to 100 and set it.
        if (data.size() > limit) {
            data.resize(limit);
            *pbMore = true;
            break;
        }
        if (static_cast<std::size_t>(r) < sizeof buf)
            break; // the end of the input
    }
    return data;
}
