/*
 * Runs the other side of the login tests in separate processes and looks at what they expose.
 * CHelperProcess drives the helper over two pipes, one command line out and one answer line back,
 * while StartFakeServer puts a scripted process on a socket for clients to meet. The remaining
 * functions call CHECK on guarded buffers, read a socket raw, search another process's memory, or
 * run code as another user. Children are forked and must be reaped, by the destructor or Wait for
 * the helper and by StopProcess for a fake server.
 */
#include "tests/support/LoginTestSupport.h"

#include "login/CLoginFolder.h"

#include "login_api/Login.h"
#include "tests/support/TempFolder.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <poll.h>
#include <stdexcept>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

CRuntimeDir::CRuntimeDir()
    : m_strPath(qvtest::MakeTempDir()), m_env("XDG_RUNTIME_DIR", m_strPath) {}

CRuntimeDir::~CRuntimeDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_strPath, ec);
}

namespace {

bool DropTo(uid_t uid) {
    // The order matters: setgroups and setgid need the privilege that setuid gives away, so the
    // user id goes last. The same number serves as user and group id.
    return setgroups(0, nullptr) == 0 && setgid(uid) == 0 && setuid(uid) == 0 && geteuid() == uid;
}

} // namespace

CHelperProcess::CHelperProcess(uid_t uid) {
    int in[2], out[2];
    // Close-on-exec keeps the pipe ends out of the started program. The copies dup2 makes on stdin
    // and stdout do not carry the flag, so those two survive the exec.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    m_pid = fork();
    if (m_pid < 0)
        throw std::runtime_error("fork failed");
    if (m_pid == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        // Exit code 126 tells a failed drop from 127, a failed exec; both show in the status from
        // Wait.
        if (uid != static_cast<uid_t>(-1) && !DropTo(uid))
            _exit(126);
        execl(QV_LOGIN_HELPER, QV_LOGIN_HELPER, static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent gives up the child's ends. While it held out[1] itself, ReadLine would never see
    // end of file after the helper ended.
    close(in[0]);
    close(out[1]);
    m_fdIn = in[1];
    m_fdOut = out[0];
}

CHelperProcess::~CHelperProcess() {
    if (m_fdIn >= 0)
        close(m_fdIn);
    if (m_fdOut >= 0)
        close(m_fdOut);
    if (m_pid > 0) {
        // SIGKILL cannot be caught, so the waitpid that follows does not hang on a helper that
        // ignores softer signals.
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

void CHelperProcess::Send(const std::string& line) {
    const std::string text = line + "\n";
    std::size_t done = 0;
    // A pipe may take only part of the text, so the loop goes on from the bytes already written.
    // Any error but an interruption gives up silently, and the caller notices by the missing
    // answer.
    while (done < text.size()) {
        const ssize_t n = write(m_fdIn, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

// Bytes read beyond the first newline wait in m_strPending for the next call: if one read brings
// "a\nb\n", this call returns "a" and the next returns "b" without touching the pipe. An empty
// result can mean an empty line, a timeout or the end of the program.
std::string CHelperProcess::ReadLine(int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        const auto nl = m_strPending.find('\n');
        if (nl != std::string::npos) {
            std::string line = m_strPending.substr(0, nl);
            m_strPending.erase(0, nl + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return {};
        pollfd pfd{m_fdOut, POLLIN, 0};
        // A timeout or an interrupted poll goes back to the top, where the fixed deadline decides;
        // interruptions therefore do not lengthen the wait.
        if (poll(&pfd, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[256];
        const ssize_t n = read(m_fdOut, buffer, sizeof buffer);
        if (n <= 0)
            return {};
        m_strPending.append(buffer, static_cast<std::size_t>(n));
    }
}

std::string CHelperProcess::Command(const std::string& line, int seconds) {
    Send(line);
    return ReadLine(seconds);
}

std::string CHelperProcess::Login(const std::string& user, const std::string& password) {
    // An empty text has no hex digits, so "-" holds its place: user "ab" with no password is sent
    // as "login 6162 -".
    return Command("login " + (user.empty() ? "-" : Hex(user)) + " " +
                   (password.empty() ? "-" : Hex(password)));
}

void CHelperProcess::Kill(int signal) {
    if (m_pid > 0)
        kill(m_pid, signal);
}

int CHelperProcess::Wait() {
    int status = -1;
    // Clearing m_pid after reaping keeps Kill and the destructor from signalling an unrelated
    // process that got the same number. A second call returns -1.
    if (m_pid > 0 && waitpid(m_pid, &status, 0) == m_pid)
        m_pid = -1;
    return status;
}

CheckResult CallCheck() {
    constexpr std::size_t kRoom = 64;
    char user[kRoom];
    char password[kRoom];
    std::memset(user, 0xAA, kRoom);
    std::memset(password, 0xAA, kRoom);
    CHECK(user, password);
    CheckResult result;
    // The fill must be intact from index 21 on, the first byte after the 21 that CHECK may write.
    for (std::size_t i = kLoginBufferSize - 1; i < kRoom; ++i)
        if (static_cast<unsigned char>(user[i]) != 0xAA ||
            static_cast<unsigned char>(password[i]) != 0xAA)
            result.bInBounds = false;
    // The search stops at 21 bytes, so a missing zero gives a length of 21. A text of 20 letters
    // with its zero at index 20 passes; one of 21 letters does not.
    const std::size_t nUser = strnlen(user, kLoginBufferSize - 1);
    const std::size_t nPassword = strnlen(password, kLoginBufferSize - 1);
    // Each text must end with its zero within the 21 bytes.
    if (nUser == kLoginBufferSize - 1 || nPassword == kLoginBufferSize - 1)
        result.bInBounds = false;
    result.user.assign(user, nUser);
    result.password.assign(password, nPassword);
    return result;
}

std::string Hex(const std::string& bytes) {
    std::string hex;
    char digits[3];
    // The unsigned type matters: a negative char would be widened to more than two digits, while
    // byte 0xE9 gives "e9".
    for (unsigned char c : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", c);
        hex += digits;
    }
    return hex;
}

namespace {

[[noreturn]] void ServeFake(int fdListen, FakeMode mode, const std::string& reply) {
    // Descriptors kept here are never closed, so clients of ReplyAndHold see no end of file until
    // the process is killed.
    std::vector<int> held;
    for (;;) {
        if (mode == FakeMode::NeverAccept) {
            pause();
            continue;
        }
        const int fd = accept(fdListen, nullptr, nullptr);
        if (fd < 0)
            continue;
        std::size_t done = 0;
        while (done < reply.size()) {
            // MSG_NOSIGNAL turns a client that hung up early into an error instead of a SIGPIPE
            // that would end the server.
            const ssize_t n = send(fd, reply.data() + done, reply.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        if (mode == FakeMode::ReplyAndHold)
            held.push_back(fd);
        else
            close(fd);
    }
}

} // namespace

// The child reports over a pipe once listen has succeeded, so a returned pid means that clients
// can connect at once. If the child exits sooner, the pipe closes with no byte, and the parent
// reaps it and returns -1.
pid_t StartFakeServer(const std::string& path, FakeMode mode, const std::string& reply, uid_t uid) {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        close(ready[0]);
        if (uid != static_cast<uid_t>(-1) && !DropTo(uid))
            _exit(2);
        sockaddr_un addr{};
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0 || !CLoginFolder::MakeSocketAddress(path, addr) ||
            bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
            listen(fd, 16) != 0)
            _exit(3);
        const char ok = 'r';
        if (write(ready[1], &ok, 1) != 1)
            _exit(4);
        close(ready[1]);
        ServeFake(fd, mode, reply);
    }
    // Without this close the parent would hold a write end itself, and the read below would block
    // forever after a child's early exit.
    close(ready[1]);
    char c = 0;
    ssize_t n;
    do {
        n = read(ready[0], &c, 1);
    } while (n < 0 && errno == EINTR);
    close(ready[0]);
    if (n != 1) {
        waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

void StopProcess(pid_t pid) {
    // A pid of 0 or -1 would make kill address a whole group or every process it may signal, so a
    // failed StartFakeServer can be passed in here.
    if (pid <= 0)
        return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

RawResult RawFetch(const std::string& path) {
    RawResult result;
    sockaddr_un addr{};
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || !CLoginFolder::MakeSocketAddress(path, addr))
        return result;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) {
        result.connected = true;
        for (;;) {
            pollfd pfd{fd, POLLIN, 0};
            // The two seconds apply to each wait, so a peer that keeps sending small pieces can
            // hold the call longer.
            if (poll(&pfd, 1, 2000) != 1)
                break;
            char buffer[256];
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            result.bytes.append(buffer, static_cast<std::size_t>(n));
        }
    }
    close(fd);
    return result;
}

// Each region named in the maps file is read in one piece, so a match is found wherever it lies
// within a region, but not across two. A result of 0 means memory was read and held no match; -1
// means nothing was read.
int CountInProcessMemory(pid_t pid, const std::string& needle) {
    FILE* maps = std::fopen(("/proc/" + std::to_string(pid) + "/maps").c_str(), "r");
    if (!maps)
        return -1;
    const int mem = open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
    if (mem < 0) {
        std::fclose(maps);
        return -1;
    }
    int hits = 0;
    bool readAny = false;
    char line[512];
    std::vector<char> region;
    while (std::fgets(line, sizeof line, maps)) {
        unsigned long start = 0, end = 0;
        char perms[8] = {};
        if (std::sscanf(line, "%lx-%lx %7s", &start, &end, perms) != 3 || perms[0] != 'r')
            continue;
        const unsigned long size = end - start;
        if (size > (256ul << 20))
            continue;
        region.resize(size);
        const ssize_t n = pread(mem, region.data(), size, static_cast<off_t>(start));
        // Some regions are listed as readable yet refuse the read; they are passed over. A short
        // read is searched as far as it goes.
        if (n <= 0)
            continue;
        readAny = true;
        const std::string_view view(region.data(), static_cast<std::size_t>(n));
        for (auto pos = view.find(needle); pos != std::string_view::npos;
             pos = view.find(needle, pos + 1))
            ++hits;
    }
    close(mem);
    std::fclose(maps);
    return readAny ? hits : -1;
}

// The body works on the child's copy of memory, so only its exit code comes back, cut to 8 bits.
// Code 100 is reserved for a failed drop: a body that returns 100 is reported as -1.
int RunAsUser(uid_t uid, const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        if (!DropTo(uid))
            _exit(100);
        _exit(body());
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status) == 100 ? -1 : WEXITSTATUS(status);
}

int RunProgram(const std::vector<std::string>& argv) {
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        std::vector<char*> args;
        // The pointers refer to the strings in argv, which outlive the exec. The list needs at
        // least the program's name.
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    // A program that could not be started gives 127 here, while -1 stands for a failed fork or an
    // end by signal.
    return WEXITSTATUS(status);
}

uid_t FreshUid() {
    // Process 1234 gets 3001234. A forked child would compute another number, so take the value
    // before forking and pass it on.
    return static_cast<uid_t>(3000000 + getpid());
}
