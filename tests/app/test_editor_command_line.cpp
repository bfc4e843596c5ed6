// The editor as a shell starts it: --help and --version answer on standard
// output unless a file of that name exists, and without a display the
// editor says so in one line instead of aborting inside Qt.

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#ifndef QUORVANE_PATH
#error "QUORVANE_PATH must name the editor under test"
#endif

namespace {

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string ReadAll(int fd) {
    std::string s;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
        s.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return s;
}

// Runs the editor in `dir` with `arg` and an environment of `env` alone
// (HOME and XDG folders in `dir`). Every case here ends without a window,
// so the run ends by itself.
Outcome RunEditor(const std::string& dir, const std::string& arg, std::vector<std::string> env) {
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        return {};
    for (const char* name : {"HOME=", "XDG_CONFIG_HOME=", "XDG_STATE_HOME=", "XDG_RUNTIME_DIR="})
        env.push_back(name + dir);
    env.push_back("PATH=/usr/bin:/bin");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        if (::chdir(dir.c_str()) != 0)
            ::_exit(126);
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>(QUORVANE_PATH), const_cast<char*>(arg.c_str()), nullptr};
        ::execve(argv[0], argv, envp.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    Outcome o;
    o.out = ReadAll(out[0]);
    o.err = ReadAll(err[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return o;
}

const std::string kNoDisplay =
    "quorvane: no display to show the editor on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n";

TEST(EditorCommandLine, HelpAndVersionWithoutAWindow) {
    const std::string dir = qvtest::MakeTempDir();
    // Without a display at all: the answers need none.
    const Outcome help = RunEditor(dir, "--help", {});
    EXPECT_EQ(help.exitCode, 0) << help.err;
    EXPECT_EQ(help.out.rfind("Usage: quorvane [FILE]\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos);
    EXPECT_EQ(help.err, "");

    const Outcome version = RunEditor(dir, "--version", {});
    EXPECT_EQ(version.exitCode, 0) << version.err;
    EXPECT_EQ(version.out.rfind("quorvane ", 0), 0u) << version.out;
    EXPECT_EQ(version.out.back(), '\n');
    EXPECT_EQ(version.out.find('\n'), version.out.size() - 1) << "one line";
    EXPECT_EQ(version.err, "");
}

TEST(EditorCommandLine, AFileNamedLikeAnOptionIsADocument) {
    const std::string dir = qvtest::MakeTempDir();
    for (const char* name : {"--help", "--version"}) {
        SCOPED_TRACE(name);
        std::FILE* f = std::fopen((dir + "/" + name).c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
        // Not answered: the editor means to open it, and needs a display.
        const Outcome o = RunEditor(dir, name, {});
        EXPECT_EQ(o.exitCode, 1);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, kNoDisplay);
    }
}

TEST(EditorCommandLine, WithoutADisplayOneLineAndExit1) {
    const std::string dir = qvtest::MakeTempDir();
    const struct {
        const char* why;
        std::vector<std::string> env;
    } cases[] = {
        {"nothing set", {}},
        {"empty variables", {"DISPLAY=", "WAYLAND_DISPLAY="}},
        {"X11 asked for by name", {"QT_QPA_PLATFORM=xcb"}},
        {"Wayland asked for by name", {"QT_QPA_PLATFORM=wayland"}},
    };
    for (const auto& c : cases) {
        for (const char* arg : {"", "/L", "letter.qvn"}) {
            SCOPED_TRACE(std::string(c.why) + ", argument '" + arg + "'");
            const Outcome o = RunEditor(dir, arg, c.env);
            EXPECT_EQ(o.exitCode, 1);
            EXPECT_EQ(o.out, "");
            EXPECT_EQ(o.err, kNoDisplay);
        }
    }
}

} // namespace
