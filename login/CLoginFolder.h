#pragma once
// The folder of the user's own that holds the agent's socket:
// $XDG_RUNTIME_DIR/quorvane when that variable names an absolute path; else
// /run/user/UID/quorvane when /run/user/UID is a trusted folder (the
// runtime folder a login session makes, where the variable was not passed
// on); else /tmp/quorvane-UID. CHECK and LOGIN both choose by this rule.
// Only a real directory (not a symbolic link) owned by the effective user
// with mode exactly 0700 is trusted.

#include <string>
#include <sys/un.h>

class CLoginFolder {
public:
    static constexpr const char* kSocketName = "login.sock";
    static constexpr const char* kLockName = "login.lock";

    // The folder's path for the calling user, from the environment.
    static std::string Path();

    // Why `path` is not trusted, in words that follow "PATH: " ("not a
    // folder", "wrong owner (uid 65534, not 1000)", "wrong mode (0755, not
    // 0700)", ...); empty when it is trusted. Never blocks, whatever kind
    // of file is there.
    static std::string Fault(const std::string& path);

    // True when `path` is a directory, not a symbolic link, owned by the
    // effective user, with mode 0700 and no other bits.
    static bool IsTrusted(const std::string& path) { return Fault(path).empty(); }

    // Makes the folder of Path() (mode 0700 whatever the umask) when it is
    // missing and checks it. Returns its path, or an empty string when it
    // cannot be made or is refused, with the reason in `*pFault` when given;
    // a folder with the wrong owner or mode is left as it is.
    static std::string Prepare(std::string* pFault = nullptr);

    // "path too long for a socket (...)" when login.sock in `folder` does
    // not fit in a socket address; empty when it fits.
    static std::string SocketPathFault(const std::string& folder);

    // Fills `addr` with the Unix socket address of `path`; false when the
    // path is too long for one.
    static bool MakeSocketAddress(const std::string& path, sockaddr_un& addr);
};
