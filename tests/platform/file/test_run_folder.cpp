// The folder of one run: private, locked while its run lives, removed with
// everything in it (links as links) when the run ends, and a folder that an
// ended run left removed by the next, never a live run's or a stranger's.
#include "platform/file/CRunFolder.h"
#include "tests/support/FileBytes.h"
#include "tests/support/OtherUsers.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TiedChild.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* kPrefix = "app-qt-";

// A folder as an ended run leaves it: mode 0700, its lock file and what the
// run wrote (a file, a folder with a file, links to `outside`).
void MakeLeftFolder(const std::string& path, const std::string& outside) {
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0700), 0);
    qvtest::WriteFileBytes(path + "/" + CRunFolder::kLockName, "");
    qvtest::WriteFileBytes(path + "/QtProject.conf", "[FileDialog]\n");
    ASSERT_EQ(::mkdir((path + "/sub").c_str(), 0700), 0);
    qvtest::WriteFileBytes(path + "/sub/QtProject.conf.lock", "1\n");
    ASSERT_EQ(::symlink((outside + "/kept.txt").c_str(), (path + "/file-link").c_str()), 0);
    ASSERT_EQ(::symlink(outside.c_str(), (path + "/sub/folder-link").c_str()), 0);
}

// What must survive every removal: a file and a folder outside, reached
// only through links.
std::string MakeOutside() {
    const std::string outside = qvtest::MakeTempDir();
    qvtest::WriteFileBytes(outside + "/kept.txt", "kept");
    return outside;
}

void ExpectOutsideIntact(const std::string& outside) {
    EXPECT_EQ(qvtest::FolderNames(outside), std::vector<std::string>{"kept.txt"});
    EXPECT_EQ(qvtest::ReadFileBytes(outside + "/kept.txt"), "kept");
}

bool Exists(const std::string& path) {
    return qvtest::LstatOf(path).st_mode != 0;
}

// A child that holds the lock of `folder` until it is told to end (a byte
// on its pipe, or the end of the test); returns its pid and that pipe's
// write end.
std::pair<pid_t, int> HoldLockInChild(const std::string& folder) {
    int ready[2], release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0)
        return {-1, -1};
    const pid_t pid = qvtest::ForkTiedChild();
    if (pid == 0) {
        const int fd = ::open((folder + "/" + CRunFolder::kLockName).c_str(), O_RDONLY);
        const char ok = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        (void)!::write(ready[1], &ok, 1);
        char byte = 0;
        (void)!::read(release[0], &byte, 1);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    char ok = 0;
    const bool bHeld = ::read(ready[0], &ok, 1) == 1 && ok == 'y';
    ::close(ready[0]);
    return {bHeld ? pid : -1, release[1]};
}

} // namespace

TEST(RunFolder, IsPrivateLockedAndGoesWithItsRunLinksAsLinks) {
    const std::string base = qvtest::MakeTempDir();
    const std::string outside = MakeOutside();
    const ::mode_t oldMask = ::umask(0);
    std::optional<CRunFolder> folder;
    folder.emplace(base, kPrefix);
    ::umask(oldMask);
    ASSERT_TRUE(folder->IsValid());
    const std::string path = folder->GetPath();
    EXPECT_EQ(path.substr(0, base.size() + 1 + 7), base + "/" + kPrefix);
    EXPECT_EQ(path.size(), base.size() + 1 + 7 + 6);
    EXPECT_EQ(qvtest::LstatOf(path).st_mode & 07777, 0700u);

    // Its lock is held for as long as it lives, against any other opening.
    const int fd = ::open((path + "/" + CRunFolder::kLockName).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0);
    ::close(fd);
    EXPECT_EQ(CRunFolder::RemoveStale(base, kPrefix), 0);
    EXPECT_TRUE(Exists(path)) << "a live run's folder stays";

    // What the run wrote goes with it; the links' targets stay.
    qvtest::WriteFileBytes(path + "/QtProject.conf", "[FileDialog]\n");
    ASSERT_EQ(::mkdir((path + "/sub").c_str(), 0700), 0);
    qvtest::WriteFileBytes(path + "/sub/deeper.conf", "x");
    ASSERT_EQ(::symlink((outside + "/kept.txt").c_str(), (path + "/file-link").c_str()), 0);
    ASSERT_EQ(::symlink(outside.c_str(), (path + "/sub/folder-link").c_str()), 0);
    folder.reset();
    EXPECT_EQ(qvtest::FolderNames(base), std::vector<std::string>{});
    ExpectOutsideIntact(outside);

    // Where no folder can be made, it says so.
    EXPECT_FALSE(CRunFolder(base + "/missing", kPrefix).IsValid());
}

