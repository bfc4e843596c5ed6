// Saving keeps the file what it was: real files, and real processes of other
// users (this test runs as root, as CI does, and gives its children other
// ids as setpriv would). Every failing system call of a save in turn, and
// saves killed at random moments.
#include "platform/file/CAtomicFile.h"
#include "platform/file/Exceptions.h"
#include "platform/file/SaveCalls.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/FileBytes.h"
#include "tests/support/OtherUsers.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <iostream>
#include <optional>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace qvtest;

namespace {

// The umask as the kernel shows it (reading it with umask() would change it).
mode_t CurrentUmask() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    return 022;
}

// The report a failed save shows, or "" when the save went through.
std::string Save(const std::string& path, const std::string& bytes) {
    try {
        WriteFileAtomically(path, bytes);
    } catch (const CException& e) {
        return e.ReportText(CException::Operation::save);
    }
    return {};
}

class AtomicSave : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = qvtest::MakeTempDir(0755); // other users' children reach their folders
    }
    void TearDown() override {
        SetSaveFaultHook(nullptr);
        fs::remove_all(m_dir);
    }
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }
    // A folder of the group team, 0770, as a shared project folder.
    std::string SharedDir(const char* name) const {
        std::string d = Path(name);
        ::mkdir(d.c_str(), 0770);
        EXPECT_EQ(::chown(d.c_str(), 0, kTeam), 0);
        ::chmod(d.c_str(), 0770);
        return d;
    }
    // alice's file in `dir`: group team, 0660.
    static void AlicesFile(const std::string& path, const std::string& bytes) {
        WriteFileBytes(path, bytes);
        ASSERT_EQ(::chown(path.c_str(), kAlice, kTeam), 0);
        ASSERT_EQ(::chmod(path.c_str(), 0660), 0);
    }
    bool TmpfileWorks() const {
        int fd = ::open(m_dir.c_str(), O_TMPFILE | O_RDWR, 0600);
        if (fd < 0)
            return false;
        ::close(fd);
        return true;
    }

    std::string m_dir;
};

// A private file kept locked by its writer: exactly the mode asked for,
// whatever the umask, and a lock that no other open can take, from the
// first save to the next and until the writer lets it go.
TEST_F(AtomicSave, ExactModeAndAHeldLock) {
    const std::string path = Path("private");
    const auto lockable = [&] {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        const bool bFree = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (fd >= 0)
            ::close(fd);
        return bFree;
    };
    for (const mode_t mask : {mode_t{0}, mode_t{0277}}) {
        SCOPED_TRACE(mask);
        ::unlink(path.c_str());
        const mode_t oldMask = ::umask(mask);
        int held = -1;
        for (const char* bytes : {"first", "second"}) {
            CAtomicFile file;
            file.SetCreateMode(0600);
            file.SetHoldLock(true);
            file.Open(path);
            file.Write(bytes, static_cast<std::uint32_t>(std::strlen(bytes)));
            file.Commit();
            if (held >= 0)
                ::close(held); // the earlier file's lock, no longer named
            held = file.TakeHeldLock();
            ASSERT_GE(held, 0);
            EXPECT_EQ(file.TakeHeldLock(), -1) << "handed over once";
            EXPECT_EQ(ReadFileBytes(path), bytes);
            EXPECT_FALSE(lockable()) << bytes;
        }
        ::umask(oldMask);
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        ::close(held);
        EXPECT_TRUE(lockable());
    }
    // Without the lock asked for, none is held.
    CAtomicFile plain;
    plain.Open(path);
    plain.Write("x", 1);
    plain.Commit();
    EXPECT_EQ(plain.TakeHeldLock(), -1);
    EXPECT_TRUE(lockable());
}

