// The rule of the pair's lifetime on given times, and the clock it counts on.

#include "login/CLoginLifetime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {

constexpr std::int64_t kS = 1000000000; // ns per second

} // namespace

TEST(LoginLifetime, RunsOutAtTheIdleOrTheMaximumWhicheverComesFirst) {
    struct Case {
        const char* why;
        std::int64_t now, start, served;
        std::uint32_t idle, max;
        bool bRunOut;
    };
    // Logged in at 100 s; times in seconds.
    const Case cases[] = {
        {"no limits: never", 100 + 1000000, 100, 100, 0, 0, false},
        {"idle: just before", 100 + 59, 100, 100, 60, 0, false},
        {"idle: at the limit", 100 + 60, 100, 100, 60, 0, true},
        {"idle counts from the last CHECK", 100 + 100, 100, 100 + 50, 60, 0, false},
        {"idle: last CHECK too long ago", 100 + 111, 100, 100 + 50, 60, 0, true},
        {"max: just before", 100 + 299, 100, 100 + 298, 0, 300, false},
        {"max: at the limit, however recent the CHECK", 100 + 300, 100, 100 + 299, 60, 300, true},
        {"max counts from LOGIN, not from the last CHECK", 100 + 301, 100, 100 + 300, 60, 300,
         true},
        {"the longest limits do not overflow", 100 + 4294967295LL, 100, 100, 4294967295U,
         4294967295U, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CLoginLifetime::IsRunOut(c.now * kS, c.start * kS, c.served * kS, c.idle, c.max),
                  c.bRunOut)
            << c.why;
}

TEST(LoginLifetime, CountsOnTheClockThatIncludesSuspend) {
    timespec boot{};
    ASSERT_EQ(clock_gettime(CLOCK_BOOTTIME, &boot), 0);
    const std::int64_t before = static_cast<std::int64_t>(boot.tv_sec) * kS + boot.tv_nsec;
    const std::int64_t now = CLoginLifetime::Now();
    ASSERT_EQ(clock_gettime(CLOCK_BOOTTIME, &boot), 0);
    const std::int64_t after = static_cast<std::int64_t>(boot.tv_sec) * kS + boot.tv_nsec;
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}

namespace {

// The clock a timer descriptor counts on, as the kernel reports it.
int TimerClock(int fd) {
    std::ifstream info("/proc/self/fdinfo/" + std::to_string(fd));
    std::string word;
    while (info >> word)
        if (word == "clockid:" && info >> word)
            return std::stoi(word);
    return -1;
}

// Nanoseconds until the timer fires; 0 while it is disarmed.
std::int64_t TimerLeft(int fd) {
    itimerspec when{};
    EXPECT_EQ(timerfd_gettime(fd, &when), 0);
    return std::int64_t{when.it_value.tv_sec} * kS + when.it_value.tv_nsec;
}

} // namespace

TEST(LoginLifetime, ItsDescriptorTurnsReadableOnceItRunsOut) {
    CLoginLifetime lifetime;
    ASSERT_TRUE(lifetime.Start());
    // The server's thread sleeps on this timer: on the clock that goes on
    // while the machine is suspended, so that a pair that runs out during a
    // suspend ends its login at the wakeup.
    const int timer = lifetime.TimerDescriptor();
    ASSERT_GE(timer, 0);
    EXPECT_EQ(TimerClock(timer), CLOCK_BOOTTIME);
    lifetime.ArmTimer();
    EXPECT_EQ(TimerLeft(timer), 0) << "no limits: nothing to wake for";
    const int fd = lifetime.Limit(0, 0);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(lifetime.RunOut());
    // A limit of one second: the timer wakes the thread once it has passed.
    lifetime.Limit(1, 0);
    lifetime.ArmTimer();
    const std::int64_t left = TimerLeft(timer);
    EXPECT_GT(left, 0);
    EXPECT_LE(left, kS);
    pollfd woken{timer, POLLIN, 0};
    ASSERT_EQ(poll(&woken, 1, 30000), 1) << "the timer fires";
    lifetime.TimerFired();
    EXPECT_TRUE(lifetime.RunOut());
    lifetime.ArmTimer();
    EXPECT_EQ(TimerLeft(timer), 0) << "nothing more to wait for";
    std::uint64_t count = 0;
    EXPECT_EQ(read(fd, &count, sizeof count), static_cast<ssize_t>(sizeof count));
    EXPECT_EQ(count, 1u);
    lifetime.Reset();
    EXPECT_FALSE(lifetime.RunOut()) << "LOGOUT forgets the limits";
}