TEST(RunFolder, NextRunRemovesOnlyFoldersThatEndedRunsOfItsOwnLeft) {
    const std::string base = qvtest::MakeTempDir();
    const std::string outside = MakeOutside();
    const std::string elsewhere = qvtest::MakeTempDir();
    const std::string p = base + "/" + kPrefix;
    // Each fixture, and whether the next run removes it.
    const struct {
        const char* why;
        std::string name;
        std::function<void(const std::string& path)> make;
        bool bRemoved;
    } cases[] = {
        {"left by a killed run", "Ab3dE9", [&](auto& path) { MakeLeftFolder(path, outside); },
         true},
        {"another killed run's", "zzzzzz", [&](auto& path) { MakeLeftFolder(path, outside); },
         true},
        {"without a lock file: a run still making it", "noLock",
         [](auto& path) { ASSERT_EQ(::mkdir(path.c_str(), 0700), 0); }, false},
        {"its lock file a link", "lnkLck",
         [&](auto& path) {
             ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
             ASSERT_EQ(::symlink((outside + "/kept.txt").c_str(),
                                 (path + "/" + CRunFolder::kLockName).c_str()),
                       0);
         },
         false},
        {"mode 0755", "mode75",
         [&](auto& path) {
             MakeLeftFolder(path, outside);
             ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
         },
         false},
        {"a link to a left folder elsewhere", "toLeft",
         [&](auto& path) {
             MakeLeftFolder(elsewhere + "/left", outside);
             ASSERT_EQ(::symlink((elsewhere + "/left").c_str(), path.c_str()), 0);
         },
         false},
        {"a file of that name", "isFile", [](auto& path) { qvtest::WriteFileBytes(path, "x"); },
         false},
        {"five letters", "five5", [&](auto& path) { MakeLeftFolder(path, outside); }, false},
        {"seven letters", "seven77", [&](auto& path) { MakeLeftFolder(path, outside); }, false},
        {"not a letter", "ab-d.f", [&](auto& path) { MakeLeftFolder(path, outside); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        c.make(p + c.name);
    }
    // Another application's, and a live run's of a process of its own.
    MakeLeftFolder(base + "/other-qt-Ab3dE9", outside);
    MakeLeftFolder(p + "heldBy", outside);
    const auto [holder, release] = HoldLockInChild(p + "heldBy");
    ASSERT_GT(holder, 0);
    const CRunFolder live(base, kPrefix);
    ASSERT_TRUE(live.IsValid());

    EXPECT_EQ(CRunFolder::RemoveStale(base, kPrefix), 2);
    for (const auto& c : cases)
        EXPECT_EQ(Exists(p + c.name), !c.bRemoved) << c.why;
    EXPECT_TRUE(Exists(base + "/other-qt-Ab3dE9"));
    EXPECT_TRUE(Exists(p + "heldBy/QtProject.conf")) << "another live process's";
    EXPECT_TRUE(Exists(live.GetPath() + "/" + CRunFolder::kLockName)) << "this run's own";
    EXPECT_TRUE(Exists(elsewhere + "/left/QtProject.conf")) << "reached through a link";
    ExpectOutsideIntact(outside);

    // Once its process has ended, that folder goes too.
    ASSERT_EQ(::write(release, "x", 1), 1);
    ::close(release);
    ASSERT_EQ(::waitpid(holder, nullptr, 0), holder);
    EXPECT_EQ(CRunFolder::RemoveStale(base, kPrefix), 1);
    EXPECT_FALSE(Exists(p + "heldBy"));
    EXPECT_TRUE(Exists(live.GetPath()));
}

TEST(RunFolder, AnotherUsersFolderStays) {
    QV_SKIP_UNLESS_ROOT("to give a left folder to another user");
    const std::string base = qvtest::MakeTempDir();
    const std::string outside = MakeOutside();
    const std::string path = base + "/" + kPrefix + "alices";
    MakeLeftFolder(path, outside);
    ASSERT_EQ(::chown(path.c_str(), qvtest::kAlice, qvtest::kAlice), 0);
    EXPECT_EQ(CRunFolder::RemoveStale(base, kPrefix), 0);
    EXPECT_TRUE(Exists(path + "/QtProject.conf"));
}
