// The agent between real processes: the login-mode helper program holds the
// pair, and this test program (or a child of it) is another editor calling
// CHECK.

#include "tests/support/LoadPairs.h"
#include "tests/support/LoginTestSupport.h"
#include "tests/support/PollWaits.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

bool Exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

std::string Wire(int version, int nUser, int nPassword, const std::string& texts) {
    std::string s;
    s += static_cast<char>(version);
    s += static_cast<char>(nUser);
    s += static_cast<char>(nPassword);
    return s + texts;
}

class LoginAgentTest : public ::testing::Test {
protected:
    void ExpectEmpty(const char* when) {
        const CheckResult r = CallCheck();
        EXPECT_EQ(r.user, "") << when;
        EXPECT_EQ(r.password, "") << when;
        EXPECT_TRUE(r.bInBounds) << when;
    }
    void ExpectPair(const std::string& user, const std::string& password, const char* when) {
        const CheckResult r = CallCheck();
        EXPECT_EQ(r.user, user) << when;
        EXPECT_EQ(r.password, password) << when;
        EXPECT_TRUE(r.bInBounds) << when;
    }

    CRuntimeDir m_dir;
};

} // namespace

TEST_F(LoginAgentTest, NothingStoredGivesTwoEmptyStrings) {
    ExpectEmpty("no folder");
    ASSERT_EQ(mkdir(m_dir.Folder().c_str(), 0700), 0);
    ExpectEmpty("folder without a socket");
    // A helper that never called LOGIN stores nothing either.
    CHelperProcess helper;
    EXPECT_EQ(helper.Command("logout"), "ok");
    ExpectEmpty("after LOGOUT without LOGIN");
}

TEST_F(LoginAgentTest, PairComesBackByteForByteInAnotherProcess) {
    struct Case {
        const char* what;
        std::string user;
        std::string password;
    };
    const Case cases[] = {
        {"plain", "alice", "s3cret"},
        {"twenty bytes each", "abcdefghijklmnopqrst", "ABCDEFGHIJKLMNOPQRS!"},
        {"both empty", "", ""},
        {"empty user name", "", "only-password"},
        {"empty password", "only-user", ""},
        {"blanks and tabs", " a b ", "\tpass word "},
        {"bytes above 0x7F", "J\xe9r\xf4me\x80\x81\xff", "\xa0\x9d\x01\x7f"},
    };
    CHelperProcess helper;
    for (const Case& c : cases) {
        ASSERT_EQ(helper.Login(c.user, c.password), "ok") << c.what;
        ExpectPair(c.user, c.password, c.what);
        // The program in login mode reads its own pair the same way.
        EXPECT_EQ(helper.Command("check"), "u=" + Hex(c.user) + " p=" + Hex(c.password)) << c.what;
        ASSERT_EQ(helper.Logout(), "ok") << c.what;
        ExpectEmpty(c.what);
        EXPECT_FALSE(Exists(m_dir.Socket())) << c.what << ": LOGOUT leaves its socket";
    }
}

TEST_F(LoginAgentTest, NewLoginReplacesThePairAndTooLongTextsStoreNothing) {
    CHelperProcess helper;
    ASSERT_EQ(helper.Login("first", "one"), "ok");
    ASSERT_EQ(helper.Login("second", "two"), "ok");
    ExpectPair("second", "two", "second LOGIN");
    // 21 bytes cannot come back through a 22-byte buffer with its zero; the
    // older pair must not stay in its place either.
    ASSERT_EQ(helper.Login(std::string(21, 'u'), "pw"), "ok");
    ExpectEmpty("user name of 21 bytes");
    ASSERT_EQ(helper.Login("third", "three"), "ok");
    ASSERT_EQ(helper.Login("user", std::string(21, 'p')), "ok");
    ExpectEmpty("password of 21 bytes");
}

TEST_F(LoginAgentTest, KilledProgramLeavesNothingAndANewLoginWorks) {
    {
        CHelperProcess helper;
        ASSERT_EQ(helper.Login("victim", "pw"), "ok");
        ExpectPair("victim", "pw", "before the kill");
        helper.Kill(SIGKILL);
        const int status = helper.Wait();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    }
    ASSERT_TRUE(Exists(m_dir.Socket())) << "the crash should leave a stale socket";
    // Nobody listens on a stale socket, so CHECK knows at once; waiting out
    // its 250 ms time-out there would slow every file open after a crash.
    // Knowing at once: it never waits in poll.
    {
        const CPollWaits waits;
        for (int i = 0; i < 3; ++i)
            ExpectEmpty("stale socket after SIGKILL");
        EXPECT_EQ(waits.Count(), 0) << "CHECK waited on a socket nobody listens on";
    }

    CHelperProcess next;
    ASSERT_EQ(next.Login("next", "pw2"), "ok");
    ExpectPair("next", "pw2", "LOGIN over a stale socket");
    ASSERT_EQ(next.Logout(), "ok");
    EXPECT_FALSE(Exists(m_dir.Socket()));
}

