// The rule of the pair's lifetime on given times, and the clock it counts on.

#include "login/CLoginLifetime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>

namespace {

// IsRunOut takes its three times in nanoseconds but its two limits in seconds, so the loop below
// scales only the times by this.
constexpr std::int64_t kS = 1000000000; // ns per second

} // namespace

TEST(LoginLifetime, RunsOutAtTheIdleOrTheMaximumWhicheverComesFirst) {
    struct Case {
        const char* why;
        std::int64_t now, start, served;
        // Zero means no limit of that kind. A limit is reached at equality: with idle 60 and the
        // last CHECK at 100 s, 159 s is still inside and 160 s has run out.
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
    // The largest time, 4294967395 s, becomes about 4.29e18 ns and still fits in 64 signed bits
    // (about 9.22e18).
    for (const Case& c : cases)
        EXPECT_EQ(CLoginLifetime::IsRunOut(c.now * kS, c.start * kS, c.served * kS, c.idle, c.max),
                  c.bRunOut)
            << c.why;
}

TEST(LoginLifetime, CountsOnTheClockThatIncludesSuspend) {
    timespec boot{};
    ASSERT_EQ(clock_gettime(CLOCK_BOOTTIME, &boot), 0);
    const std::int64_t before = static_cast<std::int64_t>(boot.tv_sec) * kS + boot.tv_nsec;
    // Taken between two readings of the boot clock, since successive readings may differ and
    // equality cannot be asked for.
    const std::int64_t now = CLoginLifetime::Now();
    ASSERT_EQ(clock_gettime(CLOCK_BOOTTIME, &boot), 0);
    const std::int64_t after = static_cast<std::int64_t>(boot.tv_sec) * kS + boot.tv_nsec;
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}

TEST(LoginLifetime, ItsDescriptorTurnsReadableOnceItRunsOut) {
    CLoginLifetime lifetime;
    ASSERT_TRUE(lifetime.Start());
    EXPECT_EQ(lifetime.TimeLeft(), -1) << "no limits";
    const int fd = lifetime.Limit(0, 0);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(lifetime.RunOut());
    // A limit of one second has run out after a wait of at least that.
    lifetime.Limit(1, 0);
    // Milliseconds: a limit of 1 s leaves at most 1000.
    const int left = lifetime.TimeLeft();
    EXPECT_GT(left, 0);
    EXPECT_LE(left, 1000);
    timespec pause{1, 100000000};
    // A signal ends nanosleep early and leaves the remaining time in pause, so the loop sleeps
    // only the rest of the 1.1 s.
    while (nanosleep(&pause, &pause) != 0) {
    }
    EXPECT_TRUE(lifetime.RunOut());
    EXPECT_EQ(lifetime.TimeLeft(), -1) << "nothing more to wait for";
    std::uint64_t count = 0;
    // The descriptor from the first Limit call must still serve after the second one, and RunOut
    // and TimeLeft must not have consumed its 8-byte count.
    EXPECT_EQ(read(fd, &count, sizeof count), static_cast<ssize_t>(sizeof count));
    EXPECT_EQ(count, 1u);
    lifetime.Reset();
    EXPECT_FALSE(lifetime.RunOut()) << "LOGOUT forgets the limits";
}
