// The editor as a user starts it, its own process: whatever it holds (a
// typed password, a deciphered text) never goes into a core file, in every
// mode, from its first moment.

#include "tests/support/ProcessLimits.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#ifndef QUORVANE_PATH
#error "QUORVANE_PATH must name the editor under test"
#endif

namespace {

TEST(EditorProcess, WritesNoCoreInEitherMode) {
    rlimit core{};
    ASSERT_EQ(::getrlimit(RLIMIT_CORE, &core), 0);
    if (core.rlim_max == 0)
        GTEST_SKIP() << "cores are off for this test already; nothing to tell apart";
    const std::string dir = qvtest::MakeTempDir();
    for (const char* arg : {"", "/L"}) {
        SCOPED_TRACE(arg);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Cores allowed as far as the test's own limits go.
            core.rlim_cur = core.rlim_max;
            ::setrlimit(RLIMIT_CORE, &core);
            ::setenv("HOME", dir.c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
            ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            if (arg[0])
                ::execl(QUORVANE_PATH, QUORVANE_PATH, arg, static_cast<char*>(nullptr));
            else
                ::execl(QUORVANE_PATH, QUORVANE_PATH, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // The editor waits for the user (an untitled document, the login
        // dialog) with its limits set at start; the bound is only against
        // a build that never sets them.
        std::string limits;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while ((limits = qvtest::CoreLimits(pid)) != "0 0" &&
               std::chrono::steady_clock::now() < until && ::waitpid(pid, nullptr, WNOHANG) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(limits, "0 0");
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

} // namespace
