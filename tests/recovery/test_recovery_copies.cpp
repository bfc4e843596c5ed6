// Recovery copies without the editor: the folder's rule, the copies' names,
// the writer's files and locks, and the orphans a dead editor leaves.

#include "format/registry/FormatRegistry.h"
#include "platform/file/CArchive.h"
#include "platform/file/CFile.h"
#include "platform/file/CTextBuffer.h"
#include "platform/file/Exceptions.h"
#include "recovery/CRecoveryFolder.h"
#include "recovery/CRecoveryOrphan.h"
#include "recovery/CRecoveryWriter.h"
#include "recovery/RecoveryName.h"
#include "secret/CSecret.h"
#include "tests/support/DocumentBytes.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Cheap key derivation: the tests are about files, not about Argon2id.
const CSealedLimits kFast{1, 8};
const ETextAlphabet kCp = ETextAlphabet::codePage;

// The text and user name a copy opens to with `password`; nothing when the
// password does not open it.
using Opened = qvtest::OpenedDocument;
std::optional<Opened> OpenCopy(const std::string& path, const CString& password) {
    return qvtest::OpenDocumentFile(path, password.Str());
}

// lstat looks at a symbolic link itself, not at what it points to. A path that cannot be read
// gives 0, which matches neither 0700 nor 0600, so a missing file fails the check.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// The environment variables of the folder's rule, put back when done.
class ScopedEnv {
public:
    // A null value unsets the variable. The name is kept as a pointer, so it must outlive the
    // object; the tests pass string literals.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        // Copied before the change, because setenv may invalidate the pointer getenv gave.
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

class RecoveryCopies : public ::testing::Test {
protected:
    // sodium_init gives 0 the first time, 1 when the library is ready already and -1 on failure,
    // so 1 passes too.
    static void SetUpTestSuite() { ASSERT_GE(sodium_init(), 0); }
    void SetUp() override {
        m_folder = qvtest::MakeTempDir();
        ASSERT_EQ(::chmod(m_folder.c_str(), 0700), 0);
    }
    std::string Copy(const std::string& docPath, pid_t pid = ::getpid()) const {
        return m_folder + "/" + RecoveryCopyName(docPath, pid);
    }
    std::string m_folder;
};

TEST_F(RecoveryCopies, NamesAreTheHashOfThePathAndTheProcess) {
    // The hashes are BLAKE2b with a 32-byte digest, worked out with
    // Python's hashlib.blake2b(digest_size=32), not with libsodium.
    const struct {
        const char* why;
        std::string docPath;
        pid_t pid;
        const char* name;
    } cases[] = {
        {"an untitled document is hashed as \"Untitled\"", "", 4242,
         "afa99adb1225086a84b0a47abf05eaaab8fc1c3f60849be5be618bf326bcacbc-4242.qvn"},
        {"a full path", "/home/alice/notes.qvn", 7,
         "a52adb9c8451500325373f9164a67824e1f70d08f174a292f2e22caab0c268d7-7.qvn"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RecoveryCopyName(c.docPath, c.pid), c.name) << c.why;
        EXPECT_EQ(RecoveryNamePrefix(c.docPath) + std::to_string(c.pid) + ".qvn", c.name) << c.why;
    }
    EXPECT_EQ(RecoveryNamePrefix("Untitled"), RecoveryNamePrefix(""))
        << "the name of an untitled document is its key";
}

TEST_F(RecoveryCopies, FolderFollowsTheStateHomeAndIsMadePrivate) {
    const std::string home = qvtest::MakeTempDir();
    const std::string state = home + "/state";
    {
        ScopedEnv stateEnv("XDG_STATE_HOME", state.c_str());
        EXPECT_EQ(CRecoveryFolder::Path(), state + "/quorvane/recovery");
        // This mask would turn a plain mkdir of 0700 into 0500 (0700 without the bits of 0277), so
        // the 0700 below shows that the mode does not depend on the mask. The old mask is put back
        // right after the call, before it can touch files made later.
        const mode_t oldMask = ::umask(0277);
        std::string fault;
        const std::string made = CRecoveryFolder::Prepare(&fault);
        ::umask(oldMask);
        EXPECT_EQ(made, state + "/quorvane/recovery") << fault;
        EXPECT_EQ(ModeOf(made), 0700u) << "0700 whatever the umask";
    }
    // Unset, empty and relative all count as no state home, and the path falls back to the one
    // under HOME. The cast gives the list one element type, which a bare nullptr would not.
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/state"}) {
        SCOPED_TRACE(value ? value : "unset");
        ScopedEnv stateEnv("XDG_STATE_HOME", value);
        ScopedEnv homeEnv("HOME", home.c_str());
        EXPECT_EQ(CRecoveryFolder::Path(), home + "/.local/state/quorvane/recovery");
    }
}

