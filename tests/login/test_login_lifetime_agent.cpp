// The pair's idle and maximum lifetime between real processes: the helper
// program holds the pair with limits of a few seconds, and this program
// calls CHECK as another editor would. The waits between CHECKs stay far
// inside the limits; every bound on a wait is generous, and no assertion
// rests on a run-out coming early.

#include "tests/support/LoginTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

TEST(LoginLifetimeAgent, ThePairRunsOutAtTheIdleOrTheMaximumTime) {
    struct Case {
        const char* what;
        unsigned idle, max;
        // CHECKs one second apart after the first; -1: on until one comes
        // back empty.
        int nChecks;
        double minSeconds; // the run-out comes no earlier than this after LOGIN
    };
    const Case cases[] = {
        // Served before the idle time and gone after it.
        {"idle, unused", 3, 0, 0, 3},
        // Each CHECK starts the idle time again: CHECKs a second apart keep
        // a 3-second idle time alive past twice its length.
        {"idle, kept in use", 3, 0, 6, 6 + 3},
        // CHECKs do not extend the maximum.
        {"max, kept in use", 3, 5, -1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRuntimeDir dir;
        CHelperProcess holder;
        const Clock::time_point loggedIn = Clock::now();
        ASSERT_EQ(holder.Login("held", "pw"), "ok");
        ASSERT_EQ(holder.Command("limit " + std::to_string(c.idle) + " " + std::to_string(c.max)),
                  "ok");
        CheckResult r = CallCheck();
        EXPECT_EQ(r.user, "held") << "served at once";
        if (c.nChecks >= 0) {
            for (int i = 0; i < c.nChecks; ++i) {
                std::this_thread::sleep_for(std::chrono::seconds(1));
                EXPECT_EQ(CallCheck().user, "held") << "CHECK " << i + 2;
            }
            EXPECT_EQ(holder.Command("wait-out 60", 70), "out");
        } else {
            while (CallCheck().user == "held" && SecondsSince(loggedIn) < 60)
                std::this_thread::sleep_for(std::chrono::seconds(1));
            EXPECT_EQ(holder.Command("wait-out 0"), "out");
        }
        EXPECT_GE(SecondsSince(loggedIn), c.minSeconds);
        r = CallCheck();
        EXPECT_EQ(r.user, "") << "nothing served once run out";
        EXPECT_EQ(r.password, "");
        EXPECT_TRUE(r.bInBounds);
        EXPECT_EQ(holder.Logout(), "ok");
        EXPECT_EQ(CallCheck().user, "");
    }
}

TEST(LoginLifetimeAgent, AnotherHoldersPairIsNotTouched) {
    CRuntimeDir dir;
    CHelperProcess limited;
    ASSERT_EQ(limited.Login("early", "e"), "ok");
    ASSERT_EQ(limited.Command("limit 2 0"), "ok");
    // A later program in login mode takes over the socket, with no limits.
    CHelperProcess later;
    ASSERT_EQ(later.Login("later", "l"), "ok");
    EXPECT_EQ(limited.Command("wait-out 60", 70), "out");
    EXPECT_EQ(limited.Logout(), "ok");
    const CheckResult r = CallCheck();
    EXPECT_EQ(r.user, "later");
    EXPECT_EQ(r.password, "l");
    EXPECT_EQ(later.Command("limit 0 0"), "ok");
    EXPECT_EQ(later.Logout(), "ok");
}

TEST(LoginLifetimeAgent, NoLimitsWithoutAPair) {
    CRuntimeDir dir;
    CHelperProcess helper;
    EXPECT_EQ(helper.Command("limit 1 1"), "none") << "before LOGIN";
    ASSERT_EQ(helper.Login("u", "p"), "ok");
    ASSERT_EQ(helper.Logout(), "ok");
    EXPECT_EQ(helper.Command("limit 1 1"), "none") << "after LOGOUT";
}
