#include "cli/SecretLine.h"

#include "credentials/CredentialRules.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>

CResult<CSecret> ReadSecretLine(int fd, const char* what, bool* pbEnded) {
    CSecret line;
    if (pbEnded)
        *pbEnded = false;
    for (;;) {
        char c = 0;
        ssize_t r = ::read(fd, &c, 1);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                pollfd p{fd, POLLIN, 0};
                ::poll(&p, 1, -1);
                continue;
            }
            return Failure(std::string(what) + ": " + std::strerror(errno));
        }
        if (r == 0) {
            if (pbEnded && line.Bytes().empty())
                *pbEnded = true;
            break;
        }
        if (c == '\n')
            break;
        if (line.Bytes().size() >= kMaxSecretLineBytes)
            return Failure(std::string(what) + ": " + CredentialTooLongText());
        line.Bytes() += c;
    }
    return line;
}