TEST_F(RecoveryCopies, FolderIsRefusedLikeTheLoginFolder) {
    const std::string state = qvtest::MakeTempDir();
    ScopedEnv stateEnv("XDG_STATE_HOME", state.c_str());
    const std::string folder = state + "/quorvane/recovery";
    ASSERT_EQ(::mkdir((state + "/quorvane").c_str(), 0700), 0);
    const struct {
        const char* why;
        // An ASSERT that fails inside one of these ends the lambda only, not the test.
        std::function<void()> make;
        const char* fault;
        bool rootOnly;
    } cases[] = {
        {"a folder others may read",
         [&] {
             ::mkdir(folder.c_str(), 0755);
             ::chmod(folder.c_str(), 0755);
         },
         "wrong mode (0755, not 0700)", false},
        {"a symbolic link to a private folder",
         [&] { ASSERT_EQ(::symlink(qvtest::MakeTempDir().c_str(), folder.c_str()), 0); },
         "not a folder (a symbolic link)", false},
        {"a file in its place", [&] { qvtest::WriteFileBytes(folder, "x"); }, "not a folder",
         false},
        {"another user's folder",
         [&] {
             ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
             ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
         },
         "wrong owner (uid 65534, not 0)", true},
    };
    // All cases use one path, cleared at the end of each turn: rmdir takes away a folder, unlink a
    // link or a file, and the call that does not fit fails and is ignored.
    for (const auto& c : cases) {
        if (c.rootOnly && ::geteuid() != 0)
            continue; // only root can give a folder away
        c.make();
        std::string fault;
        EXPECT_EQ(CRecoveryFolder::Prepare(&fault), "") << c.why;
        EXPECT_EQ(fault, folder + ": " + c.fault) << c.why;
        ::rmdir(folder.c_str());
        ::unlink(folder.c_str());
    }
}

TEST_F(RecoveryCopies, CopiesAreDocumentFilesAsStrongAsTheDocument) {
    // Declared ahead of the writer and so destroyed after it, since the writer's handler refers to
    // it.
    std::string fault;
    CRecoveryWriter writer([&](const std::string& f) { fault = f; }, kFast);
    const struct {
        const char* why;
        std::string docPath;
        CString user, password;
        std::string text;
        bool sealed;
    } cases[] = {
        {"with a password: sealed under the document's pair", "/docs/a.qvn", "alice", "pw1",
         "typed\r\ntext", true},
        {"without one: a .qvn file with the empty password and the user name", "/docs/b.qvn", "bob",
         "", "plain", false},
        {"untitled, with a password", "", "", "pw2", "new", true},
    };
    for (const auto& c : cases) {
        writer.Write(Copy(c.docPath), c.user, CSecret(c.password.View()), c.text, kCp);
        // The file and the fault are looked at only once the writer is idle; the other tests keep
        // the same order after a Write.
        writer.WaitIdle();
        ASSERT_EQ(fault, "") << c.why;
        EXPECT_EQ(writer.GetCopyPath(), Copy(c.docPath)) << c.why;
        EXPECT_EQ(ModeOf(Copy(c.docPath)), 0600u) << c.why;
        EXPECT_EQ(OpenCopy(Copy(c.docPath), c.password), (Opened{c.user.Str(), c.text, c.sealed}))
            << c.why;
        if (c.sealed) {
            EXPECT_EQ(OpenCopy(Copy(c.docPath), ""), std::nullopt) << c.why;
            EXPECT_EQ(qvtest::ReadFileBytes(Copy(c.docPath)).substr(0, 7),
                      std::string("\xFF\xFF\xFFQVS\x02"))
                << c.why << ": version 2";
        }
    }
    // Each new path replaced the copy of the one before.
    EXPECT_EQ(qvtest::FolderNames(m_folder),
              std::vector<std::string>{RecoveryCopyName("", ::getpid())});
    writer.Remove();
    writer.WaitIdle();
    EXPECT_EQ(qvtest::FolderNames(m_folder), std::vector<std::string>{});
    EXPECT_EQ(writer.GetCopyPath(), "");
}

