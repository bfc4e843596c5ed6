// qvn and the login store: a real `qvn login` holds the pair in the
// background (with a private XDG_RUNTIME_DIR), and qvn cat takes it exactly
// when the editor would.
#include "tests/support/DocumentBytes.h"
#include "tests/support/FileBytes.h"
#include "tests/support/QvnProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace qvtest;

namespace {

class QvnStoreTest : public TempFolderTest {
protected:
    QvnResult Cat(const std::string& file, std::map<int, std::string> fds = {}) {
        std::vector<std::string> args = {"cat", file};
        if (!fds.empty())
            args.insert(args.end(), {"--password-fd", "3"});
        return RunQvn({args, "", fds, m_runtime});
    }
};

const char* const kNoTerminal =
    "a password is needed and there is no terminal to ask for it; give it with --password-fd N";

TEST_F(QvnStoreTest, StoresPairIsUsedOnlyWhenItFitsTheFile) {
    // Written with the bytes the editor's dialogs make of these names.
    const std::string user = Cp1252("J\u00FCrgen");
    const std::string fits = Path("fits.qvn");
    const std::string otherCase = Path("other_case.qvn");
    const std::string otherPassword = Path("other_password.qvn");
    WriteFileBytes(fits, MakeDocument(user, "s3cr\xE9t", "held text"));
    WriteFileBytes(otherCase, MakeDocument(Cp1252("j\u00FCrgen"), "s3cr\xE9t", "case text"));
    WriteFileBytes(otherPassword, MakeDocument(user, "different", "other text"));

    // Before the login nothing is held.
    EXPECT_EQ(Cat(fits).exitCode, 1);

    QvnBackground login({{"login", "--user", "J\u00FCrgen", "--password-fd", "3"},
                         "",
                         {{3, "s3cr\u00E9t\n"}},
                         m_runtime});
    ASSERT_EQ(
        login.ReadLine(),
        "You are currently logged in as: J\u00FCrgen (end standard input or interrupt to log out)");

    auto held = Cat(fits);
    EXPECT_EQ(held.exitCode, 0) << held.err;
    EXPECT_EQ(held.out, "held text");

    // A user name that differs only in letter case does not take the pair.
    auto caseDiffers = Cat(otherCase);
    EXPECT_EQ(caseDiffers.exitCode, 1);
    EXPECT_EQ(caseDiffers.err, "qvn: " + otherCase + ": " + kNoTerminal + "\n");
    // Nor does a file whose checksum is another password's.
    auto checksumDiffers = Cat(otherPassword);
    EXPECT_EQ(checksumDiffers.exitCode, 1);
    EXPECT_EQ(checksumDiffers.err, "qvn: " + otherPassword + ": " + kNoTerminal + "\n");

    // A descriptor comes first: the store is not asked then.
    EXPECT_EQ(Cat(otherCase, {{3, "s3cr\u00E9t"}}).out, "case text");
    auto wrongGiven = Cat(fits, {{3, "wrong"}});
    EXPECT_EQ(wrongGiven.exitCode, 1);
    EXPECT_EQ(wrongGiven.err, "qvn: " + fits + ": Invalid username and/or password.\n");

    // passwd takes the held pair for the old password too.
    const std::string copy = Path("copy.qvn");
    WriteFileBytes(copy, ReadFileBytes(fits));
    auto passwd =
        RunQvn({{"passwd", "--new-password-fd", "3", copy}, "", {{3, "fresh"}}, m_runtime});
    EXPECT_EQ(passwd.exitCode, 0) << passwd.err;
    EXPECT_EQ(ReadDocument(ReadFileBytes(copy), "fresh").text, "held text");

    // The end of standard input logs out.
    login.CloseInput();
    EXPECT_EQ(login.Wait(), 0);
    auto after = Cat(fits);
    EXPECT_EQ(after.exitCode, 1);
    EXPECT_EQ(after.err, "qvn: " + fits + ": " + kNoTerminal + "\n");
}

TEST_F(QvnStoreTest, ASignalLogsOut) {
    const std::string file = Path("doc.qvn");
    WriteFileBytes(file, MakeDocument("ann", "pw", "text"));
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        QvnBackground login(
            {{"login", "--user", "ann", "--password-fd", "3"}, "", {{3, "pw"}}, m_runtime});
        ASSERT_NE(login.ReadLine(), "");
        EXPECT_EQ(Cat(file).out, "text");
        login.Signal(sig);
        EXPECT_EQ(login.Wait(), 0);
        EXPECT_EQ(Cat(file).exitCode, 1);
    }
}

