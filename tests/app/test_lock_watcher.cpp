// The editor's lock watcher on a private session bus: the module's locks
// reach Qt's event loop as Locked, one for each; a forged signal does not.

#include "app/CLockWatcher.h"
#include "tests/support/CPrivateBus.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Emission {
    const char* what;
    const char* path;
    const char* signal;
    const char* args;
    bool bForged;
    bool bLocks;
};

const Emission kEmissions[] = {
    {"freedesktop, active", "/org/freedesktop/ScreenSaver",
     "org.freedesktop.ScreenSaver.ActiveChanged", "true", false, true},
    {"freedesktop on KDE's path", "/ScreenSaver", "org.freedesktop.ScreenSaver.ActiveChanged",
     "true", false, true},
    {"GNOME, active", "/org/gnome/ScreenSaver", "org.gnome.ScreenSaver.ActiveChanged", "true",
     false, true},
    {"freedesktop, no longer active", "/org/freedesktop/ScreenSaver",
     "org.freedesktop.ScreenSaver.ActiveChanged", "false", false, false},
    {"GNOME, no longer active", "/org/gnome/ScreenSaver", "org.gnome.ScreenSaver.ActiveChanged",
     "false", false, false},
    {"another interface's ActiveChanged", "/org/freedesktop/ScreenSaver",
     "org.example.Other.ActiveChanged", "true", false, false},
    {"freedesktop, active, from another connection", "/org/freedesktop/ScreenSaver",
     "org.freedesktop.ScreenSaver.ActiveChanged", "true", true, false},
};

} // namespace

TEST(LockWatcher, OnlyTheScreenSaverBecomingActiveCountsAsALock) {
    qvtest::CPrivateBus bus;
    ASSERT_FALSE(bus.Address().empty()) << "dbus-daemon did not start";
    CLockWatcher watcher(QV_SESSION_MODULE);
    ASSERT_TRUE(watcher.IsWatching());
    QSignalSpy locked(&watcher, &CLockWatcher::Locked);
    for (const Emission& e : kEmissions) {
        SCOPED_TRACE(e.what);
        locked.clear();
        ASSERT_TRUE(e.bForged ? bus.Forge(e.path, e.signal, e.args)
                              : bus.Emit(e.path, e.signal, e.args));
        // A lock that surely counts follows, so that waiting for one signal
        // shows whether the first one counted too.
        ASSERT_TRUE(bus.Emit("/org/freedesktop/ScreenSaver",
                             "org.freedesktop.ScreenSaver.ActiveChanged", "true"));
        const int expected = e.bLocks ? 2 : 1;
        EXPECT_TRUE(QTest::qWaitFor([&] { return locked.count() >= expected; }, 20000));
        QTest::qWait(50); // the count must not run past what was sent
        EXPECT_EQ(locked.count(), expected);
    }
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
