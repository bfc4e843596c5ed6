#pragma once
// The folder of the user's own that holds the agent's socket:
// $XDG_RUNTIME_DIR/quorvane when that variable names an absolute path, else
// /tmp/quorvane-UID. Only a real directory (not a symbolic link) owned by
// the effective user with mode exactly 0700 is trusted.

#include <string>
#include <sys/un.h>

class CLoginFolder {
public:
    static constexpr const char* kSocketName = "login.sock";
    static constexpr const char* kLockName = "login.lock";

    // The folder's path for the calling user, from the environment.
    static std::string Path();

    // True when `path` is a directory, not a symbolic link, owned by the
    // effective user, with mode 0700 and no other bits.
    static bool IsTrusted(const std::string& path);

    // Makes the folder (mode 0700) when it is missing and checks it. Returns
    // its path, or an empty string when it cannot be made or is refused; a
    // folder with the wrong owner or mode is left as it is.
    static std::string Prepare();

    // Fills `addr` with the Unix socket address of `path`; false when the
    // path is too long for one.
    static bool MakeSocketAddress(const std::string& path, sockaddr_un& addr);
};