TEST_F(QvnStoreTest, LoginRefusesWhatTheDialogRefuses) {
    struct Case {
        std::vector<std::string> args;
        std::string password;
        std::string message;
    } cases[] = {
        {{"--user", std::string(21, 'u')},
         "pw",
         "qvn: --user: Please enter no more than 20 characters.\n"},
        {{"--user", "\u0100"}, "pw", "qvn: --user: Windows-1252 has no character U+0100\n"},
        {{}, std::string(21, 'p'), "qvn: password: Please enter no more than 20 characters.\n"},
        {{}, "", ""}, // an empty pair is a pair like any other
    };
    const std::string file = Path("empty.qvn");
    WriteFileBytes(file, MakeDocument("", "", "open"));
    for (const auto& c : cases) {
        std::vector<std::string> args = {"login", "--password-fd", "3"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        if (c.message.empty()) {
            QvnBackground login({args, "", {{3, c.password}}, m_runtime});
            EXPECT_EQ(
                login.ReadLine(),
                "You are currently logged in as:  (end standard input or interrupt to log out)");
            login.CloseInput();
            EXPECT_EQ(login.Wait(), 0);
        } else {
            auto r = RunQvn({args, "", {{3, c.password}}, m_runtime});
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, c.message);
        }
    }
}

// Started with standard input closed, qvn login finds it ended (it is
// /dev/null then) and logs out at once; no descriptor it makes is taken
// for its input.
TEST_F(QvnStoreTest, LoginWithStandardInputClosedEndsAtOnce) {
    QvnCall call({"login", "--user", "ann", "--password-fd", "3"}, "", {{3, "pw"}}, m_runtime);
    call.closed = {0};
    auto r = RunQvn(call);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "You are currently logged in as: ann (end standard input or interrupt to log out)\n");
    struct stat st {};
    EXPECT_NE(::lstat((m_runtime + "/quorvane/login.sock").c_str(), &st), 0) << "still held";
}

// Runs a command as another user, as an attacker on the machine would.
int AsOtherUser(const std::string& command) {
    return std::system(("setpriv --reuid=65534 --regid=65534 --clear-groups " + command).c_str());
}

