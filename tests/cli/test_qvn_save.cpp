// qvn write keeps the file what it was, run as the users who save: root
// (as CI runs) and other users through setpriv, on real files.
#include "tests/support/FileBytes.h"
#include "tests/support/OtherUsers.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#ifndef QVN_PATH
#error "QVN_PATH must name the qvn binary under test"
#endif

namespace fs = std::filesystem;
using qvtest::FolderNames;
using qvtest::LstatOf;
using qvtest::ReadFileBytes;
using qvtest::WriteFileBytes;

namespace {

// Runs the qvn binary in child processes, under the test's own ids or other users', and checks
// what a save leaves on disk: the bytes, owner, mode, links and names in the folder. Start sets up
// the files and the child, Wait turns its end into a number, and the fixture's Qvn puts both
// together and fills a QvnRun; KillWrites cuts runs short instead. Runs of one test share the
// input and output files in one folder, so each must have ended before the next starts. The
// documents lie in another folder, where whatever qvn leaves behind shows up.
struct QvnRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The user a command runs as: root itself, or setpriv's ids.
using As = std::vector<std::string>;
// An empty prefix changes no ids, so kRoot is really root just when the tests run as root;
// otherwise it is the user who started them.
const As kRoot{};
const As kAlice = qvtest::SetprivAs(qvtest::kAsAlice);
const As kBob = qvtest::SetprivAs(qvtest::kAsBob);

// Starts qvn as `as` with `input` on standard input and an empty password on
// descriptor 3 (named to every command that takes one); standard output and error go to files so
// that a kill cannot leave a pipe half read.
pid_t Start(const As& as, const std::vector<std::string>& args, const std::string& input,
            const std::string& outDir) {
    // The prefix comes first, so that setpriv takes the rest as the command to run; with an empty
    // prefix argv[0] is qvn itself. execv searches no PATH, so the first element has to be a path.
    std::vector<std::string> argv = as;
    argv.push_back(QVN_PATH);
    argv.insert(argv.end(), args.begin(), args.end());
    // front() needs at least one argument. The option goes after the file name: {"cat", f} becomes
    // cat f --password-fd 3.
    if (args.front() != "info") // the one command without a password
        argv.insert(argv.end(), {"--password-fd", "3"});
    // These pointers point into the strings of argv, so argv must not change or go away before
    // execv.
    std::vector<char*> cargv;
    for (auto& a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);
    std::string in = outDir + "/in", out = outDir + "/out", err = outDir + "/err",
                pw = outDir + "/pw";
    // The temporary stream is closed at the end of the statement, so the input is complete on disk
    // before the fork.
    std::ofstream(in, std::ios::binary | std::ios::trunc) << input;
    std::ofstream(pw, std::ios::binary | std::ios::trunc) << "\n";
    // The child must end in execv or _exit; if it returned, a second copy of the test program
    // would go on running the tests. A failed execv shows as exit code 127.
    pid_t pid = ::fork();
    if (pid == 0) {
        // Opened before execv, thus before setpriv changes the ids: alice and bob get open
        // descriptors and need no rights of their own on these files.
        int fdIn = ::open(in.c_str(), O_RDONLY);
        int fdOut = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int fdErr = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // One of the four descriptors opened here may itself be number 3, often fdIn. That is why
        // the password is moved to 3 last, after the others have been copied to 0, 1 and 2.
        int fdPw = ::open(pw.c_str(), O_RDONLY);
        ::dup2(fdIn, 0);
        ::dup2(fdOut, 1);
        ::dup2(fdErr, 2);
        ::dup2(fdPw, 3);
        ::setenv("XDG_RUNTIME_DIR", (outDir + "/no-runtime").c_str(), 1);
        ::setenv("LC_ALL", "C.UTF-8", 1);
        ::execv(cargv[0], cargv.data());
        ::_exit(127);
    }
    return pid;
}

// Gives the exit code, or 128 plus the signal number for a killed child, as shells do: SIGKILL is
// 9, so 137. It also reaps the child, so it can be called once for each pid.
int Wait(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Gives each test a fresh tree: m_io for the files Start uses and m_dir for the documents, so that
// a list of m_dir holds none of the harness's own files.
class QvnSave : public ::testing::Test {
protected:
    // The umask takes bits from mkdir's mode (0777 with umask 022 gives 0755), hence the chmod:
    // other users must be able to create files in m_dir. The root folder is 0755 so that they can
    // get through it.
    void SetUp() override {
        m_root = qvtest::MakeTempDir(0755);
        m_io = m_root + "/io";
        ::mkdir(m_io.c_str(), 0755);
        m_dir = m_root + "/work";
        ::mkdir(m_dir.c_str(), 0777);
        ::chmod(m_dir.c_str(), 0777);
    }
    void TearDown() override { fs::remove_all(m_root); }

    // Waits before reading, since the child writes out and err until it ends. Start truncates
    // both, so a result holds nothing of an earlier run.
    QvnRun Qvn(const As& as, const std::vector<std::string>& args, const std::string& input = {}) {
        QvnRun r;
        r.exitCode = Wait(Start(as, args, input, m_io));
        r.out = ReadFileBytes(m_io + "/out");
        r.err = ReadFileBytes(m_io + "/err");
        return r;
    }
    // The user name "u" is what a later info has to show.
    QvnRun Write(const As& as, const std::string& file, const std::string& text) {
        return Qvn(as, {"write", "--user", "u", file}, text);
    }
    // Starts a write and leaves it running.
    pid_t StartWrite(const As& as, const std::string& file, const std::string& text) {
        // The caller must Wait for the pid before any other run, which would overwrite the input
        // this one may still be reading.
        return Start(as, {"write", "--user", "u", file}, text, m_io);
    }
    // Starts `qvn write` of `file` as `as` again and again, each time killed
    // after a delay drawn from a fixed seed (the same delays every run, and
    // bounded: kills x the longest delay), writing the two texts in turn, and
    // lets `check` look at the folder after each kill.
    void KillWrites(const As& as, const std::string& file, const std::string (&texts)[2], int kills,
                    int longestMicros, const std::function<void(int)>& check) {
        std::mt19937 rng(1224);
        std::uniform_int_distribution<int> delayMicros(0, longestMicros);
        for (int k = 0; k < kills; ++k) {
            // Even rounds write texts[0], odd ones texts[1], so a round usually has to change the
            // content it finds.
            pid_t pid = StartWrite(as, file, texts[k % 2]);
            ::usleep(static_cast<useconds_t>(delayMicros(rng)));
            ::kill(pid, SIGKILL);
            // Once the child is reaped nothing writes any more, and check sees a folder at rest.
            // Until then the pid stays taken even if qvn had already finished, so the kill cannot
            // hit another process.
            Wait(pid);
            SCOPED_TRACE("kill " + std::to_string(k));
            check(k);
            // A failed ASSERT inside check returns from check alone; without this test the loop
            // would go on with a broken file.
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }
    // Drops the exit code: a failed cat is noticed through text that differs from the expected
    // one.
    std::string Cat(const std::string& file) { return Qvn(kRoot, {"cat", file}).out; }
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }
    // A folder of the group 50000 ("team"), 0770.
    std::string Shared(const char* name) {
        std::string d = Path(name);
        ::mkdir(d.c_str(), 0770);
        // Giving the folder to root and group 50000 takes root, so callers skip first when they
        // are not. With root as owner, a group member may create files here without owning the
        // folder.
        EXPECT_EQ(::chown(d.c_str(), 0, 50000), 0);
        ::chmod(d.c_str(), 0770);
        return d;
    }

    std::string m_root, m_io, m_dir;
};

TEST_F(QvnSave, ALinkStaysAndTheFileItNamesGetsTheText) {
    fs::create_directory(Path("sync"));
    ASSERT_EQ(Write(kRoot, Path("sync/notes.qvn"), "old").exitCode, 0);
    // The target is relative and is resolved from the link's folder, not from qvn's working
    // directory, so a save that used it as it stands would miss the file.
    ASSERT_EQ(::symlink("sync/notes.qvn", Path("notes.qvn").c_str()), 0);
    QvnRun r = Write(kRoot, Path("notes.qvn"), "new");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(S_ISLNK(LstatOf(Path("notes.qvn")).st_mode));
    EXPECT_EQ(fs::read_symlink(Path("notes.qvn")), "sync/notes.qvn");
    EXPECT_EQ(Cat(Path("sync/notes.qvn")), "new");
    // Comparing whole lists also proves that no temporary file stayed in either folder.
    EXPECT_EQ(FolderNames(m_dir), (std::vector<std::string>{"notes.qvn", "sync"}));
    EXPECT_EQ(FolderNames(Path("sync")), std::vector<std::string>{"notes.qvn"});
}

TEST_F(QvnSave, OwnerGroupAndModeStayWhoeverSaves) {
    QV_SKIP_UNLESS_ROOT("to give files to other users and run qvn as them");
    // Root saves another user's file.
    std::string theirs = Path("theirs.qvn");
    ASSERT_EQ(Write(kRoot, theirs, "theirs").exitCode, 0);
    ASSERT_EQ(::chown(theirs.c_str(), 40001, 50000), 0);
    ASSERT_EQ(::chmod(theirs.c_str(), 0640), 0);
    QvnRun r = Write(kRoot, theirs, "root's");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    struct stat st = LstatOf(theirs);
    EXPECT_EQ(st.st_uid, 40001u);
    EXPECT_EQ(st.st_gid, 50000u);
    // The mask 07777 drops the file type from st_mode and keeps the permission, set-id and sticky
    // bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Cat(theirs), "root's");

    // A group member saves alice's file in the team's shared folder: it stays
    // alice's, and alice can still read and save it.
    std::string dir = Shared("team");
    std::string shared = dir + "/a.qvn";
    ASSERT_EQ(Write(kAlice, shared, "alice's").exitCode, 0);
    // With group 50000 and mode 0660 bob gets at the file through the group bits alone, since he
    // is not its owner.
    ASSERT_EQ(::chown(shared.c_str(), 40001, 50000), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 0660), 0);
    r = Write(kBob, shared, "bob's");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    st = LstatOf(shared);
    EXPECT_EQ(st.st_uid, 40001u);
    EXPECT_EQ(st.st_gid, 50000u);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
    EXPECT_EQ(FolderNames(dir), std::vector<std::string>{"a.qvn"});
    // Read as alice and not through Cat, because root could read the file whatever its owner and
    // mode.
    QvnRun asAlice = Qvn(kAlice, {"cat", shared});
    EXPECT_EQ(asAlice.exitCode, 0) << asAlice.err;
    EXPECT_EQ(asAlice.out, "bob's");
    EXPECT_EQ(Write(kAlice, shared, "alice again").exitCode, 0);
    EXPECT_EQ(LstatOf(shared).st_uid, 40001u);
    EXPECT_EQ(Cat(shared), "alice again");
}

TEST_F(QvnSave, AclAndAttributeStayExactly) {
    std::string p = Path("acl.qvn");
    ASSERT_EQ(Write(kRoot, p, "old").exitCode, 0);
    // Four bytes are stored without a terminator. The zeroed eight-byte buffer further down
    // supplies it, so the string comparison there ends after "blue".
    if (::setxattr(p.c_str(), "user.tag", "blue", 4, 0) != 0)
        GTEST_SKIP() << "no extended attributes on the test folder's file system: " << m_dir;
    if (std::system(("setfacl -m u:40002:rw '" + p + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "no ACLs on the test folder's file system (or no setfacl): " << m_dir;
    // The list is written to m_io, outside the folder under test. -c leaves out the header with
    // the file name and owner, so two results differ just when the entries do.
    auto acl = [&] {
        std::string cmd = "getfacl -cp '" + p + "' > '" + m_io + "/acl'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        return ReadFileBytes(m_io + "/acl");
    };
    const std::string before = acl();
    // With an ACL, the group bits of st_mode show the mask: on a 0600 file, u:40002:rw turns the
    // mode into 0660 while the group's own entry stays empty. A save that passed on the mode alone
    // would give the group those rights.
    const mode_t mode = LstatOf(p).st_mode & 07777;
    QvnRun r = Write(kRoot, p, "new");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(acl(), before);
    EXPECT_EQ(LstatOf(p).st_mode & 07777, mode) << "the mask is not copied into the group bits";
    char value[8] = {};
    EXPECT_EQ(::getxattr(p.c_str(), "user.tag", value, sizeof value), 4);
    EXPECT_STREQ(value, "blue");
    EXPECT_EQ(Cat(p), "new");
}

TEST_F(QvnSave, AReadOnlyFileIsRefusedAndLeftWhole) {
    QV_SKIP_UNLESS_ROOT("to give files to other users and run qvn as them");
    // m_dir is open to everyone, so alice could replace the file by a rename. The refusal must
    // therefore come from the file's own mode. Root would not do as the writer, since mode bits do
    // not stop it.
    std::string p = Path("mine.qvn");
    ASSERT_EQ(Write(kAlice, p, "alice's old text").exitCode, 0);
    ASSERT_EQ(::chmod(p.c_str(), 0444), 0);
    const std::string old = ReadFileBytes(p);
    QvnRun r = Write(kAlice, p, "new");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "qvn: " + p + ": Permission denied; nothing was written\n");
    EXPECT_EQ(ReadFileBytes(p), old);
    EXPECT_EQ(FolderNames(m_dir), std::vector<std::string>{"mine.qvn"});
}

TEST_F(QvnSave, EveryHardLinkSeesTheWrite) {
    struct Case {
        const char* why;
        As as;
        bool bGroupMember; // bob writes alice's file in the team's folder
    } cases[] = {{"the file's owner", kRoot, false}, {"a member of the file's group", kBob, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.bGroupMember)
            QV_SKIP_UNLESS_ROOT("to give files to other users and run qvn as them");
        std::string dir = c.bGroupMember ? Shared("team") : Path("own");
        // Shared has already made the folder in the second case; create_directory then returns
        // false and raises no error.
        fs::create_directory(dir);
        std::string f = dir + "/f.qvn", g = dir + "/g.qvn";
        ASSERT_EQ(Write(kRoot, f, "the old text of both names").exitCode, 0);
        if (c.bGroupMember) {
            ASSERT_EQ(::chown(f.c_str(), 40001, 50000), 0);
            ASSERT_EQ(::chmod(f.c_str(), 0660), 0);
        }
        ASSERT_EQ(::link(f.c_str(), g.c_str()), 0);
        const struct stat before = LstatOf(f);

        QvnRun r = Write(c.as, f, "new");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(Cat(f), "new");
        EXPECT_EQ(Cat(g), "new");
        // A save that renamed a new file over f would give f another inode and leave g with the
        // old text and a link count of 1. The same inode with a count of 2 under both names shows
        // the write went into the file itself.
        for (const std::string& name : {f, g}) {
            const struct stat st = LstatOf(name);
            EXPECT_EQ(st.st_ino, before.st_ino) << name;
            EXPECT_EQ(st.st_nlink, 2u) << name;
            EXPECT_EQ(st.st_uid, before.st_uid) << name;
            EXPECT_EQ(st.st_gid, before.st_gid) << name;
            EXPECT_EQ(st.st_mode, before.st_mode) << name;
        }
        EXPECT_EQ(FolderNames(dir), (std::vector<std::string>{"f.qvn", "g.qvn"}));
        fs::remove(f);
        fs::remove(g);
    }
}

TEST_F(QvnSave, AFailedOpenNamesTheCopyAnUnfinishedRewriteLeft) {
    std::string p = Path("half.qvn");
    std::ofstream(p, std::ios::binary) << "\x05"; // cut short by a kill
    // The copy's name is a dot, the file's name, ".qvold-" and a tail; cat has to find it from the
    // name of the broken file.
    std::string copy = Path(".half.qvn.qvold-Ab12Cd");
    std::ofstream(copy, std::ios::binary) << "the old bytes";
    QvnRun r = Qvn(kRoot, {"cat", p});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(copy), std::string::npos) << r.err;
}

TEST_F(QvnSave, KilledWritesLeaveTheOldOrTheNewFile) {
    std::string p = Path("doc.qvn");
    const std::string texts[2] = {std::string(30000, 'a'), std::string(30000, 'b')};
    ASSERT_EQ(Write(kRoot, p, texts[0]).exitCode, 0);
    // The bytes of both versions are taken from finished saves. Comparing with them later works
    // because the same text, user and password give the same .qvn bytes each time.
    const std::string fileA = ReadFileBytes(p);
    ASSERT_EQ(Write(kRoot, p, texts[1]).exitCode, 0);
    const std::string fileB = ReadFileBytes(p);
    // A hundred kills with at most 20000 microseconds each wait two seconds at the longest.
    KillWrites(kRoot, p, texts, 100, 20000, [&](int) {
        std::string now = ReadFileBytes(p);
        ASSERT_TRUE(now == fileA || now == fileB);
        for (const auto& name : FolderNames(m_dir)) {
            if (name != "doc.qvn") {
                // rfind with position 0 looks at the start alone, so this asks whether the name
                // begins with the prefix. A kill may leave such a file, but nothing else.
                ASSERT_EQ(name.rfind(".doc.qvn.qvsave-", 0), 0u) << name;
            }
        }
    });
    // A save that finishes also removes what the killed ones left, which the folder list then
    // shows.
    EXPECT_EQ(Write(kRoot, p, "last").exitCode, 0);
    EXPECT_EQ(FolderNames(m_dir), std::vector<std::string>{"doc.qvn"});
}

// Whether `text` is some of `texts[i]` followed by the rest of the other:
// the new text written over the old one part of the way.
bool IsOldOrNewOrAMix(const std::string& text, const std::string (&texts)[2]) {
    for (int i = 0; i < 2; ++i) {
        const std::string& first = texts[i];
        const std::string& second = texts[1 - i];
        // Besides ruling out a text of another length, this keeps n within second, where compare
        // would otherwise throw.
        if (text.size() != first.size() || first.size() != second.size())
            continue;
        // Taking the longest match is enough: if the text switches at k, it equals second from k
        // on, and so from any later n. With "aaa" and "bbb", "aab" gives n = 2 and the rest "b"
        // matches.
        std::size_t n = 0;
        while (n < text.size() && text[n] == first[n])
            ++n;
        if (text.compare(n, std::string::npos, second, n) == 0)
            return true;
    }
    return false;
}

TEST_F(QvnSave, KilledInPlaceWritesOfAGroupMemberLeaveACopyTheOwnerReadsAndEveryReadWarns) {
    QV_SKIP_UNLESS_ROOT("to give files to other users and run qvn as them");
    // bob, of the group team, writes alice's file in the team's shared
    // folder: he cannot replace it, so qvn rewrites it in place.
    std::string dir = Shared("team");
    std::string p = dir + "/a.qvn";
    const std::string texts[2] = {std::string(30000, 'a'), std::string(30000, 'b')};
    ASSERT_EQ(Write(kAlice, p, texts[0]).exitCode, 0);
    ASSERT_EQ(::chown(p.c_str(), 40001, 50000), 0);
    ASSERT_EQ(::chmod(p.c_str(), 0660), 0);
    const ino_t inode = LstatOf(p).st_ino;
    // Both texts are saved by bob before the kills, to learn the bytes of each version and to show
    // that his saves keep the inode.
    ASSERT_EQ(Write(kBob, p, texts[1]).exitCode, 0);
    const std::string fileB = ReadFileBytes(p);
    ASSERT_EQ(Write(kBob, p, texts[0]).exitCode, 0);
    const std::string fileA = ReadFileBytes(p);
    ASSERT_EQ(LstatOf(p).st_ino, inode) << "rewritten in place";

    int kept = 0, mixed = 0;
    KillWrites(kBob, p, texts, 300, 15000, [&](int) {
        const std::vector<std::string> copies = qvtest::PathsBeside(dir, "a.qvn");
        ASSERT_LE(copies.size(), 1u);
        const std::string now = ReadFileBytes(p);
        // Without a copy beside it the file must be whole: either the rewrite had not begun or it
        // had finished.
        if (copies.empty()) {
            ASSERT_TRUE(now == fileA || now == fileB) << "a mixed file without its copy";
            return;
        }
        ASSERT_EQ(copies[0].rfind(dir + "/.a.qvn.qvold-", 0), 0u) << copies[0];
        ++kept;
        // Adds 1 when the file equals neither version, so mixed counts a part of kept.
        mixed += now != fileA && now != fileB;
        const std::string& copy = copies[0];
        // The earlier content, whole, and alice, the owner, reads it.
        const std::string old = ReadFileBytes(copy);
        ASSERT_TRUE(old == fileA || old == fileB);
        // bob's process made the copy, yet alice must be able to open it, or the owner would have
        // lost her text.
        QvnRun fromCopy = Qvn(kAlice, {"cat", copy});
        EXPECT_EQ(fromCopy.exitCode, 0) << fromCopy.err;
        EXPECT_TRUE(fromCopy.out == texts[0] || fromCopy.out == texts[1]);
        // Every read of the file warns in one line naming the copy, and
        // goes on.
        const std::string warning = "qvn: warning: " + p +
                                    ": a save of this file did not finish, and it may hold part "
                                    "of the new text; its earlier content is in " +
                                    copy + "\n";
        for (const char* command : {"cat", "info"}) {
            SCOPED_TRACE(command);
            QvnRun r = Qvn(kAlice, {command, p});
            EXPECT_EQ(r.exitCode, 0) << r.err;
            // Comparing all of standard error proves there is one warning and nothing else.
            EXPECT_EQ(r.err, warning);
            if (std::string(command) == "cat")
                EXPECT_TRUE(IsOldOrNewOrAMix(r.out, texts)) << r.out.size() << " bytes";
            else
                EXPECT_NE(r.out.find("user name: u\n"), std::string::npos) << r.out;
        }
        // alice puts the earlier content back; the next round starts whole.
        WriteFileBytes(p, old);
        // The copy must go, because each round expects at most one and would take a leftover for
        // its own.
        fs::remove(copy);
        ASSERT_EQ(LstatOf(p).st_uid, 40001u);
    });
    // The counts depend on the speed of the machine, so they are printed and not checked.
    std::cout << kept << " kills left the copy, " << mixed << " of them with a mixed file\n";
    struct stat st = LstatOf(p);
    EXPECT_EQ(st.st_uid, 40001u);
    EXPECT_EQ(st.st_gid, 50000u);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
    EXPECT_EQ(st.st_ino, inode);
    // The next write that goes through leaves nothing beside the file.
    EXPECT_EQ(Write(kBob, p, "last").exitCode, 0);
    EXPECT_EQ(FolderNames(dir), std::vector<std::string>{"a.qvn"});
}

} // namespace
