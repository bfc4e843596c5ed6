// Login mode ending by itself, as "[Login]" in the settings asks: when the
// pair's idle or maximum time runs out (minutes counted as seconds here,
// QV_TEST_LOGIN_SECONDS=1) and when the session locks (the screen saver's
// signal on a private D-Bus session bus). It ends as on Logout: the
// logged-in window closes, the pair is gone, the socket removed.

#include "app/LoginMode.h"
#include "platform/window/AfxMessageBox.h"
#include "platform/window/CDialog.h"
#include "tests/support/CPrivateBus.h"
#include "tests/support/ModalBackstop.h"
#include "tests/support/ModalScript.h"
#include "tests/support/Typing.h"
#include "ui/Resource.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace qvtest;

namespace {

// The user name that CHECK gives a separate program right now, as hex.
std::string ProbeUser() {
    QProcess probe;
    probe.start(QStringLiteral(QV_CHECK_PROBE), {});
    EXPECT_TRUE(probe.waitForFinished(30000));
    for (const QByteArray& line : probe.readAllStandardOutput().split('\n'))
        if (line.startsWith("user="))
            return line.mid(5).toStdString();
    return "<no answer>";
}

QLineEdit* Edit(QWidget* dlg, int id) {
    return qobject_cast<QLineEdit*>(FindDlgItem(dlg, id));
}

bool IsStatusWindow(QWidget* w) {
    return w->windowTitle() == QStringLiteral("Quorvane Login");
}

class LoginModeEnds : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_runtime.isValid());
        m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        qputenv("QV_TEST_LOGIN_SECONDS", "1");
    }
    void TearDown() override {
        qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
        qunsetenv("QV_TEST_LOGIN_SECONDS");
        EXPECT_EQ(m_backstop.Closed(), 0) << "a dialog was left open";
    }
    bool SocketExists() const {
        return QFileInfo::exists(m_runtime.path() + QStringLiteral("/quorvane/login.sock"));
    }

    // Logs in as "ann" and runs `whileOpen` once the logged-in window is
    // open; returns when login mode has ended, and whether that window was
    // seen.
    bool RunLogin(const LoginSettings& settings, const std::function<void(QDialog*)>& whileOpen) {
        bool bSeen = false;
        WhenModal([&](QWidget* w) {
            TypeText(Edit(w, IDC_USERNAME), QStringLiteral("ann"));
            TypeText(Edit(w, IDC_PASSWORD), QStringLiteral("pw"));
            WhenModal(
                [&](QWidget* s) {
                    bSeen = true;
                    EXPECT_EQ(ProbeUser(), "616e6e") << "served while the window is open";
                    whileOpen(AsDialog(s));
                },
                IsStatusWindow);
            QTest::mouseClick(qobject_cast<QPushButton*>(FindDlgItem(w, IDOK)), Qt::LeftButton);
        });
        RunLoginMode(settings);
        return bSeen;
    }

    QTemporaryDir m_runtime;
    QByteArray m_oldRuntime;
    // Longer than any limit here: a login that should end by itself and
    // does not fails the test instead of hanging it.
    ModalBackstop m_backstop{20000};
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
        EXPECT_TRUE(RunLogin({false, c.nIdle, c.nMax}, [](QDialog*) {}));
        EXPECT_GE(timer.elapsed(), 2000) << "not before the time ran out";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(ProbeUser(), "");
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
        EXPECT_TRUE(RunLogin({c.bLogoutOnLock, 0, 0}, [&](QDialog* d) {
            ASSERT_TRUE(bus.Emit(c.path, c.signal, "true"));
            if (c.bLogoutOnLock)
                return; // the lock closes the window
            // Give a watcher that should not be there time to act, then
            // log out by hand.
            QTest::qWait(500);
            bStillOpen = d->isVisible();
            EXPECT_EQ(ProbeUser(), "616e6e");
            d->done(IDCANCEL);
        }));
        EXPECT_EQ(bStillOpen, !c.bLogoutOnLock);
        EXPECT_EQ(ProbeUser(), "");
        EXPECT_FALSE(SocketExists());
    }
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    SetDialogBkColor();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
