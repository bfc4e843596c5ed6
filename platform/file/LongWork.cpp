#include "platform/file/LongWork.h"

#include <atomic>
#include <unistd.h>

namespace {

std::atomic<LongWorkRunner> g_runner{nullptr};
// The process that set the runner: a child forked from it (whose only
// thread is the one that forked) runs the work in place.
std::atomic<pid_t> g_runnerPid{0};

} // namespace

void SetLongWorkRunner(LongWorkRunner runner) {
    g_runnerPid = ::getpid();
    g_runner = runner;
}

void RunLongWork(const std::function<void()>& work) {
    LongWorkRunner runner = g_runner;
    if (runner && g_runnerPid == ::getpid())
        runner(work);
    else
        work();
}
