/*
 * Lets a root test run code or a program under other ids, either in a forked child that gives up
 * its own ids for good or through a setpriv command line.
 */
#include "tests/support/OtherUsers.h"

#include <cstdio>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qvtest {

void BecomeIds(const Ids& ids) {
    // Groups and gid go first, because without root's uid the process may no longer change them.
    if (::setgroups(ids.groups.size(), ids.groups.data()) != 0 ||
        ::setresgid(ids.gid, ids.gid, ids.gid) != 0 || ::setresuid(ids.uid, ids.uid, ids.uid) != 0)
        ::_exit(120);
}

int RunAs(const Ids& ids, const std::function<int()>& fn) {
    // Flushed first, or the child would inherit unwritten output and could print it again.
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        BecomeIds(ids);
        ::_exit(fn());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<std::string> SetprivAs(const Ids& ids) {
    std::string groups;
    for (gid_t g : ids.groups)
        groups += (groups.empty() ? "" : ",") + std::to_string(g);
    return {"/usr/bin/setpriv", "--reuid=" + std::to_string(ids.uid),
            "--regid=" + std::to_string(ids.gid), "--groups=" + groups};
}

} // namespace qvtest
