// What qvn's own code leaves in memory once it has opened a .qvn file and a
// sealed file: the commands run inside this process (as qvn runs them, with
// the password on --password-fd) and then the whole of its memory is read.
// The password stands in locked pages alone; the text, held in ordinary
// memory while it is written out, is wiped once it has been.
// The password and the text are drawn at random into locked memory, and
// the files are written by a child, so the only copies this process can
// hold are the ones qvn's code made.

#include "cli/CCommandLine.h"
#include "cli/CQvnTool.h"
#include "cli/LocaleText.h"
#include "secret/CSecret.h"
#include "tests/support/DocumentBytes.h"
#include "tests/support/MemoryScan.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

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

// Both files, written by a child, so that the writer's copies are not ours.
void WriteFiles(const std::string& qvn, const std::string& sealed, const CSecret& password,
                const CSecret& text) {
    ASSERT_TRUE(qvtest::WriteDocumentInAChild(qvn, false, password, text));
    ASSERT_TRUE(qvtest::WriteDocumentInAChild(sealed, true, password, text));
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
        const CSecret warm = qvtest::RandomLetters(20);
        const CSecret warmText = qvtest::RandomLetters(64);
        WriteFiles(qvn, sealed, warm, warmText);
        ASSERT_EQ(RunCat(qvn, warm), 0);
        ASSERT_EQ(RunCat(sealed, warm), 0);
        qvtest::FindInMemory("bind the scan's calls");
    }

    const CSecret password = qvtest::RandomLetters(20);
    const CSecret text = qvtest::RandomLetters(200);
    WriteFiles(qvn, sealed, password, text);
    ASSERT_EQ(RunCat(qvn, password), 0);
    ASSERT_EQ(RunCat(sealed, password), 0);

    const qvtest::MemoryHits hits = qvtest::FindInMemory(password.View());
    EXPECT_EQ(hits.nUnlocked, 0u) << FirstOf(hits);
    EXPECT_GE(hits.nLocked, 1u) << "the scan sees the test's own locked copy";
    const qvtest::MemoryHits textHits = qvtest::FindInMemory(text.View());
    EXPECT_EQ(textHits.nUnlocked, 0u) << FirstOf(textHits);
}