// qvn login either holds the pair where every qvn of the user finds it, or
// says in one line which folder stands in the way and why, holds nothing
// and ends with 1. The fallback folder /tmp/quorvane-UID belongs to a fresh
// uid, so no other test run shares it.
TEST_F(QvnStoreTest, LoginHoldsThePairOrSaysWhyNot) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run qvn as other users";
    const uid_t uid = static_cast<uid_t>(3000000 + ::getpid());
    const std::string fallback = "/tmp/quorvane-" + std::to_string(uid);
    const std::string elsewhere = "/tmp/qvn-elsewhere-" + std::to_string(uid);
    // A document that user can read.
    const std::string shared = "/tmp/qvn-shared-" + std::to_string(uid) + ".qvn";
    const auto clean = [&] {
        std::error_code ec;
        std::filesystem::remove_all(fallback, ec);
        std::filesystem::remove_all(elsewhere, ec);
    };
    // A runtime folder whose socket path, RUNTIME/quorvane/login.sock, has
    // `bytes` bytes.
    const auto runtimeOfLength = [&](std::size_t bytes) {
        const std::string tail = "/quorvane/login.sock";
        return m_runtime + "/" + std::string(bytes - tail.size() - m_runtime.size() - 1, 'r');
    };
    const std::string wrongOwner = "wrong owner (uid 65534, not " + std::to_string(uid) + ")";
    struct Case {
        const char* what;
        std::string arrange; // a command of the other user; "" for none
        std::string runtime; // "" for no XDG_RUNTIME_DIR (the fallback as `uid`)
        std::string folder;  // the folder qvn names
        std::string reason;  // "" when the pair is held
    };
    const Case cases[] = {
        {"another user's folder", "mkdir -m 0700 " + fallback, "", fallback, wrongOwner},
        {"a symbolic link",
         "sh -c 'mkdir -m 0700 " + elsewhere + " && ln -s " + elsewhere + " " + fallback + "'", "",
         fallback, "not a folder (a symbolic link)"},
        {"a file", "touch " + fallback, "", fallback, "not a folder"},
        {"a FIFO", "mkfifo " + fallback, "", fallback, "not a folder"},
        {"nothing in the way", "", "", fallback, ""},
        {"a socket path of 108 bytes", "", runtimeOfLength(108), runtimeOfLength(108) + "/quorvane",
         "path too long for a socket (login.sock would need 108 bytes, at most 107 fit)"},
        {"a socket path of 100 bytes", "", runtimeOfLength(100), runtimeOfLength(100) + "/quorvane",
         ""},
    };
    const std::string file = Path("doc.qvn");
    WriteFileBytes(file, MakeDocument("ann", "pw", "held"));
    WriteFileBytes(shared, MakeDocument("ann", "pw", "held"));
    ASSERT_EQ(::chmod(shared.c_str(), 0644), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clean();
        if (!c.arrange.empty()) {
            ASSERT_EQ(AsOtherUser(c.arrange), 0);
        }
        QvnCall call({"login", "--user", "ann", "--password-fd", "3"}, "", {{3, "pw"}}, c.runtime);
        if (c.runtime.empty()) {
            call.bKeepRuntime = false;
            call.uid = uid;
        } else {
            ASSERT_EQ(::mkdir(c.runtime.c_str(), 0700), 0);
        }
        if (c.reason.empty()) {
            QvnBackground login(call);
            EXPECT_EQ(
                login.ReadLine(),
                "You are currently logged in as: ann (end standard input or interrupt to log out)");
            // Another qvn of the same user finds the pair where login put it.
            QvnCall cat({"cat", c.runtime.empty() ? shared : file}, "", {}, c.runtime);
            if (c.runtime.empty()) {
                cat.bKeepRuntime = false;
                cat.uid = uid;
            }
            const QvnResult held = RunQvn(cat);
            EXPECT_EQ(held.out, "held") << held.err;
            login.CloseInput();
            EXPECT_EQ(login.Wait(), 0);
        } else {
            const QvnResult r = RunQvn(call);
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_EQ(r.out, "") << "a login that holds nothing was reported";
            EXPECT_EQ(r.err, "qvn: " + c.folder + ": " + c.reason + "; nothing is held\n");
        }
    }
    {
        // The empty pair, which CHECK cannot tell from no pair at all.
        SCOPED_TRACE("the empty pair, another user's folder");
        clean();
        ASSERT_EQ(AsOtherUser("mkdir -m 0700 " + fallback), 0);
        QvnCall call({"login", "--password-fd", "3"}, "", {{3, ""}});
        call.bKeepRuntime = false;
        call.uid = uid;
        const QvnResult r = RunQvn(call);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "") << "a login that holds nothing was reported";
        EXPECT_EQ(r.err, "qvn: " + fallback + ": " + wrongOwner + "; nothing is held\n");
    }
    clean();
    ::unlink(shared.c_str());
}

} // namespace
