#include "login/CLoginFolder.h"

#include <cstring>
#include <sys/socket.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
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
    return "/tmp/quorvane-" + std::to_string(geteuid());
}

bool CLoginFolder::IsTrusted(const std::string& path) {
    // O_NOFOLLOW refuses a symbolic link in the last place; fstat on the
    // opened folder checks the very directory that was opened.
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool ok = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
                    (st.st_mode & 07777) == 0700;
    close(fd);
    return ok;
}

std::string CLoginFolder::Prepare() {
    std::string path = Path();
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    if (!IsTrusted(path))
        return {};
    return path;
}

bool CLoginFolder::MakeSocketAddress(const std::string& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}
