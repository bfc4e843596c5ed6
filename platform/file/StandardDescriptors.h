#pragma once
// Standard input, output and error of a program started with one of them
// closed. Header only, so that every program can call it first thing,
// the launcher (which links nothing of the system) included.

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

// Opens /dev/null on each of descriptors 0, 1 and 2 that is not open, so
// that nothing the program opens later takes one of those numbers: a file
// being saved would receive the messages meant for standard error, and a
// descriptor waited on as standard input would be some other thing. Call it
// before anything is opened. Returns false when one could not be opened.
inline bool OpenStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lower ones are open, so this takes the number `fd`.
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened < 0)
            return false;
        if (opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
    return true;
}
