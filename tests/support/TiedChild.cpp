#include "tests/support/TiedChild.h"

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace qvtest {

pid_t ForkTiedChild() {
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent went before the line above: nothing to tie to.
        if (getppid() != parent)
            _exit(127);
    }
    return pid;
}

} // namespace qvtest
