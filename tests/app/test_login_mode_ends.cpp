// Login mode ending by itself, as "[Login]" in the settings asks: when the
// pair's idle or maximum time runs out (minutes counted as seconds here,
// QV_TEST_LOGIN_SECONDS=1) and when the session locks (the screen saver's
// signal on a private D-Bus session bus, from the screen saver's name). It ends as on Logout: the
// logged-in window closes, the pair is gone, the socket removed.

#include "app/LoginMode.h"
#include "platform/window/AfxMessageBox.h"
#include "platform/window/CDialog.h"
#include "tests/support/CPrivateBus.h"
#include "tests/support/LoginModeSupport.h"
#include "tests/support/ModalScript.h"
#include "tests/support/Typing.h"
#include "ui/Resource.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace qvtest;

namespace {

const QByteArray kNoBus = "unix:path=/nonexistent/quorvane-test-bus";

class LoginModeEnds : public LoginModeFixture {
protected:
    // Longer than any limit here: a login that should end by itself and
    // does not fails the test instead of hanging it.
    LoginModeEnds() : LoginModeFixture(20000) {}
    void SetUp() override {
        LoginModeFixture::SetUp();
        qputenv("QV_TEST_LOGIN_SECONDS", "1");
    }
    void TearDown() override {
        qunsetenv("QV_TEST_LOGIN_SECONDS");
        LoginModeFixture::TearDown();
    }

    // Logs in as "ann" and runs `whileOpen` once the logged-in window is
    // open; returns when login mode has ended, and whether that window was
    // seen. With `pBoxes`, the message boxes on the way are answered Ok and
    // put there.
    bool RunLogin(const LoginSettings& settings, const std::function<void(QDialog*)>& whileOpen,
                  std::vector<BoxSeen>* pBoxes = nullptr) {
        bool bSeen = false;
        ModalScript modals(pBoxes ? ModalScript::Extras::AnswerOk : ModalScript::Extras::Leave);
        modals
            .Then([&](QWidget* w) {
                TypeText(Edit(w, IDC_USERNAME), QStringLiteral("ann"));
                TypeText(Edit(w, IDC_PASSWORD), QStringLiteral("pw"));
                QTest::mouseClick(Button(w, IDOK), Qt::LeftButton);
            })
            .Then(
                [&](QWidget* s) {
                    bSeen = true;
                    EXPECT_EQ(Probe().user, Hex("ann")) << "served while the window is open";
                    whileOpen(AsDialog(s));
                },
                IsStatusWindow);
        RunLoginMode(settings);
        if (pBoxes)
            *pBoxes = modals.Boxes();
        return bSeen;
    }
};

} // namespace

TEST_F(LoginModeEnds, WhenThePairsTimeRunsOut) {
    struct Case {
        const char* what;
        long nIdle, nMax;
    };
    const Case cases[] = {
        {"IdleMinutes", 2, 0},
        {"MaxMinutes", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QElapsedTimer timer;
        timer.start();
        EXPECT_TRUE(RunLogin({false, c.nIdle, c.nMax, {}}, [](QDialog*) {}));
        EXPECT_GE(timer.elapsed(), 2000) << "not before the time ran out";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(Probe().user, "");
        EXPECT_FALSE(SocketExists()) << "LOGOUT removed the socket";
    }
}

TEST_F(LoginModeEnds, WhenTheSessionLocksOnlyWithLogoutOnLock) {
    // One bus for the whole program: Qt keeps its first session bus.
    CPrivateBus bus;
    ASSERT_FALSE(bus.Address().empty()) << "dbus-daemon did not start";
    struct Case {
        const char* what;
        bool bLogoutOnLock;
        const char* path;
        const char* signal;
    };
    const Case cases[] = {
        {"freedesktop", true, "/org/freedesktop/ScreenSaver",
         "org.freedesktop.ScreenSaver.ActiveChanged"},
        {"GNOME", true, "/org/gnome/ScreenSaver", "org.gnome.ScreenSaver.ActiveChanged"},
        {"without the setting", false, "/org/freedesktop/ScreenSaver",
         "org.freedesktop.ScreenSaver.ActiveChanged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool bStillOpen = false;
        EXPECT_TRUE(RunLogin({c.bLogoutOnLock, 0, 0, QV_SESSION_MODULE}, [&](QDialog* d) {
            ASSERT_TRUE(bus.Emit(c.path, c.signal, "true"));
            if (c.bLogoutOnLock)
                return; // the lock closes the window
            // Give a watcher that should not be there time to act, then
            // log out by hand.
            QTest::qWait(500);
            bStillOpen = d->isVisible();
            EXPECT_EQ(Probe().user, Hex("ann"));
            d->done(IDCANCEL);
        }));
        EXPECT_EQ(bStillOpen, !c.bLogoutOnLock);
        EXPECT_EQ(Probe().user, "");
        EXPECT_FALSE(SocketExists());
    }
}

// Run as test_login_mode_no_bus, with both bus addresses naming nothing: Qt
// keeps the first session bus a program reaches, so this cannot share a
// process with the tests above.
TEST_F(LoginModeEnds, WithoutABusLogoutOnLockSaysItCannotWatch) {
    if (qgetenv("DBUS_SESSION_BUS_ADDRESS") != kNoBus)
        GTEST_SKIP() << "runs as test_login_mode_no_bus";
    struct Case {
        const char* what;
        bool bLogoutOnLock;
        std::size_t nBoxes;
    };
    const Case cases[] = {
        {"with the setting", true, 1},
        {"without it", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BoxSeen> boxes;
        bool bServed = false;
        EXPECT_TRUE(RunLogin(
            {c.bLogoutOnLock, 0, 0, QV_SESSION_MODULE},
            [&](QDialog* d) {
                bServed = Probe().user == Hex("ann");
                d->done(IDCANCEL);
            },
            &boxes));
        EXPECT_TRUE(bServed) << "the login goes on";
        ASSERT_EQ(boxes.size(), c.nBoxes);
        if (c.nBoxes == 1) {
            EXPECT_EQ(boxes[0].text,
                      QStringLiteral("No session bus and no logind to watch: the login will not "
                                     "end when the session locks."));
            EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
        }
        EXPECT_EQ(Probe().user, "");
    }
}
