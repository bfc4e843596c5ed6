// Where the agent puts its socket, and what a program in login mode learns
// when it cannot: every LOGIN either serves its pair to CHECK in another
// process of the same user, or LoginFault names the folder and the reason.
// The folders named after the user (/tmp/quorvane-UID, /run/user/UID) are
// those of a fresh uid, so no other test run on the machine shares them.

#include "tests/support/EnvGuard.h"
#include "tests/support/LoginTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct StatResult {
    bool bExists = false;
    uid_t uid = 0;
    mode_t mode = 0; // type and permission bits
};

StatResult Lstat(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        return {};
    return {true, st.st_uid, st.st_mode};
}

// Runs a command as the other user, as an attacker on the machine would.
int AsOtherUser(const std::vector<std::string>& command) {
    std::vector<std::string> argv = {"setpriv", "--reuid=" + std::to_string(kOtherUid),
                                     "--regid=" + std::to_string(kOtherUid), "--clear-groups"};
    argv.insert(argv.end(), command.begin(), command.end());
    return RunProgram(argv);
}

// What CHECK gives a separate process of `uid`: 0 for the pair alice/pw,
// 1 for two empty strings, 2 for anything else.
int CheckAs(uid_t uid) {
    return RunAsUser(uid, [] {
        const CheckResult r = CallCheck();
        if (!r.bInBounds)
            return 2;
        if (r.user == "alice" && r.password == "pw")
            return 0;
        return r.user.empty() && r.password.empty() ? 1 : 2;
    });
}

class LoginFolderRuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0)
            GTEST_SKIP() << "needs root to act as other users and to make /run/user/UID";
        unsetenv("XDG_RUNTIME_DIR");
        m_uid = FreshUid();
        m_strTmp = "/tmp/quorvane-" + std::to_string(m_uid);
        m_strSession = "/run/user/" + std::to_string(m_uid);
        m_strElsewhere = "/tmp/qvlogin-elsewhere-" + std::to_string(m_uid);
        RemoveAll();
    }
    void TearDown() override { RemoveAll(); }
    void RemoveAll() {
        std::error_code ec;
        for (const std::string& path : {m_strTmp, m_strSession, m_strElsewhere})
            if (!path.empty())
                std::filesystem::remove_all(path, ec);
    }
    // A private folder of the test's user, as a login session makes it.
    // A fresh system root may have no /run/user yet: it is made as the
    // login manager makes it (root's, 0755) and left for the next case.
    void MakeSessionFolder(mode_t mode, uid_t owner) {
        for (const char* parent : {"/run", "/run/user"})
            ASSERT_TRUE(mkdir(parent, 0755) == 0 || errno == EEXIST) << parent;
        ASSERT_EQ(mkdir(m_strSession.c_str(), 0700), 0);
        ASSERT_EQ(chmod(m_strSession.c_str(), mode), 0);
        ASSERT_EQ(chown(m_strSession.c_str(), owner, owner), 0);
    }

    qvtest::EnvGuard m_env{"XDG_RUNTIME_DIR"};
    uid_t m_uid = 0;
    std::string m_strTmp;
    std::string m_strSession;
    std::string m_strElsewhere;
};

} // namespace

// XDG_RUNTIME_DIR unset: the session's /run/user/UID when it is the user's
// own and private, else /tmp/quorvane-UID. Whatever another user put in
// the fallback's place is refused with its reason, LOGIN makes nothing
// there and leaves it as it was, and CHECK of the same user agrees with
// LOGIN in every case.
TEST_F(LoginFolderRuleTest, LoginServesWhereCheckLooksOrSaysWhyNot) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string folder; // the folder LoginFault names
        std::string fault;  // what its reason starts with; "" when served
        std::string umask = "22";
    };
    const std::string tmp = m_strTmp;
    const std::string session = m_strSession + "/quorvane";
    const Case cases[] = {
        {"nothing there yet", [] {}, tmp, ""},
        {"nothing there, umask 0777", [] {}, tmp, "", "777"},
        {"the folder of another user",
         [&] {
             ASSERT_EQ(AsOtherUser({"mkdir", "-m", "0700", m_strTmp}), 0);
         },
         tmp,
         "wrong owner (uid " + std::to_string(kOtherUid) + ", not " + std::to_string(m_uid) + ")"},
        {"a symbolic link of another user to its own folder",
         [&] {
             ASSERT_EQ(AsOtherUser({"mkdir", "-m", "0700", m_strElsewhere}), 0);
             ASSERT_EQ(AsOtherUser({"ln", "-s", m_strElsewhere, m_strTmp}), 0);
         },
         tmp, "not a folder (a symbolic link)"},
        {"a file of another user",
         [&] {
             ASSERT_EQ(AsOtherUser({"touch", m_strTmp}), 0);
         },
         tmp, "not a folder"},
        {"a FIFO of another user",
         [&] {
             ASSERT_EQ(AsOtherUser({"mkfifo", m_strTmp}), 0);
         },
         tmp, "not a folder"},
        {"the user's own folder with mode 0755",
         [&] {
             ASSERT_EQ(mkdir(m_strTmp.c_str(), 0755), 0);
             ASSERT_EQ(chmod(m_strTmp.c_str(), 0755), 0);
             ASSERT_EQ(chown(m_strTmp.c_str(), m_uid, m_uid), 0);
         },
         tmp, "wrong mode (0755, not 0700)"},
        {"a private session folder", [&] { MakeSessionFolder(0700, m_uid); }, session, ""},
        {"a private session folder, the fallback taken by another user",
         [&] {
             MakeSessionFolder(0700, m_uid);
             ASSERT_EQ(AsOtherUser({"mkdir", "-m", "0700", m_strTmp}), 0);
         },
         session, ""},
        {"a session folder with mode 0755", [&] { MakeSessionFolder(0755, m_uid); }, tmp, ""},
        {"a session folder of another user", [&] { MakeSessionFolder(0700, kOtherUid); }, tmp, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveAll();
        c.arrange();
        const StatResult before = Lstat(c.folder);

        CHelperProcess helper(m_uid);
        ASSERT_EQ(helper.Command("umask " + c.umask), "ok");
        ASSERT_EQ(helper.Login("alice", "pw"), "ok");
        if (c.fault.empty()) {
            EXPECT_EQ(helper.Command("fault"), "served");
            EXPECT_EQ(CheckAs(m_uid), 0) << "CHECK in another process did not get the pair";
            const StatResult folder = Lstat(c.folder);
            EXPECT_TRUE(S_ISDIR(folder.mode) && folder.uid == m_uid &&
                        (folder.mode & 07777) == 0700);
            EXPECT_TRUE(S_ISSOCK(Lstat(c.folder + "/login.sock").mode));
            ASSERT_EQ(helper.Logout(), "ok");
            EXPECT_FALSE(Lstat(c.folder + "/login.sock").bExists);
        } else {
            const std::string answer = helper.Command("fault");
            EXPECT_EQ(answer.rfind("fault " + c.folder + ": " + c.fault, 0), 0u) << answer;
            EXPECT_EQ(CheckAs(m_uid), 1) << "CHECK got something from a refused folder";
            const StatResult after = Lstat(c.folder);
            EXPECT_EQ(after.bExists, before.bExists);
            EXPECT_EQ(after.uid, before.uid) << "LOGIN changed what it refused";
            EXPECT_EQ(after.mode, before.mode) << "LOGIN changed what it refused";
            EXPECT_FALSE(Lstat(m_strElsewhere + "/login.sock").bExists)
                << "socket made through the link";
        }
    }
}

