#include "platform/file/CPrivateFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Why a folder with this owner and mode is not trusted; empty when it is.
std::string OwnerOrModeFault(const struct stat& st) {
    if (st.st_uid != geteuid())
        return "wrong owner (uid " + std::to_string(st.st_uid) + ", not " +
               std::to_string(geteuid()) + ")";
    if ((st.st_mode & 07777) != 0700) {
        char mode[48];
        std::snprintf(mode, sizeof mode, "wrong mode (%04o, not 0700)",
                      static_cast<unsigned>(st.st_mode & 07777));
        return mode;
    }
    return {};
}

} // namespace

std::string CPrivateFolder::Fault(const std::string& path) {
    // O_NOFOLLOW refuses a symbolic link in the last place and O_DIRECTORY
    // anything but a folder (a FIFO is refused before it could block);
    // fstat on the opened folder checks the very directory that was opened.
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Only to say why: another user's private folder cannot even be
        // opened.
        const int error = errno;
        struct stat st {};
        if (lstat(path.c_str(), &st) == 0) {
            if (S_ISLNK(st.st_mode))
                return "not a folder (a symbolic link)";
            if (!S_ISDIR(st.st_mode))
                return "not a folder";
            if (std::string fault = OwnerOrModeFault(st); !fault.empty())
                return fault;
        }
        if (error == ENOENT)
            return "does not exist";
        return std::string("cannot be opened: ") + std::strerror(error);
    }
    struct stat st {};
    std::string fault;
    if (fstat(fd, &st) != 0)
        fault = std::string("cannot be examined: ") + std::strerror(errno);
    else if (!S_ISDIR(st.st_mode))
        fault = "not a folder";
    else
        fault = OwnerOrModeFault(st);
    close(fd);
    return fault;
}

std::string CPrivateFolder::Prepare(const std::string& path, bool bParents) {
    if (bParents) {
        // Each folder above, from the top; one that exists stays as it is,
        // and one that cannot be made shows in the last step's fault.
        // One made just now gets 0700 whatever the umask: a umask such as
        // 0277 would leave it without the write and search rights that the
        // folder below it needs.
        for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
             slash = path.find('/', slash + 1)) {
            const std::string above = path.substr(0, slash);
            if (mkdir(above.c_str(), 0700) == 0)
                chmod(above.c_str(), 0700);
        }
    }
    if (mkdir(path.c_str(), 0700) == 0) {
        // Made just now by this user, so it is ours to set: a umask such as
        // 0277 must not leave a folder that the next step refuses.
        if (chmod(path.c_str(), 0700) != 0)
            return std::string("cannot be given mode 0700: ") + std::strerror(errno);
    } else if (errno != EEXIST) {
        return std::string("cannot be made: ") + std::strerror(errno);
    }
    return Fault(path);
}
