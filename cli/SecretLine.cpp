/*
 * Collects one line in a secret reserved at its full limit. The end of input finishes a line just
 * as a newline does, so a last line without one still counts.
 */
#include "cli/SecretLine.h"

#include "credentials/CredentialRules.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>

CResult<CSecret> ReadSecretLine(int fd, const char* what, bool* pbEnded) {
    // Room for the longest line, so the bytes never move as they come.
    CSecret line;
    line.Reserve(kMaxSecretLineBytes);
    if (pbEnded)
        *pbEnded = false;
    for (;;) {
        char c = 0;
        ssize_t r = ::read(fd, &c, 1);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            // A non-blocking descriptor with nothing to read yet: poll waits, so the loop does not
            // spin.
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                pollfd p{fd, POLLIN, 0};
                ::poll(&p, 1, -1);
                continue;
            }
            return Failure(std::string(what) + ": " + std::strerror(errno));
        }
        if (r == 0) {
            if (pbEnded && line.IsEmpty())
                *pbEnded = true;
            break;
        }
        if (c == '\n')
            break;
        // Tested after the newline check, so 256 bytes and a newline pass, while a 257th byte is
        // refused.
        if (line.Size() >= kMaxSecretLineBytes)
            return Failure(std::string(what) + ": " + CredentialTooLongText());
        line.Append(c);
    }
    return line;
}