TEST_F(LoginAgentTest, LaterLoginTakesOverAndEarlierLogoutKeepsItsSocket) {
    CHelperProcess earlier, later;
    ASSERT_EQ(earlier.Login("earlier", "e"), "ok");
    ASSERT_EQ(later.Login("later", "l"), "ok");
    ExpectPair("later", "l", "after the second LOGIN");
    ASSERT_EQ(earlier.Logout(), "ok");
    ExpectPair("later", "l", "after the earlier program's LOGOUT");
    ASSERT_EQ(later.Logout(), "ok");
    ExpectEmpty("after both LOGOUTs");
    EXPECT_FALSE(Exists(m_dir.Socket()));
}

TEST_F(LoginAgentTest, ProgramEndingWithoutLogoutRemovesItsSocket) {
    CHelperProcess helper;
    ASSERT_EQ(helper.Login("leaver", "pw"), "ok");
    helper.Send("quit");
    const int status = helper.Wait();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(Exists(m_dir.Socket()));
    ExpectEmpty("after the program ended");
}

// A child forked by the program in login mode has neither the thread nor
// the socket: its LOGOUT and its end must leave the parent's pair served.
TEST_F(LoginAgentTest, ForkedChildLeavesTheParentsSocket) {
    CHelperProcess helper;
    ASSERT_EQ(helper.Login("parent", "pw"), "ok");
    EXPECT_EQ(helper.Command("fork-logout"), "ok 0");
    ExpectPair("parent", "pw", "after the child's LOGOUT and exit");
    ASSERT_EQ(helper.Logout(), "ok");
    EXPECT_FALSE(Exists(m_dir.Socket()));
}

TEST_F(LoginAgentTest, LoginModeAllowsNoCoreDumpOrTracing) {
    CHelperProcess helper;
    ASSERT_EQ(helper.Login("user", "pw"), "ok");
    EXPECT_EQ(helper.Command("status"), "dumpable=0 core=0/0");
}

// After LOGOUT no copy of the pair is left in the program's memory; while
// it is stored, the scan finds it (so the scan can see it at all).
TEST_F(LoginAgentTest, LogoutWipesThePairFromMemory) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to read the memory of a program that forbids tracing";
    const std::string user = "wipe-check-user";
    const std::string password = "Zq8#wipe-me-now!4xY7";
    CHelperProcess helper;
    ASSERT_EQ(helper.Login(user, password), "ok");
    ASSERT_GE(CountInProcessMemory(helper.Pid(), password), 1) << "the stored pair was not seen";
    ASSERT_EQ(helper.Logout(), "ok");
    EXPECT_EQ(CountInProcessMemory(helper.Pid(), password), 0);
    EXPECT_EQ(CountInProcessMemory(helper.Pid(), user), 0);
}

// Changes made to the folder after LOGIN: CHECK trusts only a private,
// real folder of its own user, even with a live server inside.
TEST_F(LoginAgentTest, CheckRefusesAFolderOthersCouldReach) {
    CHelperProcess helper;
    ASSERT_EQ(helper.Login("user", "pw"), "ok");
    const std::string folder = m_dir.Folder();
    for (mode_t mode : {0750, 0755, 0777, 0701, 0710}) {
        ASSERT_EQ(chmod(folder.c_str(), mode), 0);
        const std::string when = "folder mode " + std::to_string(mode);
        ExpectEmpty(when.c_str());
    }
    ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
    ExpectPair("user", "pw", "folder mode 0700 again");

    // The folder replaced by a symbolic link to the real one.
    const std::string moved = m_dir.Path() + "/moved";
    ASSERT_EQ(rename(folder.c_str(), moved.c_str()), 0);
    ASSERT_EQ(symlink(moved.c_str(), folder.c_str()), 0);
    ASSERT_TRUE(RawFetch(m_dir.Socket()).connected) << "the server is reachable by the link";
    ExpectEmpty("folder is a symbolic link");
    ASSERT_EQ(unlink(folder.c_str()), 0);
    ASSERT_EQ(rename(moved.c_str(), folder.c_str()), 0);

    if (geteuid() == 0) {
        ASSERT_EQ(chown(folder.c_str(), kOtherUid, kOtherUid), 0);
        ExpectEmpty("folder of another user");
        ASSERT_EQ(chown(folder.c_str(), 0, 0), 0);
    }
    ExpectPair("user", "pw", "folder restored");
}

