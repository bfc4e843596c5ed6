#pragma once
// A child process that dies with the test, even one killed by SIGKILL, so
// no helper it starts (a bus daemon, a stand-in service) outlives it.

#include <sys/types.h>

namespace qvtest {

// fork(): returns the child's pid in the parent (-1 on failure) and 0 in
// the child, which the kernel kills when this process ends.
pid_t ForkTiedChild();

} // namespace qvtest