TEST_F(AtomicSave, LinksStayAndTheFileTheyNameIsSaved) {
    fs::create_directories(Path("sync/deep"));
    fs::create_directories(Path("home"));
    struct Case {
        const char* why;
        std::string link;                                       // the path saved
        std::vector<std::pair<std::string, std::string>> links; // link -> what it holds
        std::string target;                                     // the file that must get the bytes
        bool targetExists;
    } cases[] = {
        {"a relative link into a folder",
         Path("notes.qvn"),
         {{Path("notes.qvn"), "sync/notes.qvn"}},
         Path("sync/notes.qvn"),
         true},
        {"an absolute link, as a dotfile link for the settings file",
         Path("home/QUORVANE.INI"),
         {{Path("home/QUORVANE.INI"), Path("sync/deep/QUORVANE.INI")}},
         Path("sync/deep/QUORVANE.INI"),
         true},
        {"a link to a link, the second relative to its own folder",
         Path("home/chain.qvn"),
         {{Path("home/chain.qvn"), "../sync/hop.qvn"}, {Path("sync/hop.qvn"), "deep/end.qvn"}},
         Path("sync/deep/end.qvn"),
         true},
        {"a dangling link creates the file it names",
         Path("home/new.qvn"),
         {{Path("home/new.qvn"), "../sync/new.qvn"}},
         Path("sync/new.qvn"),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.targetExists) {
            WriteFileBytes(c.target, "old");
            ASSERT_EQ(::chmod(c.target.c_str(), 0640), 0);
        }
        for (const auto& [link, to] : c.links)
            ASSERT_EQ(::symlink(to.c_str(), link.c_str()), 0);
        std::vector<std::string> linkDir = FolderNames(fs::path(c.link).parent_path());

        EXPECT_EQ(Save(c.link, "new bytes"), "");
        for (const auto& [link, to] : c.links) {
            EXPECT_TRUE(S_ISLNK(LstatOf(link).st_mode)) << link;
            EXPECT_EQ(fs::read_symlink(link).string(), to);
        }
        EXPECT_EQ(ReadFileBytes(c.target), "new bytes");
        EXPECT_EQ(LstatOf(c.target).st_mode & 07777,
                  c.targetExists ? 0640u : (0666u & ~CurrentUmask()));
        // Nothing beside the link or beside its file.
        EXPECT_EQ(FolderNames(fs::path(c.link).parent_path()), linkDir);
        for (const auto& name : FolderNames(fs::path(c.target).parent_path()))
            EXPECT_NE(name[0], '.') << name;
    }

    // A loop of links is refused and nothing is written.
    ASSERT_EQ(::symlink("loop-b", Path("loop-a").c_str()), 0);
    ASSERT_EQ(::symlink("loop-a", Path("loop-b").c_str()), 0);
    EXPECT_NE(Save(Path("loop-a"), "x").find("Too many levels of symbolic links"),
              std::string::npos);
}

