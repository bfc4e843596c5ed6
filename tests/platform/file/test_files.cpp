// Files on disk: only regular files open, and saving never loses the old file.
#include "platform/file/CAtomicFile.h"
#include "platform/file/CFile.h"
#include "platform/file/Exceptions.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs CFile, CAtomicFile and WriteFileAtomically against real files and checks the bytes, modes
// and errors that result. SetUp gives each test its own directory and TearDown deletes it with its
// contents, so a test can count directory entries to find a leftover temporary file. Put seeds a
// target and Slurp reads it back, while failures are judged by the cause and the report text of
// the CFileException.
class Files : public ::testing::Test {
protected:
    void SetUp() override { m_dir = qvtest::MakeTempDir(); }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Path(const char* name) const { return (m_dir / name).string(); }
    // A file that cannot be opened reads as an empty string, so a lost target shows up as a
    // content mismatch.
    static std::string Slurp(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Put(const std::string& p, const std::string& bytes) {
        // The unnamed stream dies at the end of the statement, which flushes and closes the file
        // before the caller goes on.
        std::ofstream(p, std::ios::binary) << bytes;
    }

    fs::path m_dir;
};

TEST_F(Files, OnlyRegularFilesOpen) {
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    fs::create_directory(Path("dir"));
    int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string sp = Path("sock");
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", sp.c_str());
    // bind() is what creates the socket's directory entry; no listen() is needed for the path to
    // exist.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

    // The FIFO has no writer, so a plain blocking open for reading would hang here instead of
    // failing.
    for (const std::string& p : {Path("fifo"), Path("dir"), sp, std::string("/dev/null")}) {
        CFile f;
        try {
            f.OpenForRead(p);
            ADD_FAILURE() << p << " opened";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, CFileException::notRegularFile) << p;
            EXPECT_NE(e.ReportText(CException::Operation::open).find(p), std::string::npos);
        }
    }
    ::close(sock);

    CFile missing;
    try {
        missing.OpenForRead(Path("missing"));
        FAIL();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    }
}

TEST_F(Files, AtomicSaveReplacesAndKeepsPermissionBits) {
    std::string target = Path("doc.qvn");
    Put(target, "old");
    // 0640 differs from the 0644 that a new file gets under the common umask 022, so a match below
    // points to the old file's bits.
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    WriteFileAtomically(target, "new content");
    EXPECT_EQ(Slurp(target), "new content");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mask drops the file type: 0100640 & 07777 is 0640.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), {}), 1) << "no temporary file left";
}

TEST_F(Files, NewFileGetsModeUnderUmask) {
    // 0666 & ~027 gives the 0640 expected below. The umask belongs to the whole process, so it is
    // put back before the checks.
    mode_t old = ::umask(027);
    WriteFileAtomically(Path("fresh"), "x");
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat(Path("fresh").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(Files, AbandonedOrFailedSaveLeavesOldFile) {
    std::string target = Path("doc.qvn");
    Put(target, "old bytes");
    {
        // The inner scope ends the object's life before the directory is examined.
        CAtomicFile f;
        f.Open(target);
        f.Write("half", 4);
        // destroyed without Commit: the save was abandoned
    }
    EXPECT_EQ(Slurp(target), "old bytes");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), {}), 1);

    // A target that is a directory is refused before anything is written.
    fs::create_directory(Path("adir"));
    CAtomicFile d;
    // Open itself must throw; no Write or Commit follows.
    EXPECT_THROW(d.Open(Path("adir")), CFileException);

    // A directory that does not exist: the failure names the path.
    try {
        WriteFileAtomically(Path("nowhere/doc.qvn"), "x");
        FAIL();
    } catch (const CFileException& e) {
        EXPECT_NE(e.ReportText(CException::Operation::save).find("Failed to save document."),
                  std::string::npos);
        EXPECT_NE(e.ReportText(CException::Operation::save).find("nowhere"), std::string::npos);
    }
}

TEST_F(Files, DiskFullIsReported) {
    // /dev/full refuses every write with ENOSPC.
    // CFile opens only regular files for reading; write through a raw fd.
    struct FullFile : CFile {
        FullFile() {
            // A failed open leaves -1 here, and the IsOpen check then skips the test.
            m_fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
            m_strFileName = "/dev/full";
        }
    } full;
    if (!full.IsOpen())
        GTEST_SKIP() << "no /dev/full";
    try {
        // The error must come out of Write itself, since FAIL follows directly.
        full.Write("x", 1);
        FAIL();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::diskFull);
        EXPECT_EQ(e.ReportText(CException::Operation::save), "Destination disk drive is full.");
    }
}

} // namespace
