// The session-lock module, loaded as the programs load it, on a private bus
// that stands for both the session and the system bus: which signals count
// as the session locking. Only the owner of the name an interface is named
// after is believed; another connection's signal, sent straight to the
// watch or broadcast, is not.

#include "platform/session/SessionLockModule.h"
#include "tests/support/CBusLogind.h"
#include "tests/support/CPrivateBus.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <cstdlib>
#include <functional>

using namespace qvtest;

namespace {

const char* const kSession = "/org/freedesktop/login1/session/_37";
const char* const kSaverPath = "/org/freedesktop/ScreenSaver";
const char* const kSaverSignal = "org.freedesktop.ScreenSaver.ActiveChanged";

// The locks the watch reports until at least `nAtLeast` have come, then
// what else has arrived by then.
int LocksUntil(ISessionLockWatch& watch, int nAtLeast) {
    int nLocks = 0;
    while (nLocks < nAtLeast && watch.IsWatching()) {
        std::vector<pollfd> fds;
        int nTimeoutMs = -1;
        watch.Prepare(fds, &nTimeoutMs);
        if (poll(fds.data(), fds.size(), nTimeoutMs) < 0)
            break;
        nLocks += watch.TakeLocks();
    }
    return nLocks + watch.TakeLocks();
}

class SessionLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_bus.Address().empty()) << "dbus-daemon did not start";
        ASSERT_TRUE(m_logind.IsReady());
        ::setenv("XDG_SESSION_ID", "37", 1);
        std::string reason;
        m_pWatch = CreateSessionLockWatch(QV_SESSION_MODULE, &reason);
        ASSERT_TRUE(m_pWatch) << reason;
        ASSERT_TRUE(m_pWatch->IsWatching());
    }
    void TearDown() override { ::unsetenv("XDG_SESSION_ID"); }

    CPrivateBus m_bus;
    CBusLogind m_logind{kSession};
    std::unique_ptr<ISessionLockWatch> m_pWatch;
};

} // namespace

TEST_F(SessionLockTest, OnlyTheNamesOwnerLocksTheSession) {
    // Each case is followed by a lock that surely counts on the same bus
    // connection of the watch (logind's, or the screen saver's), which
    // arrives after it: the count then tells whether the case counted.
    struct Case {
        const char* what;
        std::function<bool()> send;
        bool bLogindAfter;
        int nLocks;
    };
    const Case cases[] = {
        {"logind's Lock of the session", [&] { return m_logind.Lock(); }, true, 1},
        {"a Lock sent straight to the watch by another connection",
         [&] { return m_bus.Forge(kSession, "org.freedesktop.login1.Session.Lock", ""); }, true, 0},
        {"the screen saver's ActiveChanged(true)",
         [&] { return m_bus.Emit(kSaverPath, kSaverSignal, "true"); }, false, 1},
        {"GNOME's, on its path",
         [&] {
             return m_bus.Emit("/org/gnome/ScreenSaver", "org.gnome.ScreenSaver.ActiveChanged",
                               "true");
         },
         false, 1},
        {"KDE's path", [&] { return m_bus.Emit("/ScreenSaver", kSaverSignal, "true"); }, false, 1},
        {"the screen saver no longer active",
         [&] { return m_bus.Emit(kSaverPath, kSaverSignal, "false"); }, false, 0},
        {"ActiveChanged(true) from another connection",
         [&] { return m_bus.Forge(kSaverPath, kSaverSignal, "true"); }, false, 0},
        {"another interface's ActiveChanged",
         [&] { return m_bus.Emit(kSaverPath, "org.example.Other.ActiveChanged", "true"); }, false,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.send());
        ASSERT_TRUE(c.bLogindAfter ? m_logind.Lock()
                                   : m_bus.Emit(kSaverPath, kSaverSignal, "true"));
        EXPECT_EQ(LocksUntil(*m_pWatch, 1), c.nLocks + 1);
    }
}

TEST(SessionLockModule, AModuleThatCannotBeHadSaysWhy) {
    struct Case {
        const char* what;
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {"no path", "", "the program's own folder is not known"},
        {"not a full path", "libqvsession.so", "libqvsession.so is not a full path"},
        {"a library without the entry", "/lib/x86_64-linux-gnu/libc.so.6",
         "/lib/x86_64-linux-gnu/libc.so.6 is not the session-lock module"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string reason;
        EXPECT_EQ(CreateSessionLockWatch(c.path, &reason), nullptr);
        EXPECT_EQ(reason, c.reason);
    }
}