TEST_F(RecoveryCopies, KeyIsDerivedOncePerPasswordAndEveryWriteHasANewNonce) {
    CRecoveryWriter writer({}, kFast);
    const std::string copy = Copy("/docs/a.qvn");
    std::vector<std::string> files;
    // Only a change of password should cost a derivation: writes 0, 3 and 5 derive a key, while 1,
    // 2 and 4 use the last one again. Write 5 shows that the writer keeps one key, not one for
    // each password it has seen.
    const CString passwords[] = {"first", "first", "first", "second", "second", "first"};
    for (const CString& password : passwords) {
        writer.Write(copy, "alice", CSecret(password.View()), "text", kCp);
        writer.WaitIdle();
        files.push_back(qvtest::ReadFileBytes(copy));
        EXPECT_EQ(OpenCopy(copy, password), (Opened{"alice", "text", true}));
    }
    EXPECT_EQ(writer.GetDerivationCount(), 3) << "first, second, then first again";
    // 7 + 2 + 5 + 8 = 22 bytes stand ahead of the salt, so the salt is bytes 22 to 37 and the
    // nonce bytes 38 to 61.
    const std::size_t saltAt = 7 + 2 + 5 + 8;
    const auto salt = [&](std::size_t i) { return files[i].substr(saltAt, 16); };
    const auto nonce = [&](std::size_t i) { return files[i].substr(saltAt + 16, 24); };
    // Writes under one derived key must carry the salt it was derived with, or the password could
    // not rebuild the key on opening.
    EXPECT_EQ(salt(0), salt(1));
    EXPECT_EQ(salt(1), salt(2));
    EXPECT_NE(salt(2), salt(3)) << "a new password, a fresh salt";
    EXPECT_NE(salt(0), salt(5)) << "a password again, a fresh salt again";
    // A set drops duplicates, so it holds all six nonces only if they differ. This matters most
    // for files 0 to 2, which share a key.
    std::set<std::string> nonces;
    for (std::size_t i = 0; i < files.size(); ++i)
        nonces.insert(nonce(i));
    EXPECT_EQ(nonces.size(), files.size()) << "no nonce is used twice";
}

TEST_F(RecoveryCopies, FailedWriteIsToldAndKeepsThePreviousCopy) {
    std::vector<std::string> faults;
    CRecoveryWriter writer([&](const std::string& f) { faults.push_back(f); }, kFast);
    const std::string copy = Copy("/docs/a.qvn");
    // UTF-8 text the code page holds goes into a .qvn copy as its bytes.
    writer.Write(copy, "u", CSecret(), "caf\xC3\xA9", ETextAlphabet::utf8);
    writer.WaitIdle();
    EXPECT_EQ(OpenCopy(copy, ""), (Opened{"u", "caf\xE9", false}));
    // A text no .qvn file can hold is refused by the writer, not changed.
    writer.Write(copy, "u", CSecret(), std::string(kMaxTextLength + 1, 'x'), kCp);
    writer.WaitIdle();
    // Two bytes of valid UTF-8 for one letter, U+0416, that the code page lacks, so the write
    // fails on the character and not on the length.
    writer.Write(copy, "u", CSecret(), "\xD0\x96", ETextAlphabet::utf8);
    writer.WaitIdle();
    const std::string missing = m_folder + "/gone/" + RecoveryCopyName("/x", 1);
    writer.Write(missing, "u", CSecret(), "lost", kCp);
    writer.WaitIdle();
    ASSERT_EQ(faults.size(), 3u);
    EXPECT_EQ(faults[0].rfind(copy + ": ", 0), 0u) << faults[0];
    EXPECT_EQ(faults[1], copy + ": a character a .qvn file cannot hold");
    EXPECT_EQ(faults[2], missing + ": No such file or directory");
    EXPECT_EQ(OpenCopy(copy, ""), (Opened{"u", "caf\xE9", false}));
    // The last write aimed at another path, yet the writer still names the old one: a failed write
    // does not change the path.
    EXPECT_EQ(writer.GetCopyPath(), copy);
}

