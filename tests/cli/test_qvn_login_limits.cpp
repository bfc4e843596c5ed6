// qvn login with the pair's time limits and the session lock: a real `qvn
// login` in the background, its minutes counted as seconds
// (QV_TEST_LOGIN_SECONDS=1), its lock watch on a private D-Bus session bus.
#include "tests/support/CBusLogind.h"
#include "tests/support/CPrivateBus.h"
#include "tests/support/DocumentBytes.h"
#include "tests/support/FileBytes.h"
#include "tests/support/QvnProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>

using namespace qvtest;

namespace {

// Starts a login as a separate process and checks from outside when it lets go of the pair. The
// fixture writes one encrypted document and builds the command lines; a second qvn that gives no
// password shows whether the pair is still held. The tests that start a login read its first line
// before doing anything else, because only then is it ready to serve. They then let time pass,
// send a signal or close its input, and check the closing line, the exit code and what is left
// behind.
const char* const kLoggedIn =
    "You are currently logged in as: kim (end standard input or interrupt to log out)";

class QvnLoginLimitsTest : public TempFolderTest {
protected:
    // The variable is set in the test process before a test starts qvn, since a child gets its
    // environment when it is started.
    void SetUp() override {
        ::setenv("QV_TEST_LOGIN_SECONDS", "1", 1);
        TempFolderTest::SetUp();
        m_file = Path("held.qvn");
        WriteFileBytes(m_file, MakeDocument("kim", "pw", "held text"));
    }
    // Without this, later tests in the same process would pass the variable on to their own qvn.
    void TearDown() override { ::unsetenv("QV_TEST_LOGIN_SECONDS"); }

    // The password goes in through descriptor 3, which leaves standard input free to keep the
    // login open. The case's options come last, so {"--idle", "2"} gives: login --user kim
    // --password-fd 3 --idle 2.
    QvnCall Login(std::vector<std::string> options) const {
        std::vector<std::string> args = {"login", "--user", "kim", "--password-fd", "3"};
        args.insert(args.end(), options.begin(), options.end());
        return {args, "", {{3, "pw\n"}}, m_runtime};
    }
    // Whether another qvn gets the pair now.
    bool Held() const { return RunQvn({{"cat", m_file}, "", {}, m_runtime}).out == "held text"; }
    bool SocketExists() const {
        // lstat does not follow links, so even a dangling link left at this path counts as
        // existing.
        struct stat st {};
        return ::lstat((m_runtime + "/quorvane/login.sock").c_str(), &st) == 0;
    }

    std::string m_file;
};

} // namespace

