// Login mode from end to end with the real credential store (liblogin.so):
// the dialogs are answered through their widgets, and separate processes
// ask the store what it holds, as other running editors would.
//
// Run with QV_LOGIN_HOLDER=1, this program instead is a second program in
// login mode: it reads a user name and a password (one line each) from its
// standard input, logs in with them, prints "READY" once the logged-in
// window is open and logs out when its input ends or says "logout".

#include "app/LoginMode.h"
#include "platform/window/AfxMessageBox.h"
#include "platform/window/CDialog.h"
#include "tests/support/LoginModeSupport.h"
#include "tests/support/ModalScript.h"
#include "tests/support/Typing.h"
#include "ui/QuorvaneIdentity.h"
#include "ui/Resource.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPointer>
#include <QProcess>
#include <QSocketNotifier>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qvtest;

namespace {

// Matches the whole window title, so this string has to stay equal to the one the dialog sets. The
// scripted steps use it to check that the first modal window is the one asking for the pair,
// before they look up its fields.
bool IsLoginDialog(QWidget* w) {
    return w->windowTitle() == QStringLiteral("Default decryprion pasword");
}

class LoginModeTest : public LoginModeFixture {};

// One value for each way a user can leave the logged-in window. The switch in the test below turns
// it into a real click, key press or close, and all of them are expected to clear the store.
enum class Close { Logout, Enter, Escape, CloseButton };

// RunLoginMode blocks in its dialogs, so the work is done by the two steps queued beforehand: the
// first fills in the login dialog, the second runs while the logged-in window is open and closes
// it in the way of the case. The checks after RunLoginMode then see the state left behind.
TEST_F(LoginModeTest, PairIsStoredWhileTheStatusWindowIsOpenAndGoneAfter) {
    struct Case {
        const char* name;
        Close how;
        QString user;
        QString password;
        QByteArray userBytes;
        QByteArray passwordBytes;
    };
    // The byte columns hold what the store must give back: one byte for a character, as in
    // Windows-1252. "Zoë €" is five characters and becomes 5A 6F EB 20 80; the euro sign tells
    // this code page from Latin-1, which has no euro sign.
    const Case cases[] = {
        {"logout", Close::Logout, QString::fromUtf8("Zo\u00EB \u20AC"), QStringLiteral("s3cret"),
         QByteArray("Zo\xEB \x80"), QByteArray("s3cret")},
        // 20 characters each, the longest the dialog lets through.
        {"enter", Close::Enter, QStringLiteral("abcdefghijklmnopqrst"),
         QString::fromUtf8("P\u00E4ssw\u00F6rd-12345678901"), QByteArray("abcdefghijklmnopqrst"),
         QByteArray("P\xE4ssw\xF6rd-12345678901")},
        {"escape", Close::Escape, QStringLiteral("Alice"), QStringLiteral("pw"),
         QByteArray("Alice"), QByteArray("pw")},
        {"close", Close::CloseButton, QStringLiteral("bob"), QStringLiteral("x"), QByteArray("bob"),
         QByteArray("x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Checks the table itself: with one byte for each character both lengths agree, 20 and 20
        // in the "enter" case. A hex escape in a literal runs on over any hex digits after it, and
        // such a slip would show here.
        ASSERT_EQ(c.passwordBytes.size(), c.password.size());
        bool statusSeen = false;
        ModalScript modals(ModalScript::Extras::Leave);
        modals
            .Then([&](QWidget* w) {
                // A failed ASSERT inside a step returns from the lambda only. The dialog stays
                // open and RunLoginMode goes on, so code after the call cannot assume that the
                // step ran to its end.
                ASSERT_TRUE(IsLoginDialog(w));
                EXPECT_TRUE(Edit(w, IDC_USERNAME)->text().isEmpty());
                EXPECT_TRUE(Edit(w, IDC_PASSWORD)->text().isEmpty());
                TypeText(Edit(w, IDC_USERNAME), c.user);
                TypeText(Edit(w, IDC_PASSWORD), c.password);
                QTest::mouseClick(Button(w, IDOK), Qt::LeftButton);
            })
            .Then(
                [&](QWidget* s) {
                    statusSeen = true;
                    EXPECT_TRUE(s->isMinimized());
                    EXPECT_EQ(Edit(s, IDC_USERNAME)->text(), c.user);
                    EXPECT_EQ(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0) << "no core dump, no tracing";

                    // Another program sees the pair exactly as typed.
                    EXPECT_TRUE(SocketExists());
                    // Probe reports the two strings in hex, hence Hex() around the expected bytes;
                    // an empty string is simply "".
                    const Pair seen = Probe();
                    EXPECT_EQ(seen.user, Hex(c.userBytes));
                    EXPECT_EQ(seen.password, Hex(c.passwordBytes));
                    EXPECT_TRUE(seen.tailOk);

                    QDialog* d = AsDialog(s);
                    switch (c.how) {
                    case Close::Logout:
                        QTest::mouseClick(Button(d, IDOK), Qt::LeftButton);
                        break;
                    case Close::Enter:
                        // Return goes to the widget that has the focus, as a real key press would,
                        // and to the window itself when no widget has it.
                        QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Return);
                        break;
                    case Close::Escape:
                        QTest::keyClick(d, Qt::Key_Escape);
                        break;
                    case Close::CloseButton:
                        d->close();
                        break;
                    }
                },
                IsStatusWindow);
        RunLoginMode();
        // The expectations about the open window sit inside the second step. If that step never
        // ran they would be skipped without a word, and only this flag makes that a failure.
        EXPECT_TRUE(statusSeen);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

        const Pair after = Probe();
        EXPECT_EQ(after.user, "");
        EXPECT_EQ(after.password, "");
        EXPECT_TRUE(after.tailOk);
        EXPECT_FALSE(SocketExists()) << "LOGOUT removed the socket";
    }
}

TEST_F(LoginModeTest, EmptyFieldsLogInWithTwoEmptyStrings) {
    bool statusSeen = false;
    ModalScript modals(ModalScript::Extras::Leave);
    modals
        .Then([&](QWidget* w) {
            ASSERT_TRUE(IsLoginDialog(w));
            // Return in the untouched user name field has to act as OK: nothing is typed and no
            // button is clicked, so both strings stay empty.
            QTest::keyClick(Edit(w, IDC_USERNAME), Qt::Key_Return);
        })
        .Then([&](QWidget* s) {
            statusSeen = true;
            EXPECT_TRUE(Edit(s, IDC_USERNAME)->text().isEmpty());
            // LOGIN was called: the store answers, with two empty strings.
            EXPECT_TRUE(SocketExists());
            // Probe also gives "" when nobody is logged in, so the empty strings alone prove
            // nothing. The socket check just before is what tells a login with two empty strings
            // from no login.
            const Pair seen = Probe();
            EXPECT_EQ(seen.user, "");
            EXPECT_EQ(seen.password, "");
            QTest::mouseClick(Button(s, IDOK), Qt::LeftButton);
        });
    RunLoginMode();
    EXPECT_TRUE(statusSeen);
    EXPECT_FALSE(SocketExists());
}

TEST_F(LoginModeTest, TooLongEntriesNeverReachTheStore) {
    ModalScript modals(ModalScript::Extras::Leave);
    modals.Then([&](QWidget* w) {
        // 21 characters, one more than the longest entry accepted; the password is short, so the
        // user name alone causes the refusal.
        TypeText(Edit(w, IDC_USERNAME), QStringLiteral("abcdefghijklmnopqrstu"));
        TypeText(Edit(w, IDC_PASSWORD), QStringLiteral("pw"));
        // The message box opens and is answered within the click, so its text is collected by this
        // call. The login dialog is still open afterwards, and the Escape below has to close it
        // before RunLoginMode can return.
        std::vector<BoxSeen> boxes = ClickCollectingBoxes(Button(w, IDOK));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, QStringLiteral("Please enter no more than 20 characters."));
        EXPECT_FALSE(SocketExists());
        QTest::keyClick(w, Qt::Key_Escape);
    });
    RunLoginMode();
    EXPECT_FALSE(SocketExists());
    EXPECT_EQ(Probe().user, "");
}

// A second program in login mode holds a pair; cancelling login mode here
// leaves it alone (no LOGIN, no LOGOUT), and the holder's own Logout clears it.
TEST_F(LoginModeTest, CancelLeavesTheStoreAsItWas) {
    QProcess holder;
    // Taken from the environment as it is now, so the holder inherits the runtime folder in force
    // for this test and serves its pair where Probe looks for it.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QV_LOGIN_HOLDER"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    holder.setProcessEnvironment(env);
    holder.start(QCoreApplication::applicationFilePath(), {});
    ASSERT_TRUE(holder.waitForStarted(30000));
    holder.write("holder\nh0lder pw\n");
    QByteArray out;
    // Output may arrive in pieces, so it is gathered until the word is complete. The wait also
    // fails when the holder ends early or stays silent for 30 seconds; the loop then stops and the
    // ASSERT prints what did arrive.
    while (!out.contains("READY") && holder.waitForReadyRead(30000))
        out += holder.readAllStandardOutput();
    ASSERT_TRUE(out.contains("READY")) << out.toStdString();
    ASSERT_EQ(Probe().user, Hex("holder"));

    struct Way {
        const char* name;
        std::function<void(QDialog*)> cancel;
    };
    const Way ways[] = {
        {"cancel", [](QDialog* d) { QTest::mouseClick(Button(d, IDCANCEL), Qt::LeftButton); }},
        {"escape", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {"close", [](QDialog* d) { d->close(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        bool asked = false;
        ModalScript modals(ModalScript::Extras::Leave);
        modals
            .Then([&](QWidget* w) {
                asked = true;
                ASSERT_TRUE(IsLoginDialog(w));
                // Typed before cancelling, and different from the holder's pair: should a cancel
                // log in after all, Probe would no longer return "holder" and "h0lder pw".
                TypeText(Edit(w, IDC_USERNAME), QStringLiteral("intruder"));
                TypeText(Edit(w, IDC_PASSWORD), QStringLiteral("other"));
                way.cancel(AsDialog(w));
            })
            // Should a status window ever follow, close it so the test ends.
            .Then(
                [](QWidget* s) {
                    ADD_FAILURE() << "the logged-in window opened after a cancel";
                    AsDialog(s)->done(IDCANCEL);
                },
                IsStatusWindow);
        RunLoginMode();
        EXPECT_TRUE(asked);
        EXPECT_EQ(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0)
            << "hardened before the password was typed";
        const Pair seen = Probe();
        EXPECT_EQ(seen.user, Hex("holder"));
        EXPECT_EQ(seen.password, Hex("h0lder pw"));
    }
    // The holder ends on the word or on the end of its input, whichever it reads first, so closing
    // the channel also covers a missed word.
    holder.write("logout\n");
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(30000));
    EXPECT_EQ(holder.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(holder.exitCode(), 0);
    EXPECT_EQ(Probe().user, "");
    EXPECT_FALSE(SocketExists());
}

// Where the socket cannot be made, login mode says why in a box with the
// exclamation icon, shows no logged-in window and ends with failure; a
// socket path that fits, up to the last byte of a socket address, logs in.
TEST_F(LoginModeTest, AFolderThatCannotServeIsShownAndNoLoginWindowOpens) {
    const std::string base = m_runtime;
    const std::string folder = base + "/quorvane";
    // The runtime folder whose socket path, base/PAD/quorvane/login.sock,
    // has `bytes` bytes.
    const auto runtimeOfLength = [&](std::size_t bytes) {
        // The tail has 20 bytes and one more goes to the slash after base. With a base of 20
        // bytes, a path of 108 needs 108 - 20 - 20 - 1 = 67 times 'r'. The subtraction is
        // unsigned, so base must be at most 79 bytes long for the 100-byte case, or the count
        // wraps round.
        const std::string tail = "/quorvane/login.sock";
        return base + "/" + std::string(bytes - tail.size() - base.size() - 1, 'r');
    };
    // `arrange` builds the obstacle on disk just before the login, `runtime` becomes
    // XDG_RUNTIME_DIR, and `reason` is the part of the box's text that differs between the cases.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string runtime;
        std::string reason; // empty: served
    };
    const Case cases[] = {
        {"another user's folder",
         [&] {
             ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
             ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
         },
         base, "wrong owner (uid 65534, not " + std::to_string(::geteuid()) + ")"},
        {"a symbolic link",
         [&] {
             // The link's target is a proper folder with the right owner and mode, so that only
             // the link itself can be the reason for refusing it.
             ASSERT_EQ(::mkdir((base + "/real").c_str(), 0700), 0);
             ASSERT_EQ(::symlink((base + "/real").c_str(), folder.c_str()), 0);
         },
         base, "not a folder (a symbolic link)"},
        {"a file", [&] { ASSERT_EQ(::mknod(folder.c_str(), S_IFREG | 0600, 0), 0); }, base,
         "not a folder"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(folder.c_str(), 0600), 0); }, base, "not a folder"},
        {"a socket path of 108 bytes",
         [&] { ASSERT_EQ(::mkdir(runtimeOfLength(108).c_str(), 0700), 0); }, runtimeOfLength(108),
         "path too long for a socket (login.sock would need 108 bytes, at most 107 fit)"},
        {"a socket path of 100 bytes",
         [&] { ASSERT_EQ(::mkdir(runtimeOfLength(100).c_str(), 0700), 0); }, runtimeOfLength(100),
         ""},
    };
    // Skips the whole test, not just the case with the foreign owner.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a folder to another user";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Several cases create their own "quorvane" entry in the same base, and mkdir, symlink or
        // mkfifo would fail on one left by the case before. remove_all deletes a symbolic link
        // itself and does not follow it.
        for (const auto& entry : std::filesystem::directory_iterator(base))
            std::filesystem::remove_all(entry.path());
        c.arrange();
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(c.runtime));

        bool statusSeen = false;
        ModalScript modals(ModalScript::Extras::AnswerOk);
        modals.Then([&](QWidget* w) {
            ASSERT_TRUE(IsLoginDialog(w));
            TypeText(Edit(w, IDC_USERNAME), QStringLiteral("ann"));
            TypeText(Edit(w, IDC_PASSWORD), QStringLiteral("pw"));
            QTest::mouseClick(Button(w, IDOK), Qt::LeftButton);
        });
        // Queued for the refused cases too: a window that opens against expectation is recorded
        // and closed, instead of keeping RunLoginMode waiting.
        modals.Then(
            [&](QWidget* s) {
                statusSeen = true;
                EXPECT_EQ(Probe().user, Hex("ann"));
                QTest::mouseClick(Button(AsDialog(s), IDOK), Qt::LeftButton);
            },
            IsStatusWindow);
        const bool bStarted = RunLoginMode();
        const std::vector<BoxSeen> boxes = modals.Boxes();
        if (c.reason.empty()) {
            EXPECT_TRUE(bStarted);
            EXPECT_TRUE(statusSeen);
            EXPECT_TRUE(boxes.empty());
        } else {
            EXPECT_FALSE(bStarted);
            EXPECT_FALSE(statusSeen) << "a logged-in window for a pair nobody can read";
            ASSERT_EQ(boxes.size(), 1u);
            // For "a file" this gives "Login mode could not start: BASE/quorvane: not a folder.",
            // where BASE is the runtime folder; the final full stop is added here and is not part
            // of `reason`.
            EXPECT_EQ(boxes[0].text.toStdString(),
                      "Login mode could not start: " + c.runtime + "/quorvane: " + c.reason + ".");
            EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
            EXPECT_EQ(boxes[0].title, QStringLiteral("QUORVANE Windows Application"));
        }
        EXPECT_EQ(Probe().user, "");
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// The second program in login mode (see the top of the file).
int RunHolder() {
    std::string user;
    std::string password;
    // These reads are buffered, while the notifier below reads the descriptor directly. Anything
    // sent along with the two lines could stay in the buffer unseen, so the other side must wait
    // for READY before it sends "logout".
    std::getline(std::cin, user);
    std::getline(std::cin, password);
    ModalScript modals(ModalScript::Extras::Leave, 180000);
    modals
        .Then([&](QWidget* w) {
            TypeText(Edit(w, IDC_USERNAME), QString::fromStdString(user));
            TypeText(Edit(w, IDC_PASSWORD), QString::fromStdString(password));
            QTest::mouseClick(Button(w, IDOK), Qt::LeftButton);
        })
        .Then([](QWidget* s) {
            // The window owns the notifier and is also the context of the connection, so neither
            // outlives it.
            auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, s);
            QObject::connect(notifier, &QSocketNotifier::activated, s, [s, notifier] {
                char buf[64];
                const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
                if (n <= 0 || std::string(buf, static_cast<std::size_t>(n)).find("logout") !=
                                  std::string::npos) {
                    // At the end of input the descriptor stays readable, and the notifier would
                    // fire again while the click is closing the window.
                    notifier->setEnabled(false);
                    QTest::mouseClick(Button(s, IDOK), Qt::LeftButton);
                }
            });
            std::printf("READY\n");
            // Standard output is a pipe here and therefore fully buffered; without the flush the
            // waiting test would not see READY while the window is open.
            std::fflush(stdout);
        });
    RunLoginMode();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The framework's pieces made here are the editor's.
    AfxSetAppIdentity(QuorvaneIdentity());
    SetDialogBkColor();
    // Decided before GoogleTest starts, so the holder runs no tests, but after the application,
    // its identity and the dialog colour are set up, which both roles share.
    if (qEnvironmentVariableIsSet("QV_LOGIN_HOLDER"))
        return RunHolder();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
