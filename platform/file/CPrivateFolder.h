#pragma once
// CPrivateFolder: a folder only its user may enter, the rule shared by the
// login agent's socket folder and the editor's recovery copies. Only a real
// directory (not a symbolic link) owned by the effective user with mode
// exactly 0700 is trusted.

#include <string>

class CPrivateFolder {
public:
    // Why `path` is not trusted, in words that follow "PATH: " ("not a
    // folder", "wrong owner (uid 65534, not 1000)", "wrong mode (0755, not
    // 0700)", ...); empty when it is trusted. Never blocks, whatever kind
    // of file is there.
    static std::string Fault(const std::string& path);

    // True when `path` is a directory, not a symbolic link, owned by the
    // effective user, with mode 0700 and no other bits.
    static bool IsTrusted(const std::string& path) { return Fault(path).empty(); }

    // Makes `path` (mode 0700 whatever the umask) when it is missing and
    // checks it; with bParents the folders above it are made first (mode
    // 0700, left as they are when they exist). Returns the fault as Fault
    // words it ("cannot be made: ..." when mkdir fails), empty when the
    // folder is trusted. A folder with the wrong owner or mode is left as
    // it is.
    static std::string Prepare(const std::string& path, bool bParents = false);
};
