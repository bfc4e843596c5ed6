#pragma once
// Runs the built qvn as a separate process, as a user or a script would:
// arguments, standard input, password descriptors and environment in;
// exit code, standard output and standard error out.

#include "tests/support/TempFolder.h"

#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

#ifndef QVN_PATH
#error "QVN_PATH must name the qvn binary under test"
#endif

namespace qvtest {

struct QvnCall {
    QvnCall(std::vector<std::string> a, std::string in = {}, std::map<int, std::string> fds = {},
            std::string runtime = {})
        : args(std::move(a)), input(std::move(in)), descriptors(std::move(fds)),
          runtimeDir(std::move(runtime)) {}
    std::vector<std::string> args;
    std::string input;                      // standard input
    std::map<int, std::string> descriptors; // descriptor -> bytes readable from it
    std::string runtimeDir;                 // XDG_RUNTIME_DIR; empty: the test's private one
    std::string locale = "C.UTF-8";         // LC_ALL
    std::vector<int> closed;                // standard descriptors qvn starts without
    uid_t uid = static_cast<uid_t>(-1);     // runs as this user (group too) unless -1
    bool bKeepRuntime = true;               // false: no XDG_RUNTIME_DIR at all
};

struct QvnResult {
    int exitCode = -1; // 128 + signal when killed
    std::string out;
    std::string err;
};

// Runs qvn in a new session without a controlling terminal, in the given
// locale, with XDG_RUNTIME_DIR pointing at a private folder (so no real
// login agent is ever asked).
QvnResult RunQvn(const QvnCall& call);

// A folder of the test's own under TempRoot(), mode 0700, removed at exit.
std::string PrivateRuntimeDir();

// A qvn running in the background (qvn login): its standard input stays open
// until CloseInput, its standard output can be read line by line.
class QvnBackground {
public:
    explicit QvnBackground(const QvnCall& call);
    ~QvnBackground();
    QvnBackground(const QvnBackground&) = delete;
    QvnBackground& operator=(const QvnBackground&) = delete;

    // One line of standard output without its newline; empty when the
    // process ended first. Waits at most a generous guard time so a broken
    // build fails instead of hanging.
    std::string ReadLine();
    void CloseInput();
    void Signal(int sig);
    pid_t Pid() const { return m_pid; }
    // Waits for the exit and returns the exit code (128 + signal).
    int Wait();

private:
    pid_t m_pid = -1;
    int m_inFd = -1;
    int m_outFd = -1;
    std::string m_buffered;
};

// The environment every qvn under test gets.
std::vector<std::string> QvnEnvironment(const std::string& runtimeDir,
                                        const std::string& locale = "C.UTF-8");

// Argument and environment arrays for execve, built before fork.
struct ExecArrays {
    std::vector<std::string> strings;
    std::vector<char*> argv;
    std::vector<char*> envp;
};
ExecArrays MakeExecArrays(const std::vector<std::string>& args,
                          const std::vector<std::string>& env);

// Names in a folder (without "." and "..").
std::vector<std::string> ListDir(const std::string& dir);

} // namespace qvtest
