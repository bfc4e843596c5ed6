// qvlogin, run as a program: a copy of it in a scratch folder starts a fake
// editor, a shell script that writes down its arguments and its directory.
// The test process is a child subreaper, so every editor a launcher started
// becomes its child once the launcher has ended: reaping them all tells how
// many editors were started, without waiting on a clock.

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// What a fake editor writes: one line per start,
// "ARGC|ARG1|...|cwd=DIR|self=PATH|leader=yes" (leader: it leads a session of
// its own, so it is tied to no terminal of the launcher's).
const char* const kFakeEditor = R"SH(#!/bin/sh
line="$#"
for a in "$@"; do line="$line|$a"; done
read -r stat < /proc/$$/stat
set -- $stat
if [ "$6" = "$$" ]; then leader=yes; else leader=no; fi
printf '%s|cwd=%s|self=%s|leader=%s\n' "$line" "$(pwd -P)" "$0" "$leader" >> "$QV_RECORD"
)SH";

struct LauncherRun {
    int exitCode = -1;
    std::string out; // stdout and stderr together
    int editorsStarted = 0;
};

class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        m_root = fs::canonical(qvtest::MakeTempDir());
        m_launcherDir = m_root / "launcher";
        m_cwd = m_root / "cwd";
        m_pathDir = m_root / "path";
        for (const auto& d : {m_launcherDir, m_cwd, m_pathDir})
            fs::create_directory(d);
        m_launcher = m_launcherDir / "qvlogin";
        fs::copy_file(QV_QVLOGIN, m_launcher);
        fs::permissions(m_launcher, fs::perms::owner_all);
        m_record = m_root / "record.txt";
    }

    void TearDown() override { fs::remove_all(m_root); }

    void PutEditor(const fs::path& dir, bool executable = true) const {
        const fs::path p = dir / "quorvane";
        std::ofstream(p) << kFakeEditor;
        fs::permissions(p, executable ? fs::perms::owner_all
                                      : fs::perms::owner_read | fs::perms::owner_write);
    }

    // Runs the launcher copy in m_cwd with `args` and PATH set to `path`
    // (unset when nullopt), and reaps it and every editor it started.
    LauncherRun RunLauncher(const std::vector<std::string>& args,
                            const std::optional<std::string>& path) const {
        std::vector<std::string> argStore{m_launcher.string()};
        argStore.insert(argStore.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : argStore)
            argv.push_back(a.data());
        argv.push_back(nullptr);

        std::vector<std::string> envStore{"QV_RECORD=" + m_record.string(),
                                          "HOME=" + m_root.string()};
        if (path)
            envStore.push_back("PATH=" + *path);
        std::vector<char*> envp;
        for (auto& e : envStore)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        const fs::path outFile = m_root / "out.txt";
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addchdir_np(&fa, m_cwd.c_str());
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);

        LauncherRun run;
        pid_t pid = 0;
        const int rc =
            posix_spawn(&pid, m_launcher.c_str(), &fa, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&fa);
        EXPECT_EQ(rc, 0);
        if (rc != 0)
            return run;
        int status = 0;
        EXPECT_EQ(waitpid(pid, &status, 0), pid);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // The launcher has ended: whatever it started is now our child.
        for (;;) {
            const pid_t other = waitpid(-1, &status, 0);
            if (other < 0 && errno == EINTR)
                continue;
            if (other < 0)
                break;
            ++run.editorsStarted;
        }
        std::ifstream in(outFile);
        std::stringstream ss;
        ss << in.rdbuf();
        run.out = ss.str();
        return run;
    }

    std::vector<std::string> Records() const {
        std::vector<std::string> lines;
        std::ifstream in(m_record);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    std::string Expected(const fs::path& editorDir) const {
        return "1|/L|cwd=" + m_cwd.string() + "|self=" + (editorDir / "quorvane").string() +
               "|leader=yes";
    }

    fs::path m_root, m_launcherDir, m_cwd, m_pathDir, m_launcher, m_record;
};

TEST_F(LauncherTest, StartsTheEditorBesideItselfWithOnlySlashLInItsOwnDirectory) {
    PutEditor(m_launcherDir);
    PutEditor(m_pathDir); // beside the launcher wins over PATH
    const LauncherRun run = RunLauncher({"x", "/L", "two words", "-v"}, m_pathDir.string());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.editorsStarted, 1);
    EXPECT_EQ(Records(), std::vector<std::string>{Expected(m_launcherDir)});
}

TEST_F(LauncherTest, FindsTheEditorOnPathWhenNoneIsBesideIt) {
    PutEditor(m_pathDir);
    // A directory named quorvane and a file that may not be run come first on
    // PATH: both are passed over.
    const fs::path dirNamedEditor = m_root / "d";
    fs::create_directories(dirNamedEditor / "quorvane");
    const fs::path notExecutable = m_root / "n";
    fs::create_directory(notExecutable);
    PutEditor(notExecutable, false);
    const std::string path = "/nonexistent:" + dirNamedEditor.string() + ":" +
                             notExecutable.string() + ":" + m_pathDir.string() + "/";
    const LauncherRun run = RunLauncher({}, path);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.editorsStarted, 1);
    EXPECT_EQ(Records(), std::vector<std::string>{Expected(m_pathDir)});
}

TEST_F(LauncherTest, EachStartStartsOneMoreEditor) {
    PutEditor(m_launcherDir);
    EXPECT_EQ(RunLauncher({}, "/nonexistent").editorsStarted, 1);
    EXPECT_EQ(RunLauncher({"again"}, "/nonexistent").editorsStarted, 1);
    const std::vector<std::string> expected(2, Expected(m_launcherDir));
    EXPECT_EQ(Records(), expected);
}

TEST_F(LauncherTest, WithoutAnEditorItEndsSilentlyWithZero) {
    std::vector<std::optional<std::string>> paths = {"/nonexistent", ""};
    // Unset, PATH is the system's default command path: only when no editor
    // is installed there can it show the missing case.
    if (!fs::exists("/bin/quorvane") && !fs::exists("/usr/bin/quorvane"))
        paths.push_back(std::nullopt);
    for (const auto& path : paths) {
        const LauncherRun run = RunLauncher({"/L"}, path);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.editorsStarted, 0);
    }
}

// An editor lying in the current directory runs only when PATH names that
// directory; an empty PATH element does not count as naming it.
TEST_F(LauncherTest, TheCurrentDirectoryIsSearchedOnlyWhenPathNamesIt) {
    PutEditor(m_cwd);
    const std::map<std::string, bool> cases = {
        {"/nonexistent", false},
        {"/nonexistent:", false},
        {":/nonexistent", false},
        {"/nonexistent::/nonexistent2", false},
        {"", false},
        {":", false},
        {".", true},
        {"/nonexistent:.", true},
        {m_cwd.string(), true},
        {"../cwd", true},
    };
    for (const auto& [path, runs] : cases) {
        fs::remove(m_record);
        const LauncherRun run = RunLauncher({}, path);
        EXPECT_EQ(run.exitCode, 0) << "PATH=" << path;
        EXPECT_EQ(run.editorsStarted, runs ? 1 : 0) << "PATH=" << path;
        EXPECT_EQ(Records().size(), runs ? 1u : 0u) << "PATH=" << path;
        if (runs && Records().size() == 1u) {
            EXPECT_EQ(Records()[0].rfind("1|/L|cwd=" + m_cwd.string() + "|", 0), 0u)
                << Records()[0];
        }
    }
}

} // namespace
