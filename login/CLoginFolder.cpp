#include "login/CLoginFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

std::string CLoginFolder::Path() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A relative or empty value is not a runtime folder; such a value would
    // make the socket's place depend on the current directory.
    if (runtime && runtime[0] == '/') {
        std::string path(runtime);
        if (path.back() != '/')
            path += '/';
        return path + "quorvane";
    }
    const std::string uid = std::to_string(geteuid());
    // A program started without the session's environment (su, cron, an
    // ssh command) still meets the session's programs there.
    const std::string session = "/run/user/" + uid;
    if (IsTrusted(session))
        return session + "/quorvane";
    return "/tmp/quorvane-" + uid;
}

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

std::string CLoginFolder::Fault(const std::string& path) {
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

std::string CLoginFolder::Prepare(std::string* pFault) {
    std::string path = Path();
    std::string fault;
    if (mkdir(path.c_str(), 0700) == 0) {
        // Made just now by this user, so it is ours to set: a umask such as
        // 0277 must not leave a folder that the next step refuses. Nobody
        // else can put anything in its place: the parent is the user's own
        // runtime folder or the sticky /tmp.
        if (chmod(path.c_str(), 0700) != 0)
            fault = std::string("cannot be given mode 0700: ") + std::strerror(errno);
    } else if (errno != EEXIST) {
        fault = std::string("cannot be made: ") + std::strerror(errno);
    }
    if (fault.empty())
        fault = Fault(path);
    if (fault.empty())
        fault = SocketPathFault(path);
    if (!fault.empty()) {
        if (pFault)
            *pFault = fault;
        return {};
    }
    return path;
}

std::string CLoginFolder::SocketPathFault(const std::string& folder) {
    sockaddr_un addr{};
    const std::string path = folder + "/" + kSocketName;
    if (MakeSocketAddress(path, addr))
        return {};
    return "path too long for a socket (" + path.substr(folder.size() + 1) + " would need " +
           std::to_string(path.size()) + " bytes, at most " +
           std::to_string(sizeof addr.sun_path - 1) + " fit)";
}

bool CLoginFolder::MakeSocketAddress(const std::string& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}