TEST_F(LoginAgentTest, LoginRefusesAFolderOthersCouldReach) {
    const std::string folder = m_dir.Folder();
    CHelperProcess helper;

    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    ASSERT_EQ(helper.Login("user", "pw"), "ok");
    EXPECT_FALSE(Exists(m_dir.Socket())) << "socket made in a 0755 folder";
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u) << "LOGIN changed a folder it refused";
    ASSERT_EQ(rmdir(folder.c_str()), 0);

    const std::string real = m_dir.Path() + "/real";
    ASSERT_EQ(mkdir(real.c_str(), 0700), 0);
    ASSERT_EQ(symlink(real.c_str(), folder.c_str()), 0);
    ASSERT_EQ(helper.Login("user", "pw"), "ok");
    EXPECT_FALSE(Exists(real + "/login.sock")) << "socket made through a symbolic link";
    ASSERT_EQ(unlink(folder.c_str()), 0);

    if (geteuid() == 0) {
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(chown(folder.c_str(), kOtherUid, kOtherUid), 0);
        ASSERT_EQ(helper.Login("user", "pw"), "ok");
        EXPECT_FALSE(Exists(m_dir.Socket())) << "socket made in another user's folder";
    }
}

// Servers that answer badly: CHECK stays inside its buffers and gives two
// empty strings within its short time-out.
TEST_F(LoginAgentTest, BadServersGiveEmptyStringsInTime) {
    struct Case {
        const char* what;
        FakeMode mode;
        std::string reply;
    };
    const Case cases[] = {
        {"10,000 bytes", FakeMode::Reply, std::string(10000, 'x')},
        {"10,000 bytes after a valid header", FakeMode::Reply,
         Wire(1, 20, 20, std::string(10000, 'y'))},
        {"never answers, stays connected", FakeMode::ReplyAndHold, ""},
        {"never accepts", FakeMode::NeverAccept, ""},
        {"half an answer, stays connected", FakeMode::ReplyAndHold, Wire(1, 5, 5, "alice")},
        {"whole answer, stays connected", FakeMode::ReplyAndHold, Wire(1, 5, 2, "alicepw")},
        {"user name of 21 bytes", FakeMode::Reply, Wire(1, 21, 1, std::string(21, 'u') + "p")},
        {"password of 255 bytes", FakeMode::Reply, Wire(1, 1, 255, "u" + std::string(255, 'p'))},
        {"a byte after the pair", FakeMode::Reply, Wire(1, 1, 1, "upz")},
        {"another version", FakeMode::Reply, Wire(2, 1, 1, "up")},
        {"closes at once", FakeMode::Reply, ""},
    };
    ASSERT_EQ(mkdir(m_dir.Folder().c_str(), 0700), 0);
    for (const Case& c : cases) {
        const pid_t server = StartFakeServer(m_dir.Socket(), c.mode, c.reply);
        ASSERT_GT(server, 0) << c.what;
        const auto start = std::chrono::steady_clock::now();
        ExpectEmpty(c.what);
        const auto took = std::chrono::steady_clock::now() - start;
        // Not a speed target: the guard that CHECK does not hang on a server.
        EXPECT_LT(took, std::chrono::seconds(3)) << c.what;
        StopProcess(server);
        unlink(m_dir.Socket().c_str());
    }
    // The same fake server with a well-formed answer is believed, so the
    // cases above fail for their answers and not for the server.
    const pid_t server =
        StartFakeServer(m_dir.Socket(), FakeMode::Reply, Wire(1, 5, 6, "alicesecret"));
    ASSERT_GT(server, 0);
    ExpectPair("alice", "secret", "well-formed fake answer");
    StopProcess(server);
}

// The server answers only its own user. The other user is given a way in
// to the socket, so only the server's own check can keep it out.
TEST_F(LoginAgentTest, ServerAnswersNoOtherUser) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run a caller as another user (uid 65534)";
    CHelperProcess helper;
    ASSERT_EQ(helper.Login("root-user", "root-pw"), "ok");
    ASSERT_EQ(chmod(m_dir.Path().c_str(), 0711), 0);
    ASSERT_EQ(chmod(m_dir.Folder().c_str(), 0711), 0);
    ASSERT_EQ(chmod(m_dir.Socket().c_str(), 0666), 0);

    const std::string socket = m_dir.Socket();
    // 0: connected and got nothing; 1: could not connect; 2: got bytes.
    const int raw = RunAsUser(kOtherUid, [&] {
        const RawResult r = RawFetch(socket);
        return !r.connected ? 1 : r.bytes.empty() ? 0 : 2;
    });
    EXPECT_EQ(raw, 0) << "1: the other user could not even connect; 2: it was answered";
    // CHECK as that user ends empty too (the folder is not its own).
    const int check = RunAsUser(kOtherUid, [] {
        const CheckResult r = CallCheck();
        return r.user.empty() && r.password.empty() && r.bInBounds ? 0 : 1;
    });
    EXPECT_EQ(check, 0);
    // The same raw connection from the server's own user is answered.
    EXPECT_EQ(RawFetch(socket).bytes, Wire(1, 9, 7, "root-userroot-pw"));
}