TEST_F(RecoveryCopies, OnlyCopiesWithoutARunningEditorAreOrphans) {
    const std::string doc = "/docs/a.qvn";
    auto writer = std::make_unique<CRecoveryWriter>(CRecoveryWriter::FailureHandler{}, kFast);
    writer->Write(Copy(doc, 100), "u", CSecret(), "running", kCp);
    writer->WaitIdle();
    // The name says process 100 while this process holds the lock, so it is the lock and not the
    // number that counts. Find runs in the same process too, which means the lock must conflict
    // between two opens of one process; a classic fcntl record lock would not.
    EXPECT_TRUE(CRecoveryOrphan::Find(m_folder, doc).empty()) << "the writer holds its copy's lock";
    writer.reset(); // the copy stays, as when its editor is killed
    ASSERT_EQ(qvtest::FolderNames(m_folder).size(), 1u);

    // Copies of ended editors, one older than the other; another
    // document's copy, a hidden temporary and a folder are no orphans here.
    const std::string older = Copy(doc, 200);
    qvtest::WriteFileBytes(older, "older");
    // The second entry is the modification time; a fixed old one puts this copy behind the one
    // just written, whatever the clock's resolution.
    const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, older.c_str(), times, 0), 0);
    qvtest::WriteFileBytes(Copy("/docs/other.qvn", 300), "other");
    qvtest::WriteFileBytes(m_folder + "/." + RecoveryCopyName(doc, 400) + ".qvsave-abcdef", "t");
    ASSERT_EQ(::mkdir(Copy(doc, 500).c_str(), 0700), 0);

    std::vector<CRecoveryOrphan> orphans = CRecoveryOrphan::Find(m_folder, doc);
    ASSERT_EQ(orphans.size(), 2u);
    EXPECT_EQ(orphans[0].GetPath(), Copy(doc, 100)) << "newest first";
    EXPECT_EQ(orphans[1].GetPath(), older);
    EXPECT_EQ(orphans[1].GetModifiedTime(), 1000000000);
    EXPECT_TRUE(CRecoveryOrphan::Find(m_folder, doc).empty())
        << "while one editor looks at them, no other takes them";

    // Remove deletes this one's file; clear then destroys both objects and so releases the lock on
    // the copy of process 100.
    EXPECT_TRUE(orphans[1].Remove());
    orphans.clear();
    std::vector<CRecoveryOrphan> again = CRecoveryOrphan::Find(m_folder, doc);
    ASSERT_EQ(again.size(), 1u) << "let go, the one not removed is an orphan again";
    EXPECT_EQ(again[0].GetPath(), Copy(doc, 100));
    EXPECT_EQ(::access(older.c_str(), F_OK), -1);
    EXPECT_EQ(CRecoveryOrphan::Find(m_folder + "/missing", doc).size(), 0u);
}

TEST_F(RecoveryCopies, WritingRemovesTheOrphansOnlyOnceTheCopyIsWritten) {
    const std::string doc = "/docs/a.qvn";
    qvtest::WriteFileBytes(Copy(doc, 200), "orphan");
    // An orphan of this very name (a process id used again) is replaced,
    // not removed after the write.
    qvtest::WriteFileBytes(Copy(doc), "same pid");
    std::vector<CRecoveryOrphan> orphans = CRecoveryOrphan::Find(m_folder, doc);
    ASSERT_EQ(orphans.size(), 2u);
    CRecoveryWriter writer({}, kFast);
    // The writer takes the orphans over. The one at its own path must be left out of the removal,
    // or the copy just written would go with it.
    writer.Write(Copy(doc), "u", CSecret(), "recovered", kCp, std::move(orphans));
    writer.WaitIdle();
    EXPECT_EQ(qvtest::FolderNames(m_folder),
              std::vector<std::string>{RecoveryCopyName(doc, ::getpid())});
    EXPECT_EQ(OpenCopy(Copy(doc), ""), (Opened{"u", "recovered", false}));
}

// Killed at any moment while it writes copies one after another, a writer
// leaves one whole copy: the one before or the new one.
TEST_F(RecoveryCopies, KilledWriterLeavesAWholeCopy) {
    const std::string copy = Copy("/docs/a.qvn", 4242);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            // Made after the fork, so that any thread it starts lives in the child; fork carries
            // over the calling thread alone.
            CRecoveryWriter writer({}, kFast);
            for (int n = 0;; ++n) {
                // Odd rounds write sealed copies, even ones plain. The length changes with n, so a
                // mix of two copies would show in the text.
                writer.Write(copy, "u", CSecret(round % 2 ? "pw" : ""),
                             "version " + std::to_string(n) + std::string(n % 4000, 'x'), kCp);
                writer.WaitIdle();
                // Copies 0 to round are written by now, so the kill falls after a different number
                // of writes in each round. The loop goes on until the signal ends it, so the child
                // never reaches the checks below.
                if (n == round)
                    (void)!::write(ready[1], "r", 1); // killed from here on, mid-write or not
            }
        }
        ::close(ready[1]);
        char c = 0;
        // Waits for the child's byte. The parent has closed its own writing end, so if the child
        // dies early the read gives 0 and the test fails instead of hanging.
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        const std::optional<Opened> opened = OpenCopy(copy, round % 2 ? "pw" : "");
        ASSERT_TRUE(opened.has_value());
        EXPECT_EQ(opened->text.rfind("version ", 0), 0u);
        // Skips the eight characters of the word and its space; atoi stops at the first x, so
        // version 3xxx gives 3.
        const int n = std::atoi(opened->text.c_str() + 8);
        EXPECT_GE(n, round);
        // The number alone rebuilds the whole text, which catches a copy cut short.
        EXPECT_EQ(opened->text, "version " + std::to_string(n) + std::string(n % 4000, 'x'));
        EXPECT_EQ(ModeOf(copy), 0600u);
    }
}

} // namespace
