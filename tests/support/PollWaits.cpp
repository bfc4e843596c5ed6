/*
 * Defines poll() for the program and passes each call on to the next definition, counting those
 * with a non-zero time-out while a CPollWaits lives. Flag and count are process-wide atomics, so
 * calls from any thread can count.
 */
#include "tests/support/PollWaits.h"

#include <atomic>
#include <dlfcn.h>
#include <poll.h>

namespace {

std::atomic<bool> g_bCounting{false};
std::atomic<int> g_nWaits{0};

using PollFn = int (*)(pollfd*, nfds_t, int);

} // namespace

// A sanitizer's own wrapper, where the program has one, keeps its work.
extern "C" int __interceptor_poll(pollfd*, nfds_t, int) __attribute__((weak));

extern "C" int poll(pollfd* fds, nfds_t n, int timeout) {
    static const PollFn next = __interceptor_poll != nullptr
                                   ? &__interceptor_poll
                                   : reinterpret_cast<PollFn>(dlsym(RTLD_NEXT, "poll"));
    if (timeout != 0 && g_bCounting)
        ++g_nWaits;
    return next(fds, n, timeout);
}

CPollWaits::CPollWaits() {
    // Zeroed before counting starts, so that a wait on another thread is not wiped out.
    g_nWaits = 0;
    g_bCounting = true;
}

CPollWaits::~CPollWaits() {
    g_bCounting = false;
}

int CPollWaits::Count() const {
    return g_nWaits;
}