// CHECK believes no server of another user, even one that answers well and
// sits in the caller's own private folder.
TEST_F(LoginAgentTest, CheckTrustsNoServerOfAnotherUser) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run a server as another user (uid 65534)";
    const std::string other = m_dir.Path() + "/other";
    ASSERT_EQ(chmod(m_dir.Path().c_str(), 0711), 0);
    ASSERT_EQ(mkdir(other.c_str(), 0700), 0);
    ASSERT_EQ(chown(other.c_str(), kOtherUid, kOtherUid), 0);
    const pid_t server =
        StartFakeServer(other + "/s", FakeMode::Reply, Wire(1, 7, 6, "mallorystolen"), kOtherUid);
    ASSERT_GT(server, 0);
    ASSERT_EQ(mkdir(m_dir.Folder().c_str(), 0700), 0);
    ASSERT_EQ(rename((other + "/s").c_str(), m_dir.Socket().c_str()), 0);

    EXPECT_EQ(RawFetch(m_dir.Socket()).bytes, Wire(1, 7, 6, "mallorystolen"))
        << "the planted server should answer anyone";
    ExpectEmpty("server of another user");
    StopProcess(server);
}

// 16 editors call CHECK in a loop while two programs in login mode store and
// forget pairs, taking the socket from each other. Every answer must be one
// whole stored pair (or nothing), and all must end.
TEST_F(LoginAgentTest, ManyReadersSeeOnlyWholeStoredPairs) {
    struct Tally {
        long whole = 0;
        long empty = 0;
        long broken = 0;
    };
    constexpr int kReaders = 16;
    CHelperProcess writerA, writerB;
    int stop[2];
    ASSERT_EQ(pipe2(stop, O_CLOEXEC), 0);
    std::vector<pid_t> readers;
    std::vector<int> results;
    for (int i = 0; i < kReaders; ++i) {
        int result[2];
        ASSERT_EQ(pipe2(result, O_CLOEXEC), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(stop[1]);
            close(result[0]);
            Tally tally;
            for (long n = 0; n < 1000000; ++n) {
                pollfd pfd{stop[0], POLLIN, 0};
                if (poll(&pfd, 1, 0) != 0)
                    break; // the test closed the pipe: the writers are done
                const CheckResult r = CallCheck();
                if (!r.bInBounds)
                    ++tally.broken;
                else if (r.user.empty() && r.password.empty())
                    ++tally.empty;
                else if (loadpairs::IsStoredPair(r.user, r.password))
                    ++tally.whole;
                else
                    ++tally.broken;
            }
            const bool sent = write(result[1], &tally, sizeof tally) == sizeof tally;
            _exit(sent ? 0 : 1);
        }
        close(result[1]);
        readers.push_back(pid);
        results.push_back(result[0]);
    }
    close(stop[0]);

    writerA.Send("cycle 300 a");
    writerB.Send("cycle 300 b");
    EXPECT_EQ(writerA.ReadLine(240), "ok");
    EXPECT_EQ(writerB.ReadLine(240), "ok");
    close(stop[1]);

    Tally total;
    for (int i = 0; i < kReaders; ++i) {
        Tally tally;
        EXPECT_EQ(read(results[static_cast<std::size_t>(i)], &tally, sizeof tally),
                  static_cast<ssize_t>(sizeof tally));
        close(results[static_cast<std::size_t>(i)]);
        int status = 0;
        EXPECT_EQ(waitpid(readers[static_cast<std::size_t>(i)], &status, 0),
                  readers[static_cast<std::size_t>(i)]);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        total.whole += tally.whole;
        total.empty += tally.empty;
        total.broken += tally.broken;
    }
    std::printf("CHECK under load: %ld whole pairs, %ld empty, %ld broken\n", total.whole,
                total.empty, total.broken);
    EXPECT_EQ(total.broken, 0);
    EXPECT_GT(total.whole, 0) << "the readers never saw a stored pair";
    ExpectEmpty("after both writers logged out");
    EXPECT_FALSE(Exists(m_dir.Socket()));
}