TEST_F(QvnLoginLimitsTest, TheLoginEndsByItselfWhenItsTimeRunsOut) {
    struct Case {
        const char* what;
        std::vector<std::string> options;
    };
    // The last case also covers the --option=value form. If the longer limit won, the login would
    // run for 600 seconds instead of 2.
    const Case cases[] = {
        {"idle", {"--idle", "2"}},
        {"max", {"--max", "2"}},
        {"both, the shorter first", {"--idle=2", "--max=600"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QvnBackground login(Login(c.options));
        ASSERT_EQ(login.ReadLine(), kLoggedIn);
        EXPECT_TRUE(Held()) << "served before the time runs out";
        // The limit is two seconds; the line comes when it has run out.
        EXPECT_EQ(login.ReadLine(), "Logged out: the login's time ran out.");
        // Waiting for the exit comes before the next two checks, so they look at what remains
        // after the process has gone.
        EXPECT_EQ(login.Wait(), 0);
        EXPECT_FALSE(Held());
        EXPECT_FALSE(SocketExists()) << "LOGOUT removed the socket";
    }
}

TEST_F(QvnLoginLimitsTest, WrongMinutesAreRefused) {
    const struct {
        const char* value;
        const char* why; // how the message ends
    } cases[] = {
        {"-1", "needs a number of minutes, not '-1' (see qvn --help)"},
        {"x", "needs a number of minutes, not 'x' (see qvn --help)"},
        {"", "needs a number of minutes, not '' (see qvn --help)"},
        {"1.5", "needs a number of minutes, not '1.5' (see qvn --help)"},
        {"527041", "527041: more than a year (see qvn --help)"},
        {"99999999999", "99999999999: more than a year (see qvn --help)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const QvnResult r = RunQvn(Login({"--idle", c.value}));
        EXPECT_EQ(r.exitCode, 2) << r.err;
        // For "x" the whole text is: qvn: --idle needs a number of minutes, not 'x' (see qvn
        // --help).
        EXPECT_EQ(r.err, std::string("qvn: --idle ") + c.why + "\n");
        EXPECT_FALSE(SocketExists());
    }
    // The value 1 is a valid number, so the refusal is about the option not belonging to cat.
    const QvnResult r = RunQvn({{"cat", m_file, "--max", "1"}, "", {}, m_runtime});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "qvn: cat takes no --max (see qvn --help)\n");
}

TEST_F(QvnLoginLimitsTest, ASessionLockEndsTheLoginOnlyWhenAskedTo) {
    CPrivateBus bus;
    ASSERT_FALSE(bus.Address().empty()) << "dbus-daemon did not start";
    // The cases keep a pointer into this string, so it has to outlive them and stay unchanged.
    const std::string session = "/org/freedesktop/login1/session/_37";
    CBusLogind loginManager(session);
    ASSERT_TRUE(loginManager.IsReady());
    // Who sends the lock: the screen saver's or logind's name, or another
    // connection straight to qvn (another user's, on a system bus).
    enum class From { owner, forger, logind };
    struct Case {
        const char* what;
        std::vector<std::string> options;
        From from;
        // Path and signal stay empty for logind, whose branch below uses neither.
        const char* path;
        const char* signal;
        bool bEnds;
    };
    const Case cases[] = {
        {"freedesktop screen saver",
         {"--logout-on-lock"},
         From::owner,
         "/org/freedesktop/ScreenSaver",
         "org.freedesktop.ScreenSaver.ActiveChanged",
         true},
        {"GNOME screen saver",
         {"--logout-on-lock"},
         From::owner,
         "/org/gnome/ScreenSaver",
         "org.gnome.ScreenSaver.ActiveChanged",
         true},
        {"logind's Lock of the session", {"--logout-on-lock"}, From::logind, "", "", true},
        {"without the option",
         {},
         From::owner,
         "/org/freedesktop/ScreenSaver",
         "org.freedesktop.ScreenSaver.ActiveChanged",
         false},
        {"a Lock sent to qvn by another connection",
         {"--logout-on-lock"},
         From::forger,
         session.c_str(),
         "org.freedesktop.login1.Session.Lock",
         false},
        {"a screen saver's signal from another connection",
         {"--logout-on-lock"},
         From::forger,
         "/org/freedesktop/ScreenSaver",
         "org.freedesktop.ScreenSaver.ActiveChanged",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QvnBackground login(Login(c.options));
        // D-Bus does not repeat a signal for those who subscribe later, so nothing is sent until
        // the login has reported itself ready.
        ASSERT_EQ(login.ReadLine(), kLoggedIn);
        switch (c.from) {
        case From::owner:
            // The screen saver turning off again is no lock.
            ASSERT_TRUE(bus.Emit(c.path, c.signal, "false"));
            ASSERT_TRUE(bus.Emit(c.path, c.signal, "true"));
            break;
        case From::forger:
            // ActiveChanged carries a boolean, while Lock has no argument and gets an empty
            // string.
            ASSERT_TRUE(bus.Forge(c.path, c.signal,
                                  std::string(c.signal).ends_with("ActiveChanged") ? "true" : ""));
            break;
        case From::logind:
            ASSERT_TRUE(loginManager.Lock());
            break;
        }
        if (c.bEnds) {
            EXPECT_EQ(login.ReadLine(), "Logged out: the session was locked.");
            EXPECT_EQ(login.Wait(), 0);
            EXPECT_FALSE(Held());
        } else {
            // Give a watch that should not be there time to act.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            // Asked straight after the signal, this could succeed before the login had reacted to
            // it.
            EXPECT_TRUE(Held());
            // End of input is the ordinary way to log out. The empty read that follows shows that
            // no lock message was printed earlier.
            login.CloseInput();
            EXPECT_EQ(login.ReadLine(), "") << "no second line";
            EXPECT_EQ(login.Wait(), 0);
        }
    }
}