// The socket's path may take the whole of a socket address (107 bytes and
// the zero); the temporary name of a new socket must not cost any of it.
TEST(LoginSocketPathTest, EveryPathThatFitsIsServedAndALongerOneSaysSo) {
    CRuntimeDir base;
    const std::string tail = "/quorvane/login.sock";
    struct Case {
        std::size_t socketPathBytes;
        bool bServed;
    };
    for (const Case& c : {Case{100, true}, Case{107, true}, Case{108, false}, Case{140, false}}) {
        SCOPED_TRACE("socket path of " + std::to_string(c.socketPathBytes) + " bytes");
        const std::size_t pad = c.socketPathBytes - tail.size() - base.Path().size() - 1;
        const std::string runtime = base.Path() + "/" + std::string(pad, 'r');
        ASSERT_EQ(runtime.size() + tail.size(), c.socketPathBytes);
        ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

        CHelperProcess helper;
        ASSERT_EQ(helper.Login("alice", "pw"), "ok");
        const CheckResult r = CallCheck();
        if (c.bServed) {
            EXPECT_EQ(helper.Command("fault"), "served");
            EXPECT_EQ(r.user, "alice");
            EXPECT_EQ(r.password, "pw");
            ASSERT_EQ(helper.Logout(), "ok");
            EXPECT_FALSE(Lstat(runtime + tail).bExists);
        } else {
            EXPECT_EQ(helper.Command("fault"),
                      "fault " + runtime +
                          "/quorvane: path too long for a socket (login.sock "
                          "would need " +
                          std::to_string(c.socketPathBytes) + " bytes, at most 107 fit)");
            EXPECT_EQ(r.user, "");
            EXPECT_EQ(r.password, "");
        }
        EXPECT_TRUE(r.bInBounds);
        // Nothing is left beside it: no temporary socket either.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(runtime + "/quorvane", ec))
            EXPECT_EQ(entry.path().filename(), "login.lock") << "left behind";
    }
}

// What LoginFault says when nothing went wrong in the folder: no login at
// all, a login whose texts are too long to store, and a login that a later
// program in login mode took over.
TEST(LoginFaultTest, NamesWhatStandsInTheWay) {
    CRuntimeDir dir;
    const std::string folder = dir.Folder();
    CHelperProcess earlier;
    EXPECT_EQ(earlier.Command("fault"),
              "fault " + folder + ": no pair held: no login, or a logout since");
    ASSERT_EQ(earlier.Login(std::string(21, 'u'), "pw"), "ok");
    EXPECT_EQ(earlier.Command("fault"),
              "fault " + folder + ": user name or password longer than 20 characters");
    ASSERT_EQ(earlier.Login("alice", "pw"), "ok");
    EXPECT_EQ(earlier.Command("fault"), "served");

    CHelperProcess later;
    ASSERT_EQ(later.Login("bob", "pw2"), "ok");
    EXPECT_EQ(later.Command("fault"), "served");
    EXPECT_EQ(earlier.Command("fault"), "fault " + folder + ": taken over by another login");
    ASSERT_EQ(later.Logout(), "ok");
    EXPECT_EQ(later.Command("fault"),
              "fault " + folder + ": no pair held: no login, or a logout since");
}
