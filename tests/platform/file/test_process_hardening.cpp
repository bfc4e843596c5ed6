// HardenProcess, in a child process of its own so that this test program
// stays as it was: afterwards no core may be written and the process is not
// dumpable (so not traceable by other processes of the user).

#include "platform/file/ProcessHardening.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Bits of the child's exit code, one per property that failed.
constexpr int kDumpable = 1;
constexpr int kCoreSoft = 2;
constexpr int kCoreHard = 4;

int ChildState() {
    int bad = 0;
    if (::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) != 0)
        bad |= kDumpable;
    rlimit core{};
    ::getrlimit(RLIMIT_CORE, &core);
    if (core.rlim_cur != 0)
        bad |= kCoreSoft;
    if (core.rlim_max != 0)
        bad |= kCoreHard;
    return bad;
}

int RunInChild(bool bHarden) {
    pid_t pid = ::fork();
    if (pid == 0) {
        if (bHarden)
            HardenProcess();
        ::_exit(ChildState());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ProcessHardening, NoCoreDumpAndNotDumpable) {
    // Without the call the child is dumpable, so the check can fail.
    EXPECT_TRUE(RunInChild(false) & kDumpable);
    EXPECT_EQ(RunInChild(true), 0);
}

} // namespace
