#include "platform/file/LongWork.h"

#include <atomic>

namespace {

std::atomic<LongWorkRunner> g_runner{nullptr};

} // namespace

void SetLongWorkRunner(LongWorkRunner runner) {
    g_runner = runner;
}

void RunLongWork(const std::function<void()>& work) {
    if (LongWorkRunner runner = g_runner)
        runner(work);
    else
        work();
}
