// qvn and the login store: a real `qvn login` holds the pair in the
// background (with a private XDG_RUNTIME_DIR), and qvn cat takes it exactly
// when the editor would.
#include "tests/cli/QvnProcess.h"
#include "tests/support/DocumentBytes.h"
#include "tests/support/FileBytes.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

using namespace qvtest;

namespace {

class QvnStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = MakeTempDir();
        m_runtime = m_dir + "/runtime";
        ::mkdir(m_runtime.c_str(), 0700);
    }
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }
    QvnResult Cat(const std::string& file, std::map<int, std::string> fds = {}) {
        std::vector<std::string> args = {"cat", file};
        if (!fds.empty())
            args.insert(args.end(), {"--password-fd", "3"});
        return RunQvn({args, "", fds, m_runtime});
    }
    std::string m_dir;
    std::string m_runtime;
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

} // namespace
