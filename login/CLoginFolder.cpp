#include "login/CLoginFolder.h"

#include "platform/file/CPrivateFolder.h"

#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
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

std::string CLoginFolder::Fault(const std::string& path) {
    return CPrivateFolder::Fault(path);
}

std::string CLoginFolder::Prepare(std::string* pFault) {
    // Nobody else can put anything in the folder's place: the parent is the
    // user's own runtime folder or the sticky /tmp.
    std::string path = Path();
    std::string fault = CPrivateFolder::Prepare(path);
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