// Another user's link in a sticky folder that anyone may write (/tmp) does
// not steer a save onto a file of the saver's, as the kernel's own opens
// refuse to follow it; a link of the saver's or of the folder's owner, or one
// in a folder that is not sticky, is followed.
TEST_F(AtomicSave, AnotherUsersLinkInAStickySharedFolderIsNotFollowed) {
    QV_SKIP_UNLESS_ROOT("to give files to other users and save as them");
    const std::string mine = Path("mine.rc");
    struct Case {
        const char* why;
        mode_t dirMode;
        uid_t dirOwner;
        uid_t linkOwner;
        bool followed;
    } cases[] = {
        {"bob's link in a sticky folder anyone may write", 01777, 0, kBob, false},
        {"root's own link there", 01777, 0, 0, true},
        {"a link of the folder's owner", 01777, kAlice, kAlice, true},
        {"bob's link in a folder anyone may write, not sticky", 0777, 0, kBob, true},
        {"bob's link in a sticky folder only its owner writes", 01755, 0, kBob, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string dir = Path("shared");
        fs::create_directory(dir);
        ASSERT_EQ(::chown(dir.c_str(), c.dirOwner, c.dirOwner), 0);
        ASSERT_EQ(::chmod(dir.c_str(), c.dirMode), 0);
        WriteFileBytes(mine, "root's own file");
        const std::string link = dir + "/report.qvn";
        ASSERT_EQ(::symlink(mine.c_str(), link.c_str()), 0);
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
        const std::string report = Save(link, "new bytes");
        if (c.followed) {
            EXPECT_EQ(report, "");
            EXPECT_EQ(ReadFileBytes(mine), "new bytes");
        } else {
            EXPECT_EQ(report, "Failed to save document.\n" + link + ": Permission denied.");
            EXPECT_EQ(ReadFileBytes(mine), "root's own file");
        }
        EXPECT_TRUE(S_ISLNK(LstatOf(link).st_mode));
        EXPECT_EQ(FolderNames(dir), std::vector<std::string>{"report.qvn"});
        fs::remove_all(dir);
    }
}

TEST_F(AtomicSave, RootKeepsAnotherUsersOwnerGroupAndMode) {
    QV_SKIP_UNLESS_ROOT("to give files to other users and save as them");
    constexpr uid_t kStranger = 40009;
    struct Case {
        uid_t uid;
        gid_t gid;
        mode_t mode;
    } cases[] = {{kAlice, kTeam, 0640}, {kBob, kOutsiders, 0600}, {kAlice, kTeam, 02770}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        std::string p = Path("theirs.qvn");
        WriteFileBytes(p, "theirs");
        ASSERT_EQ(::chown(p.c_str(), c.uid, c.gid), 0);
        ASSERT_EQ(::chmod(p.c_str(), c.mode), 0);
        // What an earlier root save killed between its link and its rename
        // left: a temporary file that already has the owner's ids. One of
        // a third user is not this save's to remove.
        const std::string stale = Path(".theirs.qvn.qvsave-Kil1ed");
        const std::string strangers = Path(".theirs.qvn.qvsave-Others");
        WriteFileBytes(stale, "an earlier save");
        WriteFileBytes(strangers, "someone else's");
        ASSERT_EQ(::chown(stale.c_str(), c.uid, c.gid), 0);
        ASSERT_EQ(::chmod(stale.c_str(), c.mode), 0);
        ASSERT_EQ(::chown(strangers.c_str(), kStranger, kStranger), 0);
        ino_t before = LstatOf(p).st_ino;
        EXPECT_EQ(Save(p, "root's text"), "");
        struct stat st = LstatOf(p);
        EXPECT_EQ(ReadFileBytes(p), "root's text");
        EXPECT_EQ(st.st_uid, c.uid);
        EXPECT_EQ(st.st_gid, c.gid);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_NE(st.st_ino, before) << "replaced, not rewritten";
        EXPECT_EQ(FolderNames(m_dir),
                  (std::vector<std::string>{".theirs.qvn.qvsave-Others", "theirs.qvn"}))
            << "the killed save's temporary file is removed, the stranger's kept";
        fs::remove(strangers);
    }
}

TEST_F(AtomicSave, GroupMemberSavesAnotherUsersFileInPlace) {
    QV_SKIP_UNLESS_ROOT("to give files to other users and save as them");
    std::string dir = SharedDir("team");
    std::string p = dir + "/a.qvn";
    AlicesFile(p, "alice's text, rather longer than what bob writes");
    ino_t inode = LstatOf(p).st_ino;

    EXPECT_EQ(RunAs(kAsBob, [&] { return Save(p, "bob's text").empty() ? 0 : 1; }), 0);
    struct stat st = LstatOf(p);
    EXPECT_EQ(ReadFileBytes(p), "bob's text");
    EXPECT_EQ(st.st_uid, kAlice);
    EXPECT_EQ(st.st_gid, kTeam);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
    EXPECT_EQ(st.st_ino, inode) << "rewritten in place";
    EXPECT_EQ(FolderNames(dir), std::vector<std::string>{"a.qvn"}) << "the copy is removed";

    // alice can still save her file, and it is still hers.
    EXPECT_EQ(RunAs(kAsAlice, [&] { return Save(p, "alice again").empty() ? 0 : 1; }), 0);
    st = LstatOf(p);
    EXPECT_EQ(ReadFileBytes(p), "alice again");
    EXPECT_EQ(st.st_uid, kAlice);
    EXPECT_EQ(st.st_gid, kTeam);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
    EXPECT_EQ(FolderNames(dir), std::vector<std::string>{"a.qvn"});
}

TEST_F(AtomicSave, EveryHardLinkSeesTheSave) {
    QV_SKIP_UNLESS_ROOT("to give files to other users and save as them");
    struct Case {
        const char* why;
        Ids who;
    } cases[] = {
        {"the owner", kAsAlice},
        {"root", Ids{0, 0, {}}},
        {"a member of the file's group", kAsBob},
    };
    std::string dir = SharedDir("links");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::string f = dir + "/f.qvn", g = dir + "/g.qvn";
        AlicesFile(f, "the old text of both names");
        ASSERT_EQ(::link(f.c_str(), g.c_str()), 0);
        const ino_t inode = LstatOf(f).st_ino;

        EXPECT_EQ(RunAs(c.who, [&] { return Save(f, "new").empty() ? 0 : 1; }), 0);
        EXPECT_EQ(ReadFileBytes(f), "new");
        EXPECT_EQ(ReadFileBytes(g), "new");
        EXPECT_EQ(LstatOf(f).st_ino, inode);
        EXPECT_EQ(LstatOf(g).st_ino, inode);
        EXPECT_EQ(LstatOf(f).st_nlink, 2u);
        EXPECT_EQ(LstatOf(f).st_uid, kAlice);
        EXPECT_EQ(FolderNames(dir), (std::vector<std::string>{"f.qvn", "g.qvn"}));
        fs::remove(f);
        fs::remove(g);
    }
}

