/*
 * Checks which folder CLoginFolder picks and on what conditions it accepts it. Path is compared
 * for several values of XDG_RUNTIME_DIR, while the fixture's tests point that variable at a
 * temporary base, arrange what stands at its quorvane entry, and question IsTrusted, Prepare or
 * Fault about it. A refusal shows as an empty path from Prepare. The environment and the umask
 * belong to the whole process, so these tests must not run concurrently within one.
 */
#include "login/CLoginFolder.h"
#include "tests/support/EnvGuard.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// SetUp creates only the base, so each test decides what stands in the folder's place.
class CLoginFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_strBase = qvtest::MakeTempDir();
        setenv("XDG_RUNTIME_DIR", m_strBase.c_str(), 1);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(m_strBase, ec);
    }
    std::string Folder() const { return m_strBase + "/quorvane"; }

    qvtest::EnvGuard m_env{"XDG_RUNTIME_DIR"};
    std::string m_strBase;
};

// Uses lstat, so a link reports its own mode and not its target's. The mask keeps the setuid,
// setgid and sticky bits along with the permissions. A missing path gives 0, which cannot pass for
// 0700.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

} // namespace

TEST(CLoginFolderPath, FollowsTheRuntimeFolderElseTmp) {
    qvtest::EnvGuard env("XDG_RUNTIME_DIR");
    // Without the variable a private /run/user/UID of the user comes
    // before /tmp (the tests of the agent try both with a fresh user); this
    // machine's own may be there or not.
    const std::string session = "/run/user/" + std::to_string(geteuid());
    struct stat st {};
    // Type, owner and exact mode must all match: for uid 1000 with /run/user/1000 at 0755, the
    // expected path is /tmp/quorvane-1000.
    const bool bSession = lstat(session.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
                          st.st_uid == geteuid() && (st.st_mode & 07777) == 0700;
    const std::string fallback =
        bSession ? session + "/quorvane" : "/tmp/quorvane-" + std::to_string(geteuid());
    struct Case {
        const char* value; // nullptr: unset
        std::string expected;
    };
    const Case cases[] = {
        {"/run/user/1000", "/run/user/1000/quorvane"},
        {"/run/user/1000/", "/run/user/1000/quorvane"},
        {nullptr, fallback},
        {"", fallback},
        {"relative/dir", fallback},
    };
    for (const Case& c : cases) {
        if (c.value)
            setenv("XDG_RUNTIME_DIR", c.value, 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        EXPECT_EQ(CLoginFolder::Path(), c.expected) << (c.value ? c.value : "(unset)");
    }
}

TEST_F(CLoginFolderTest, PrepareMakesAPrivateFolderWhateverTheUmask) {
    // A bare mkdir with 0700 would give 0500 under umask 0277 and 0000 under 0777, so the last two
    // masks fail a Prepare that relies on mkdir's mode alone.
    for (mode_t mask : {mode_t{0}, mode_t{022}, mode_t{077}, mode_t{0277}, mode_t{0777}}) {
        // Without this, Prepare would meet the folder of the previous round and the new umask
        // would play no part.
        std::filesystem::remove_all(Folder());
        const mode_t old = umask(mask);
        const std::string path = CLoginFolder::Prepare();
        umask(old);
        EXPECT_EQ(path, Folder()) << "umask " << mask;
        EXPECT_EQ(ModeOf(Folder()), 0700u) << "umask " << mask;
        EXPECT_TRUE(CLoginFolder::IsTrusted(Folder()));
    }
}

// A folder of the wrong kind or mode is refused by both ends and left as it
// is: it is not the agent's to repair.
TEST_F(CLoginFolderTest, RefusesFoldersOthersCouldReach) {
    // 0701 and 0710 each open a single bit to others, 0600 denies the owner access to the entries,
    // and 01700 and 02700 add only a special bit to 0700, so the whole mode has to be compared.
    for (mode_t mode : {0750, 0755, 0777, 0701, 0710, 0600, 01700, 02700}) {
        std::filesystem::remove_all(Folder());
        ASSERT_EQ(mkdir(Folder().c_str(), 0700), 0);
        // Sets the mode exactly, since the one given to mkdir is cut down by the umask.
        ASSERT_EQ(chmod(Folder().c_str(), mode), 0);
        EXPECT_FALSE(CLoginFolder::IsTrusted(Folder())) << std::oct << mode;
        EXPECT_EQ(CLoginFolder::Prepare(), "") << std::oct << mode;
        EXPECT_EQ(ModeOf(Folder()), mode) << std::oct << mode;
    }
}

TEST_F(CLoginFolderTest, RefusesALinkOrAFileInPlaceOfTheFolder) {
    // A symbolic link to a folder that would itself be fine.
    const std::string real = m_strBase + "/elsewhere";
    ASSERT_EQ(mkdir(real.c_str(), 0700), 0);
    // Shows that the target passes on its own, so the refusals below can only come from the link.
    ASSERT_TRUE(CLoginFolder::IsTrusted(real));
    ASSERT_EQ(symlink(real.c_str(), Folder().c_str()), 0);
    EXPECT_FALSE(CLoginFolder::IsTrusted(Folder()));
    EXPECT_EQ(CLoginFolder::Prepare(), "");

    ASSERT_EQ(unlink(Folder().c_str()), 0);
    FILE* f = std::fopen(Folder().c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_FALSE(CLoginFolder::IsTrusted(Folder()));
    EXPECT_EQ(CLoginFolder::Prepare(), "");
}

TEST_F(CLoginFolderTest, RefusesAFolderOfAnotherUser) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give a folder to another user";
    ASSERT_EQ(mkdir(Folder().c_str(), 0700), 0);
    // The mode stays 0700, which leaves the owner as the only thing wrong.
    ASSERT_EQ(chown(Folder().c_str(), 65534, 65534), 0);
    EXPECT_FALSE(CLoginFolder::IsTrusted(Folder()));
    EXPECT_EQ(CLoginFolder::Prepare(), "");
}

// The reason each refused folder is given, in the words LoginFault passes
// on; a FIFO in the folder's place is refused without blocking.
TEST_F(CLoginFolderTest, FaultSaysWhy) {
    struct Case {
        const char* what;
        int (*make)(const char* path);
        std::string fault;
    };
    const Case cases[] = {
        {"missing", [](const char*) { return 0; }, "does not exist"},
        {"private folder", [](const char* p) { return mkdir(p, 0700); }, ""},
        {"mode 0755", [](const char* p) { return mkdir(p, 0700) == 0 ? chmod(p, 0755) : -1; },
         "wrong mode (0755, not 0700)"},
        {"symbolic link to a private folder",
         [](const char* p) {
             const std::string real = std::string(p) + "-real";
             return mkdir(real.c_str(), 0700) == 0 ? symlink(real.c_str(), p) : -1;
         },
         "not a folder (a symbolic link)"},
        {"file", [](const char* p) { return mknod(p, S_IFREG | 0600, 0); }, "not a folder"},
        {"FIFO", [](const char* p) { return mkfifo(p, 0600); }, "not a folder"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(Folder());
        // remove_all deletes a link without following it, so the link's target needs a removal of
        // its own.
        std::filesystem::remove_all(Folder() + "-real");
        ASSERT_EQ(c.make(Folder().c_str()), 0) << c.what;
        EXPECT_EQ(CLoginFolder::Fault(Folder()), c.fault) << c.what;
        std::string fault;
        if (c.fault == "does not exist")
            continue; // Prepare makes it
        // Prepare must return a path exactly when no fault is expected: for mode 0755 both sides
        // are true, for the private folder both are false. The text it hands back must equal what
        // Fault said, and stay empty on success.
        EXPECT_EQ(CLoginFolder::Prepare(&fault).empty(), !c.fault.empty()) << c.what;
        EXPECT_EQ(fault, c.fault) << c.what;
    }
}
