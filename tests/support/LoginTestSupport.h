#pragma once
// Separate processes for the agent's tests: a private runtime folder, a
// program in login mode driven over pipes, fake servers, and calls made as
// another user.

#include "tests/support/EnvGuard.h"

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// A fresh folder used as XDG_RUNTIME_DIR while the object lives, so each
// test has its own login.sock. Removed with all it holds at the end.
class CRuntimeDir {
public:
    CRuntimeDir();
    ~CRuntimeDir();
    CRuntimeDir(const CRuntimeDir&) = delete;
    CRuntimeDir& operator=(const CRuntimeDir&) = delete;

    const std::string& Path() const { return m_strPath; }
    std::string Folder() const { return m_strPath + "/quorvane"; }
    std::string Socket() const { return Folder() + "/login.sock"; }

private:
    std::string m_strPath;
    qvtest::EnvGuard m_env;
};

// The login-mode helper program, started with pipes on stdin and stdout,
// as `uid` (group too, no supplementary groups) when it is not -1.
class CHelperProcess {
public:
    explicit CHelperProcess(uid_t uid = static_cast<uid_t>(-1));
    ~CHelperProcess(); // kills the program if it still runs
    CHelperProcess(const CHelperProcess&) = delete;
    CHelperProcess& operator=(const CHelperProcess&) = delete;

    // Sends one command line and returns the answer line ("" when the
    // program ended or did not answer within `seconds`).
    std::string Command(const std::string& line, int seconds = 30);
    std::string Login(const std::string& user, const std::string& password);
    std::string Logout() { return Command("logout"); }
    // Sends `line` without waiting for the answer.
    void Send(const std::string& line);
    std::string ReadLine(int seconds);

    void Kill(int signal);
    // Waits for the end and returns the wait status.
    int Wait();
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    int m_fdIn = -1;
    int m_fdOut = -1;
    std::string m_strPending;
};

// What CHECK wrote, read from buffers filled beforehand with 0xAA and with
// room far beyond 22 bytes, so a write past the 21st byte shows.
struct CheckResult {
    std::string user;
    std::string password;
    bool bInBounds = true; // nothing written past byte 21 of either buffer
};
CheckResult CallCheck();

// Hex text of the bytes, for the helper's command line.
std::string Hex(const std::string& bytes);

// How a fake server on login.sock behaves.
enum class FakeMode {
    Reply,        // sends the given bytes, then closes
    ReplyAndHold, // sends the given bytes and keeps the connection open
    NeverAccept,  // listens but never accepts
};

// Forks a process that serves `path` in `mode` until killed; as `uid` when
// it is not -1 (the test must run as root). Returns its pid once it listens,
// or -1.
pid_t StartFakeServer(const std::string& path, FakeMode mode, const std::string& reply,
                      uid_t uid = static_cast<uid_t>(-1));
void StopProcess(pid_t pid);

// Connects to `path` without any check and reads until the other end closes
// or two seconds pass. `connected` says whether the connection was made.
struct RawResult {
    bool connected = false;
    std::string bytes;
};
RawResult RawFetch(const std::string& path);

// Runs `body` in a forked child that has dropped to `uid` (group too, no
// supplementary groups) and returns its exit code, or -1 if the drop or the
// child failed.
int RunAsUser(uid_t uid, const std::function<int()>& body);

// How many times `needle` occurs in the readable memory of process `pid`
// (regions up to 256 MiB; a sanitizer's huge shadow maps are skipped), or -1
// when nothing could be read. Needs root for a program that forbids tracing.
int CountInProcessMemory(pid_t pid, const std::string& needle);

// Runs `argv` (a program on PATH) and returns its exit code, or -1.
int RunProgram(const std::vector<std::string>& argv);

// The uid the tests use as another user.
inline constexpr uid_t kOtherUid = 65534;

// A uid that no account and no other test run on the machine uses at the
// same time (it follows from this process's id), for tests whose folders
// are named after the user: /tmp/quorvane-UID, /run/user/UID.
uid_t FreshUid();