TEST_F(AtomicSave, CopiesAnUnfinishedSaveLeftGoWithTheNextSaveOrARestore) {
    QV_SKIP_UNLESS_ROOT("to give files to other users and save as them");
    std::string dir = SharedDir("copies");
    std::string p = dir + "/a.qvn";
    // What two killed saves of bob's left: the older copy holds the text as
    // it was before either began, the newer one what the first left.
    const std::string older = dir + "/.a.qvn.qvold-Older1", newer = dir + "/.a.qvn.qvold-Newer2";
    auto leave = [&] {
        AlicesFile(p, "a mix of old and new");
        WriteFileBytes(older, "the earlier text");
        WriteFileBytes(newer, "a mix of old");
        struct timespec times[2] = {{1000, 0}, {1000, 0}};
        ::utimensat(AT_FDCWD, older.c_str(), times, 0);
        ASSERT_EQ(::chown(older.c_str(), kBob, kBob), 0);
        ASSERT_EQ(::chown(newer.c_str(), kBob, kBob), 0);
    };
    leave();
    EXPECT_EQ(SaveCopies(p), (std::vector<std::string>{older, newer})) << "oldest first";

    // The next save that goes through, by anyone, takes them away.
    EXPECT_EQ(RunAs(kAsAlice, [&] { return Save(p, "alice's").empty() ? 0 : 1; }), 0);
    EXPECT_EQ(FolderNames(dir), std::vector<std::string>{"a.qvn"});

    // A copy a running save still holds is kept.
    leave();
    int held = ::open(newer.c_str(), O_RDONLY);
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(held, F_OFD_SETLK, &lock), 0);
    EXPECT_EQ(RunAs(kAsBob, [&] { return Save(p, "bob's").empty() ? 0 : 1; }), 0);
    EXPECT_EQ(FolderNames(dir), (std::vector<std::string>{".a.qvn.qvold-Newer2", "a.qvn"}));
    ::close(held);

    // Putting the earlier content back rewrites the file in place, alice's
    // still, and leaves no copy.
    leave();
    const ino_t inode = LstatOf(p).st_ino;
    EXPECT_EQ(RunAs(kAsBob,
                    [&] {
                        RestoreSaveCopy(p, SaveCopies(p).front());
                        return 0;
                    }),
              0);
    EXPECT_EQ(ReadFileBytes(p), "the earlier text");
    struct stat st = LstatOf(p);
    EXPECT_EQ(st.st_ino, inode);
    EXPECT_EQ(st.st_uid, kAlice);
    EXPECT_EQ(st.st_gid, kTeam);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
    EXPECT_EQ(FolderNames(dir), std::vector<std::string>{"a.qvn"});
}

