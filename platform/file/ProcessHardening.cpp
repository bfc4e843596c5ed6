/*
 * Two independent kernel settings close the process's memory to its peers.
 */
#include "platform/file/ProcessHardening.h"

#include <sys/prctl.h>
#include <sys/resource.h>

void HardenProcess() {
    // The hard limit is zero too, so an unprivileged process cannot raise it again.
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}
