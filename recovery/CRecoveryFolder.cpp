/*
 * Works out the recovery folder's path from the environment, then has CPrivateFolder make and
 * check it. Prepare() takes an empty fault as success; without a usable base it reports that and
 * creates nothing.
 */
#include "recovery/CRecoveryFolder.h"

#include "platform/file/CPrivateFolder.h"

#include <cstdlib>

std::string CRecoveryFolder::Path() {
    std::string base;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/') {
        base = state;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        base = home;
        // Adds a slash only where it is missing: HOME=/home/u and HOME=/home/u/ both give
        // /home/u/.local/state.
        if (base.back() != '/')
            base += '/';
        base += ".local/state";
    } else {
        return {};
    }
    if (base.back() != '/')
        base += '/';
    return base + "quorvane/recovery";
}

std::string CRecoveryFolder::Prepare(std::string* pFault) {
    const std::string path = Path();
    const std::string fault = path.empty() ? std::string("no home folder (HOME is not set)")
                                           : CPrivateFolder::Prepare(path, true);
    if (fault.empty())
        return path;
    if (pFault)
        *pFault =
            (path.empty() ? std::string("$XDG_STATE_HOME/quorvane/recovery") : path) + ": " + fault;
    return {};
}
