// What qvn's own code leaves in memory once it has opened a .qvn file and a
// sealed file: the commands run inside this process (as qvn runs them, with
// the password on --password-fd) and then the whole of its memory is read.
// The password stands in locked pages alone; the text, held in ordinary
// memory while it is written out, is wiped once it has been.
// The password and the text are drawn at random into locked memory, and
// the files are written by a child, so the only copies this process can
// hold are the ones qvn's code made.

#include "cipher/TextBuffer.h"
#include "cli/CCommandLine.h"
#include "cli/CQvnTool.h"
#include "cli/LocaleText.h"
#include "format/qvn/DocumentFile.h"
#include "format/sealed/SealedFile.h"
#include "platform/file/CArchive.h"
#include "platform/file/CAtomicFile.h"
#include "secret/CSecret.h"
#include "tests/support/MemoryScan.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// `size` random letters in locked memory: a password as it is typed, a text.
CSecret RandomLetters(std::size_t size) {
    CSecret secret = CSecret::Zeroed(size);
    randombytes_buf(secret.Data(), size);
    for (std::size_t i = 0; i < size; ++i)
        secret.Data()[i] = static_cast<unsigned char>('a' + secret.Data()[i] % 26);
    return secret;
}

// Writes both files in a child, so that the writer's copies are not ours.
void WriteFilesInAChild(const std::string& qvn, const std::string& sealed, const CSecret& password,
                        const CSecret& text) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int code = 0;
        try {
            const CString user("memory");
            const CString strPassword(password.View());
            for (const std::string* path : {&qvn, &sealed}) {
                CAtomicFile file;
                file.Open(*path);
                CArchive ar(&file, CArchive::store);
                CTextBuffer view{std::string(text.View())};
                if (path == &sealed)
                    WriteSealedFile(ar, user, strPassword.View(), view);
                else
                    WriteDocumentFile(ar, user, strPassword, view);
                ar.Close();
                file.Commit();
            }
        } catch (...) {
            code = 1;
        }
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Runs `qvn cat FILE --password-fd N` in this process, the password written
// into the pipe straight from locked memory, standard output to nowhere.
int RunCat(const std::string& path, const CSecret& password) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    const CSecret line = [&] {
        CSecret l = password.Clone();
        l.Append('\n');
        return l;
    }();
    if (write(pipeFds[1], line.Data(), line.Size()) != static_cast<ssize_t>(line.Size()))
        return -1;
    close(pipeFds[1]);
    const std::string fd = std::to_string(pipeFds[0]);
    const char* argv[] = {"qvn", "cat", path.c_str(), "--password-fd", fd.c_str()};
    auto commandLine = CCommandLine::Parse(5, argv);
    if (!commandLine.Ok())
        return -1;
    fflush(stdout);
    const int savedOut = dup(STDOUT_FILENO);
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    dup2(nowhere, STDOUT_FILENO);
    close(nowhere);
    int code = -1;
    {
        CQvnTool tool(std::move(commandLine.Value()));
        code = tool.Run();
    }
    dup2(savedOut, STDOUT_FILENO);
    close(savedOut);
    close(pipeFds[0]);
    return code;
}

std::string FirstOf(const qvtest::MemoryHits& hits) {
    return hits.unlocked.empty() ? std::string() : hits.unlocked.front();
}

} // namespace

TEST(QvnMemory, BothFormatsOpenedLeaveThePasswordLockedAndNoText) {
    if (const char* why = qvtest::MemoryScanUnavailable())
        GTEST_SKIP() << why;
    ASSERT_GE(sodium_init(), 0);
    localetext::Init();
    const std::string dir = qvtest::MakeTempDir();
    const std::string qvn = dir + "/plain.qvn";
    const std::string sealed = dir + "/sealed.qvn";

    // A run of each first, so the calls are bound and the caches filled
    // before the password in question exists (see tests/secret).
    {
        const CSecret warm = RandomLetters(20);
        const CSecret warmText = RandomLetters(64);
        WriteFilesInAChild(qvn, sealed, warm, warmText);
        ASSERT_EQ(RunCat(qvn, warm), 0);
        ASSERT_EQ(RunCat(sealed, warm), 0);
        qvtest::FindInMemory("bind the scan's calls");
    }

    const CSecret password = RandomLetters(20);
    const CSecret text = RandomLetters(200);
    WriteFilesInAChild(qvn, sealed, password, text);
    ASSERT_EQ(RunCat(qvn, password), 0);
    ASSERT_EQ(RunCat(sealed, password), 0);

    const qvtest::MemoryHits hits = qvtest::FindInMemory(password.View());
    EXPECT_EQ(hits.nUnlocked, 0u) << FirstOf(hits);
    EXPECT_GE(hits.nLocked, 1u) << "the scan sees the test's own locked copy";
    const qvtest::MemoryHits textHits = qvtest::FindInMemory(text.View());
    EXPECT_EQ(textHits.nUnlocked, 0u) << FirstOf(textHits);
}
