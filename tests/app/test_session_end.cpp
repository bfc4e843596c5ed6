// A session that ends while long work goes in pieces on the window's thread
// ends once the work is done, so that what is kept then is never half of it.

#include "app/CSessionEnd.h"
#include "platform/window/CBusySteps.h"
#include "tests/support/GuiTestEnvironment.h"

#include <QTest>

#include <csignal>
#include <gtest/gtest.h>

QV_GUI_TEST_ENVIRONMENT;

TEST(SessionEnd, WaitsForLongWorkToBeDone) {
    int nEnded = 0;
    CSessionEnd end([&] { ++nEnded; });
    ASSERT_TRUE(end.IsWatching());
    {
        CBusySteps busy(true);
        ASSERT_TRUE(busy.IsOn());
        std::raise(SIGTERM);
        // The loop's turns take the signal in, but the end waits.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                busy.Turn();
                return end.GetSignal() == SIGTERM;
            },
            30000));
        for (int i = 0; i < 20; ++i)
            busy.Turn();
        EXPECT_EQ(nEnded, 0);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return nEnded == 1; }, 30000));
}
