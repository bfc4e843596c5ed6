#pragma once
// What the kernel reports of a running process's limits.

#include <string>
#include <sys/types.h>

namespace qvtest {

// The soft and hard core-size limits of process `pid` ("0 0" when it writes
// no core), as /proc/PID/limits gives them; empty once it has ended.
std::string CoreLimits(pid_t pid);

} // namespace qvtest