TEST_F(AtomicSave, TheStampSeesARewriteWithItsModificationTimePutBack) {
    std::string p = Path("stamp.qvn");
    WriteFileBytes(p, "same size one");
    struct stat before = LstatOf(p);
    std::optional<CFileStamp> stamp = CFileStamp::OfPath(p);
    ASSERT_TRUE(stamp);
    // Another program writes as many bytes and puts the time back, as
    // touch -r or cp -p do; once the file system's clock has moved on, so
    // the change time can differ at all.
    const std::string tick = Path("tick");
    do
        WriteFileBytes(tick, "");
    while (LstatOf(tick).st_ctim.tv_sec == before.st_ctim.tv_sec &&
           LstatOf(tick).st_ctim.tv_nsec == before.st_ctim.tv_nsec);
    WriteFileBytes(p, "same size two");
    struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
    ASSERT_EQ(LstatOf(p).st_size, before.st_size);
    ASSERT_EQ(LstatOf(p).st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_NE(CFileStamp::OfPath(p), stamp);

    // A save's own stamp is the file as the save left it.
    CAtomicFile f;
    f.Open(p);
    f.Write("mine", 4);
    f.Commit();
    EXPECT_EQ(CFileStamp::OfPath(p), f.SavedStamp());
}

TEST_F(AtomicSave, AclsAndExtendedAttributesAreKept) {
    QV_SKIP_UNLESS_ROOT("to give files to other users and save as them");
    std::string p = Path("acl.qvn");
    WriteFileBytes(p, "old");
    ASSERT_EQ(::chmod(p.c_str(), 0640), 0);
    if (::setxattr(p.c_str(), "user.tag", "blue", 4, 0) != 0)
        GTEST_SKIP() << "the test folder's file system has no extended attributes: " << m_dir;
    if (std::system(("setfacl -m u:40002:rw,g:50001:r '" + p + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "the test folder's file system has no ACLs (or setfacl is missing): "
                     << m_dir;
    const std::string acl = CommandOutput("getfacl -cp '" + p + "'");
    ASSERT_NE(acl.find("user:40002:rw-"), std::string::npos) << acl;
    const mode_t mode = LstatOf(p).st_mode & 07777; // the group bits show the ACL's mask

    auto check = [&](const char* who) {
        SCOPED_TRACE(who);
        EXPECT_EQ(CommandOutput("getfacl -cp '" + p + "'"), acl);
        EXPECT_EQ(LstatOf(p).st_mode & 07777, mode);
        char value[16] = {};
        EXPECT_EQ(::getxattr(p.c_str(), "user.tag", value, sizeof value), 4);
        EXPECT_STREQ(value, "blue");
        EXPECT_EQ(FolderNames(m_dir), std::vector<std::string>{"acl.qvn"});
    };
    EXPECT_EQ(Save(p, "root's"), "");
    EXPECT_EQ(ReadFileBytes(p), "root's");
    check("root replaces the file");

    // bob may write through the ACL alone: the file is alice's, so bob's save
    // rewrites it in place, and the ACL and the attribute stay with it.
    ASSERT_EQ(::chown(p.c_str(), kAlice, kTeam), 0);
    ASSERT_EQ(::chmod(m_dir.c_str(), 0777), 0);
    EXPECT_EQ(RunAs(kAsOutsider, [&] { return Save(p, "bob's").empty() ? 0 : 1; }), 0);
    EXPECT_EQ(ReadFileBytes(p), "bob's");
    check("bob rewrites in place");

    // A folder with a default ACL: a file without an ACL of its own gets none
    // from it when it is saved.
    fs::create_directory(Path("inherit"));
    ASSERT_EQ(std::system(("setfacl -d -m u:40002:rwx '" + Path("inherit") + "'").c_str()), 0);
    std::string plain = Path("inherit/plain.qvn");
    WriteFileBytes(plain, "old");
    ASSERT_EQ(::removexattr(plain.c_str(), "system.posix_acl_access"), 0);
    ASSERT_EQ(::chmod(plain.c_str(), 0644), 0);
    EXPECT_EQ(Save(plain, "new"), "");
    EXPECT_EQ(::getxattr(plain.c_str(), "system.posix_acl_access", nullptr, 0), -1);
    EXPECT_EQ(LstatOf(plain).st_mode & 07777, 0644u);
}

TEST_F(AtomicSave, AFileOneMayNotWriteIsRefusedAndNothingWritten) {
    QV_SKIP_UNLESS_ROOT("to give files to other users and save as them");
    std::string dir = SharedDir("ro");
    ::chmod(dir.c_str(), 0777);
    struct Case {
        const char* why;
        Ids who;
        uid_t owner;
        mode_t mode;
    } cases[] = {
        {"root's own read-only file", {0, 0, {}}, 0, 0444},
        {"alice's own read-only file", kAsAlice, kAlice, 0444},
        {"alice's file, which bob may only read", kAsOutsider, kAlice, 0644},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::string p = dir + "/locked.qvn";
        WriteFileBytes(p, "the old text");
        ASSERT_EQ(::chown(p.c_str(), c.owner, c.owner), 0);
        ASSERT_EQ(::chmod(p.c_str(), c.mode), 0);
        ino_t inode = LstatOf(p).st_ino;
        const std::string expected = "Failed to save document.\n" + p + ": Permission denied.";
        int rc = RunAs(c.who, [&] {
            try {
                WriteFileAtomically(p, "new");
            } catch (const CFileException& e) {
                return e.m_cause == CFileException::accessDenied &&
                               e.ReportText(CException::Operation::save) == expected
                           ? 0
                           : 2;
            }
            return 1;
        });
        EXPECT_EQ(rc, 0) << "1: saved; 2: another failure";
        EXPECT_EQ(ReadFileBytes(p), "the old text");
        EXPECT_EQ(LstatOf(p).st_ino, inode);
        EXPECT_EQ(LstatOf(p).st_mode & 07777, c.mode);
        EXPECT_EQ(FolderNames(dir), std::vector<std::string>{"locked.qvn"});
    }
}

// ---- every failing step -------------------------------------------------

// The hook's state: the calls seen, the one to fail, and whether the file
// system is made to refuse unnamed files (so the named fallback runs).
std::vector<SaveCall> g_calls;
int g_failAt = -1;
bool g_noUnnamedFiles = false;
bool g_nextCreateIsNamed = false;

int RecordingHook(SaveCall call) {
    if (g_noUnnamedFiles && call == SaveCall::createTemp) {
        g_nextCreateIsNamed = !g_nextCreateIsNamed;
        if (g_nextCreateIsNamed)
            return EOPNOTSUPP; // the O_TMPFILE open
    }
    int index = static_cast<int>(g_calls.size());
    g_calls.push_back(call);
    return index == g_failAt ? EIO : 0;
}

void ArmHook(bool noUnnamedFiles, int failAt) {
    g_calls.clear();
    g_failAt = failAt;
    g_noUnnamedFiles = noUnnamedFiles;
    g_nextCreateIsNamed = false;
    SetSaveFaultHook(&RecordingHook);
}

// The index of the call after which the new bytes are the file's: the
// rename of a replacement, or the close of a file rewritten in place (the
// last close of the save).
int CommitPoint(const std::vector<SaveCall>& calls, bool inPlace) {
    SaveCall mark = inPlace ? SaveCall::close : SaveCall::rename;
    for (int i = static_cast<int>(calls.size()) - 1; i >= 0; --i)
        if (calls[static_cast<std::size_t>(i)] == mark)
            return i;
    return -1;
}

TEST_F(AtomicSave, EachFailingStepLeavesTheOldFileWholeAndNothingBeside) {
    QV_SKIP_UNLESS_ROOT("to give files to other users and save as them");
    std::string dir = SharedDir("steps");
    std::string p = dir + "/doc.qvn";
    const std::string oldBytes = "the old bytes, which must survive every failure";
    const std::string newBytes = "new";
    struct Scenario {
        const char* why;
        bool exists;
        bool noUnnamedFiles;
        bool asBob; // alice's file saved by bob: rewritten in place
    } scenarios[] = {
        {"root replaces an existing file", true, false, false},
        {"a new file", false, false, false},
        {"no unnamed files: a named temporary", true, true, false},
        {"bob rewrites alice's file in place", true, false, true},
        {"bob rewrites in place, no unnamed files", true, true, true},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.why);
        auto reset = [&] {
            fs::remove(p);
            for (const auto& n : FolderNames(dir))
                fs::remove(dir + "/" + n);
            if (s.exists)
                AlicesFile(p, oldBytes);
        };
        // Runs one save with the call `failAt` failing (-1: none); returns
        // 0 when it failed as a save failure naming the path before the file
        // held the new bytes, 4 when it failed after, 1 when it went through,
        // 2 for anything else. `calls` gets the calls made.
        auto attempt = [&](int failAt, std::vector<SaveCall>* pCalls) {
            int pipeFds[2];
            EXPECT_EQ(::pipe(pipeFds), 0);
            int rc = RunAs(s.asBob ? kAsBob : Ids{0, 0, {}}, [&] {
                ::close(pipeFds[0]);
                ArmHook(s.noUnnamedFiles, failAt);
                int result = 1;
                CAtomicFile file;
                try {
                    file.Open(p);
                    file.Write(newBytes.data(), static_cast<std::uint32_t>(newBytes.size()));
                    file.Commit();
                } catch (const CFileException& e) {
                    result = e.m_strFileName != p ? 2 : file.ContentReplaced() ? 4 : 0;
                }
                SetSaveFaultHook(nullptr);
                std::string seen;
                for (SaveCall c : g_calls)
                    seen += static_cast<char>(c);
                if (::write(pipeFds[1], seen.data(), seen.size()) !=
                    static_cast<ssize_t>(seen.size()))
                    return 3;
                return result;
            });
            ::close(pipeFds[1]);
            char buf[256];
            pCalls->clear();
            for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;)
                for (ssize_t i = 0; i < n; ++i)
                    pCalls->push_back(static_cast<SaveCall>(buf[i]));
            ::close(pipeFds[0]);
            return rc;
        };

        reset();
        std::vector<SaveCall> clean;
        ASSERT_EQ(attempt(-1, &clean), 1);
        ASSERT_EQ(ReadFileBytes(p), newBytes);
        const int commit = CommitPoint(clean, s.asBob);
        ASSERT_GE(commit, 0);
        if (s.asBob) {
            EXPECT_NE(std::find(clean.begin(), clean.end(), SaveCall::remove), clean.end());
        }

        for (int i = 0; i < static_cast<int>(clean.size()); ++i) {
            const SaveCall call = clean[static_cast<std::size_t>(i)];
            SCOPED_TRACE("failing call " + std::to_string(i) + " (kind " +
                         std::to_string(static_cast<int>(call)) + ")");
            reset();
            std::vector<SaveCall> calls;
            EXPECT_EQ(attempt(i, &calls), i <= commit ? 0 : 4)
                << "the failure is the save's failure, and says whether the new bytes are in";
            if (i <= commit) {
                EXPECT_EQ(ReadFileBytes(p), s.exists ? oldBytes : "<missing>");
                EXPECT_EQ(FolderNames(dir), s.exists ? std::vector<std::string>{"doc.qvn"}
                                                     : std::vector<std::string>{});
            } else {
                // After the new bytes are in (the directory's fsync, the
                // removal of the copy), the save is still reported failed.
                EXPECT_EQ(ReadFileBytes(p), newBytes);
                std::vector<std::string> names = FolderNames(dir);
                if (call == SaveCall::remove) {
                    ASSERT_EQ(names.size(), 2u);
                    EXPECT_EQ(ReadFileBytes(dir + "/" + names[0]), oldBytes) << names[0];
                    EXPECT_NE(SaveCopyNote(p).find(dir + "/" + names[0]), std::string::npos);
                } else {
                    EXPECT_EQ(names, std::vector<std::string>{"doc.qvn"});
                }
            }
            if (s.exists) {
                struct stat st = LstatOf(p);
                EXPECT_EQ(st.st_uid, kAlice);
                EXPECT_EQ(st.st_gid, kTeam);
                EXPECT_EQ(st.st_mode & 07777, 0660u);
            }
        }
    }
}

// What the hook below does to the new file's bytes before the save reads
// them back: the file it finds open among the process's descriptors under
// the test's folder, other than the old file.
std::string g_changeDir;
std::function<void(int fd)> g_change;

int ChangeBeforeReadBack(SaveCall call) {
    if (call != SaveCall::readBack || !g_change)
        return 0;
    for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const std::string target = fs::read_symlink(e.path(), ec).string();
        if (ec || target.rfind(g_changeDir + "/", 0) != 0 || target == g_changeDir + "/doc")
            continue;
        const int fd = ::open(e.path().c_str(), O_RDWR | O_CLOEXEC);
        if (fd >= 0) {
            g_change(fd);
            ::close(fd);
        }
        break;
    }
    g_change = nullptr; // once: the save reads in pieces
    return 0;
}

// The read-back compares every byte and the length of a file longer than
// the pieces it reads in: a byte changed late in the file, the last byte, a
// byte more or one fewer each fail the save, and the old file stays.
TEST_F(AtomicSave, TheReadBackSeesEveryByteOfALongFile) {
    const std::string p = Path("doc");
    const std::string oldBytes = "old";
    std::string newBytes(3 * (1u << 20) + 7, 'n');
    for (std::size_t i = 0; i < newBytes.size(); i += 4099)
        newBytes[i] = static_cast<char>('a' + i % 26);
    const off_t size = static_cast<off_t>(newBytes.size());
    struct Case {
        const char* what;
        std::function<void(int fd)> change;
    };
    const Case cases[] = {
        {"a byte in the third megabyte",
         [](int fd) { EXPECT_EQ(::pwrite(fd, "!", 1, (5 << 20) / 2), 1); }},
        {"the last byte", [size](int fd) { EXPECT_EQ(::pwrite(fd, "!", 1, size - 1), 1); }},
        {"a byte more", [size](int fd) { EXPECT_EQ(::pwrite(fd, "!", 1, size), 1); }},
        {"one byte fewer", [size](int fd) { EXPECT_EQ(::ftruncate(fd, size - 1), 0); }},
    };
    g_changeDir = m_dir;
    SetSaveFaultHook(&ChangeBeforeReadBack);
    for (const Case& c : cases) {
        WriteFileBytes(p, oldBytes);
        g_change = c.change;
        EXPECT_NE(Save(p, newBytes), "") << c.what;
        EXPECT_EQ(g_change, nullptr) << c.what << ": the new file was not found";
        EXPECT_EQ(ReadFileBytes(p), oldBytes) << c.what;
        EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator{}), 1)
            << c.what << ": something was left beside the file";
    }
    g_change = nullptr;
    EXPECT_EQ(Save(p, newBytes), "");
    EXPECT_EQ(ReadFileBytes(p), newBytes);
}

TEST_F(AtomicSave, NewFileModeFollowsTheUmaskWhichStaysAsItWas) {
    for (bool noUnnamedFiles : {false, true}) {
        SCOPED_TRACE(noUnnamedFiles ? "named temporary" : "unnamed temporary");
        std::string p = Path(noUnnamedFiles ? "named" : "unnamed");
        mode_t old = ::umask(027);
        ArmHook(noUnnamedFiles, -1);
        EXPECT_EQ(Save(p, "x"), "");
        SetSaveFaultHook(nullptr);
        EXPECT_EQ(::umask(old), 027u) << "the save never changes the umask";
        EXPECT_EQ(LstatOf(p).st_mode & 07777, 0640u);
    }
}

// ---- killed saves ---------------------------------------------------------

// Kills a process that saves `a` and `b` in turn, after a delay drawn from a
// fixed seed (so the run is the same every time and bounded: kills x the
// longest delay), and lets `check` look at the folder after each kill.
void KillLoop(int kills, unsigned seed, const Ids& who, const std::function<void()>& saver,
              const std::function<void(int)>& check) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayMicros(0, 6000);
    for (int k = 0; k < kills; ++k) {
        std::fflush(nullptr);
        pid_t pid = ::fork();
        if (pid == 0) {
            if (who.uid != 0)
                BecomeIds(who);
            saver();
            ::_exit(0);
        }
        ::usleep(static_cast<useconds_t>(delayMicros(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        check(k);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

std::string Version(char c) {
    return std::string(40000, c); // long enough to be caught half-written
}

TEST_F(AtomicSave, KilledSavesLeaveTheOldOrTheNewFileAndNothingElse) {
    const bool tmpfile = TmpfileWorks();
    if (!tmpfile)
        std::cout << "the test folder's file system has no O_TMPFILE: only the named "
                     "temporary file is tested\n";
    for (bool noUnnamedFiles : {false, true}) {
        if (!noUnnamedFiles && !tmpfile)
            continue;
        SCOPED_TRACE(noUnnamedFiles ? "named temporary" : "unnamed temporary");
        std::string dir = Path(noUnnamedFiles ? "named" : "unnamed");
        fs::create_directory(dir);
        std::string p = dir + "/doc.qvn";
        const std::string a = Version('a'), b = Version('b');
        WriteFileBytes(p, a);
        int leftovers = 0;
        KillLoop(
            noUnnamedFiles ? 100 : 300, 20261224, Ids{0, 0, {}},
            [&] {
                if (noUnnamedFiles)
                    ArmHook(true, -1);
                for (unsigned i = 0;; ++i)
                    Save(p, i % 2 ? a : b);
            },
            [&](int k) {
                std::string now = ReadFileBytes(p);
                ASSERT_TRUE(now == a || now == b) << "kill " << k << ": " << now.size() << " bytes";
                for (const auto& name : FolderNames(dir)) {
                    if (name == "doc.qvn")
                        continue;
                    // Only a temporary file caught between its link and its
                    // rename, and whole: the next save removes it.
                    ASSERT_EQ(name.rfind(".doc.qvn.qvsave-", 0), 0u) << name;
                    if (!noUnnamedFiles) {
                        std::string t = ReadFileBytes(dir + "/" + name);
                        EXPECT_TRUE(t == a || t == b) << name;
                    }
                    ++leftovers;
                }
            });
        std::cout << leftovers << " temporary files seen right after a kill\n";
        EXPECT_EQ(Save(p, a), "");
        EXPECT_EQ(FolderNames(dir), std::vector<std::string>{"doc.qvn"})
            << "the next save tidies up";
        EXPECT_EQ(ReadFileBytes(p), a);
    }
}

TEST_F(AtomicSave, KilledInPlaceRewriteLeavesItsCopyOfTheOldBytes) {
    QV_SKIP_UNLESS_ROOT("to give files to other users and save as them");
    std::string dir = SharedDir("inplace");
    std::string p = dir + "/a.qvn";
    const std::string a = Version('a'), b = Version('b');
    AlicesFile(p, a);
    int kept = 0;
    KillLoop(
        150, 1224, kAsBob,
        [&] {
            for (unsigned i = 0;; ++i)
                Save(p, i % 2 ? a : b);
        },
        [&](int k) {
            SCOPED_TRACE("kill " + std::to_string(k));
            std::string now = ReadFileBytes(p);
            const std::vector<std::string> copies = PathsBeside(dir, "a.qvn");
            ASSERT_LE(copies.size(), 1u);
            if (copies.empty()) {
                ASSERT_TRUE(now == a || now == b) << now.size() << " bytes";
                return;
            }
            ASSERT_EQ(copies[0].rfind(dir + "/.a.qvn.qvold-", 0), 0u) << copies[0];
            // Caught part-way: the copy holds the old bytes whole, the file
            // the old or the new ones or a mix, and an open names the copy.
            ++kept;
            std::string copy = ReadFileBytes(copies[0]);
            ASSERT_TRUE(copy == a || copy == b);
            // bob's copy, which alice, the file's owner, reads; no one else.
            struct stat st = LstatOf(copies[0]);
            EXPECT_EQ(st.st_uid, kBob);
            EXPECT_EQ(st.st_mode & 07, 0u);
            EXPECT_EQ(RunAs(kAsAlice, [&] { return ReadFileBytes(copies[0]) == copy ? 0 : 1; }), 0);
            EXPECT_NE(SaveCopyNote(p).find(copies[0]), std::string::npos);
            // The user puts the old bytes back; the next round starts whole.
            AlicesFile(p, copy);
            fs::remove(copies[0]);
            ASSERT_EQ(LstatOf(p).st_uid, kAlice);
        });
    std::cout << kept << " kills caught the rewrite part-way and left the copy\n";
    struct stat st = LstatOf(p);
    EXPECT_EQ(st.st_uid, kAlice);
    EXPECT_EQ(st.st_gid, kTeam);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
}

} // namespace
