/*
 * Starts qvn by fork and execve with pipes as its standard descriptors, and collects what it
 * writes and how it ends. Both ways of running it build the argument and environment arrays and
 * fill the password pipes before the fork, then share one spawn function. The one-shot run feeds
 * the input and drains both outputs in a poll loop before it reaps the child; the background
 * object keeps the pipe ends and the pid, and its caller decides when to read, close the input,
 * signal or wait. Waits for output or exit are bounded by a guard time.
 */
#include "tests/support/QvnProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qvtest {
namespace {

// A guard against a hang, not a measure of speed.
constexpr int kGuardMillis = 60000;

// An exit with 3 gives 3, a death by SIGKILL (9) gives 137, and a status that is neither gives -1.
int ExitCodeOf(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

// Close-on-exec matters: a child that kept the writing end of its own input pipe would never see
// that input end. The copies dup2 makes in the child lack the flag and so survive execve.
void MakePipe(int fds[2]) {
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2 failed");
}

} // namespace

// The folder is made on the first call and shared by later ones in this process.
std::string PrivateRuntimeDir() {
    static std::string dir = [] {
        std::string d = TempRoot() + "/runtime";
        ::mkdir(d.c_str(), 0700);
        return d;
    }();
    return dir;
}

std::vector<std::string> QvnEnvironment(const std::string& runtimeDir, const std::string& locale) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string_view v(*e);
        // Inherited values are dropped, not just followed by new ones, so no name appears twice
        // and the locale of the machine running the tests has no say.
        if (v.rfind("XDG_RUNTIME_DIR=", 0) == 0 || v.rfind("LANG=", 0) == 0 ||
            v.rfind("LC_", 0) == 0 || v.rfind("LANGUAGE=", 0) == 0)
            continue;
        env.emplace_back(v);
    }
    env.push_back("XDG_RUNTIME_DIR=" + (runtimeDir.empty() ? PrivateRuntimeDir() : runtimeDir));
    env.push_back("LC_ALL=" + locale);
    return env;
}

ExecArrays MakeExecArrays(const std::vector<std::string>& args,
                          const std::vector<std::string>& env) {
    ExecArrays a;
    a.strings.reserve(args.size() + env.size() + 1);
    a.strings.push_back(QVN_PATH);
    for (const auto& s : args)
        a.strings.push_back(s);
    std::size_t nArgs = a.strings.size();
    for (const auto& s : env)
        a.strings.push_back(s);
    // Pointers are taken only when all strings are in place, because a growing vector moves its
    // strings, and short ones hold their bytes inside. With two arguments nArgs is 3, the program
    // path included. Moving the struct keeps the pointers good, but those in a copy would still
    // point into the original.
    for (std::size_t i = 0; i < nArgs; ++i)
        a.argv.push_back(a.strings[i].data());
    a.argv.push_back(nullptr);
    for (std::size_t i = nArgs; i < a.strings.size(); ++i)
        a.envp.push_back(a.strings[i].data());
    a.envp.push_back(nullptr);
    return a;
}

namespace {

// Each password descriptor is a pipe already holding its bytes (they are
// small enough for the pipe's buffer) and closed at the writing end.
// Returns (source, target) pairs.
std::vector<std::pair<int, int>> PasswordPipes(const std::map<int, std::string>& descriptors) {
    std::vector<std::pair<int, int>> extra;
    for (const auto& [target, bytes] : descriptors) {
        int p[2];
        MakePipe(p);
        if (::write(p[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            throw std::runtime_error("password pipe too small");
        ::close(p[1]);
        extra.emplace_back(p[0], target);
    }
    return extra;
}

std::vector<std::string> EnvironmentOf(const QvnCall& call) {
    std::vector<std::string> env = QvnEnvironment(call.runtimeDir, call.locale);
    if (!call.bKeepRuntime)
        std::erase_if(env,
                      [](const std::string& v) { return v.rfind("XDG_RUNTIME_DIR=", 0) == 0; });
    return env;
}

// Starts qvn in a session of its own (no controlling terminal: qvn must not
// find one) with `inFd` and `outFd` (and `errFd` unless -1) as its standard
// descriptors and each extra source at its target, then closes the
// descriptors `closed`. Closes, in this process, inFd, outFd and the extra
// sources.
pid_t Spawn(const ExecArrays& exec, int inFd, int outFd, int errFd,
            const std::vector<std::pair<int, int>>& extra, const QvnCall& call) {
    pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::setsid();
        // Move every source out of the way of every target first.
        std::vector<int> moved;
        // Without this, pairs such as 7 to 8 and 8 to 9 would go wrong: filling target 8 would
        // overwrite the second source. The copies get numbers from 200 up, so targets have to stay
        // below that, and they close themselves at execve.
        for (auto [src, target] : extra)
            moved.push_back(::fcntl(src, F_DUPFD_CLOEXEC, 200));
        ::dup2(inFd, 0);
        ::dup2(outFd, 1);
        // With -1 the child keeps the standard error of the test program.
        if (errFd >= 0)
            ::dup2(errFd, 2);
        for (std::size_t i = 0; i < extra.size(); ++i)
            ::dup2(moved[i], extra[i].second);
        // Comes after the dup2 calls, so a standard descriptor listed here really is missing when
        // qvn starts.
        for (int fd : call.closed)
            ::close(fd);
        // Groups, then gid, then uid, as only root may change the first two. Exit code 126 means
        // this switch failed, 127 that execve did.
        if (call.uid != static_cast<uid_t>(-1) &&
            (::setgroups(0, nullptr) != 0 || ::setgid(call.uid) != 0 || ::setuid(call.uid) != 0))
            ::_exit(126);
        ::execve(exec.argv[0], exec.argv.data(), exec.envp.data());
        ::_exit(127);
    }
    ::close(inFd);
    ::close(outFd);
    // The child has its own copies. While this process held one of a pipe's reading ends, a writer
    // would never learn that its reader is gone.
    for (auto [src, target] : extra)
        ::close(src);
    return pid;
}

} // namespace

// The loop ends when both outputs reach their end, which is when no process holds their writing
// ends any more; only then is the child reaped for its exit code.
QvnResult RunQvn(const QvnCall& call) {
    ExecArrays exec = MakeExecArrays(call.args, EnvironmentOf(call));
    int in[2], out[2], err[2];
    MakePipe(in);
    MakePipe(out);
    MakePipe(err);
    std::vector<std::pair<int, int>> extra = PasswordPipes(call.descriptors);

    pid_t pid = Spawn(exec, in[0], out[1], err[1], extra, call);
    ::close(err[1]);

    QvnResult result;
    std::size_t written = 0;
    int inFd = in[1];
    // Closed at once, so that qvn reads an end of input instead of waiting.
    if (call.input.empty()) {
        ::close(inFd);
        inFd = -1;
    }
    int outFd = out[0], errFd = err[0];
    ::signal(SIGPIPE, SIG_IGN); // qvn may refuse input before reading it all
    while (outFd >= 0 || errFd >= 0) {
        // A finished descriptor is -1, which poll() skips with revents 0, so the three slots keep
        // their places.
        pollfd fds[3] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}, {inFd, POLLOUT, 0}};
        int n = ::poll(fds, 3, kGuardMillis);
        // The guard covers one wait without any event, not the whole run. The killed child is
        // still reaped below and reports 137.
        if (n == 0) {
            ::kill(pid, SIGKILL);
            result.err += "[test guard: qvn did not finish]";
            break;
        }
        if (n < 0 && errno == EINTR)
            continue;
        char buf[65536];
        for (int k = 0; k < 2; ++k) {
            int& fd = k == 0 ? outFd : errFd;
            // A hang-up is read as well, since the pipe may still hold bytes; the descriptor is
            // given up only when read() returns 0 or fails.
            if (fd >= 0 && (fds[k].revents & (POLLIN | POLLHUP | POLLERR))) {
                ssize_t r = ::read(fd, buf, sizeof buf);
                if (r > 0) {
                    (k == 0 ? result.out : result.err).append(buf, static_cast<std::size_t>(r));
                } else {
                    ::close(fd);
                    fd = -1;
                }
            }
        }
        if (inFd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t w = ::write(inFd, call.input.data() + written, call.input.size() - written);
            if (w > 0)
                written += static_cast<std::size_t>(w);
            // An error, such as EPIPE after qvn closed its input, ends the sending just as the
            // last byte does.
            if (w < 0 || written == call.input.size()) {
                ::close(inFd);
                inFd = -1;
            }
        }
    }
    if (inFd >= 0)
        ::close(inFd);
    if (outFd >= 0)
        ::close(outFd);
    if (errFd >= 0)
        ::close(errFd);
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.exitCode = ExitCodeOf(status);
    return result;
}

// Standard error gets no pipe, since nobody would drain it while qvn runs on.
QvnBackground::QvnBackground(const QvnCall& call) {
    ExecArrays exec = MakeExecArrays(call.args, EnvironmentOf(call));
    int in[2], out[2];
    MakePipe(in);
    MakePipe(out);
    std::vector<std::pair<int, int>> extra = PasswordPipes(call.descriptors);
    m_pid = Spawn(exec, in[0], out[1], -1, extra, call);
    m_inFd = in[1];
    m_outFd = out[0];
}

// Kills and reaps a qvn that was not waited for, so that no process or zombie outlives the object.
QvnBackground::~QvnBackground() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    if (m_inFd >= 0)
        ::close(m_inFd);
    if (m_outFd >= 0)
        ::close(m_outFd);
}

// Bytes beyond the newline stay buffered for the next call: after reading "a\nb\nc" the calls give
// "a" and "b", and "c" waits for its newline. If the output ends or the guard time passes first,
// the result is empty.
std::string QvnBackground::ReadLine() {
    for (;;) {
        auto nl = m_buffered.find('\n');
        if (nl != std::string::npos) {
            std::string line = m_buffered.substr(0, nl);
            m_buffered.erase(0, nl + 1);
            return line;
        }
        pollfd p{m_outFd, POLLIN, 0};
        if (::poll(&p, 1, kGuardMillis) <= 0)
            return {};
        char buf[4096];
        ssize_t r = ::read(m_outFd, buf, sizeof buf);
        if (r <= 0)
            return {};
        m_buffered.append(buf, static_cast<std::size_t>(r));
    }
}

void QvnBackground::CloseInput() {
    if (m_inFd >= 0) {
        ::close(m_inFd);
        // Makes a second call, and the destructor, leave the number alone, which may by then
        // belong to another descriptor.
        m_inFd = -1;
    }
}

void QvnBackground::Signal(int sig) {
    // After Wait() the pid is -1, and kill() with -1 would signal every process it may reach.
    if (m_pid > 0)
        ::kill(m_pid, sig);
}

int QvnBackground::Wait() {
    int status = 0;
    // Guard: a qvn that does not end by itself is killed, and the test fails
    // on the exit code.
    for (int waited = 0; waited < kGuardMillis; waited += 10) {
        // Asked without blocking every 10 ms, 6000 times at most, so the guard time can run out.
        pid_t r = ::waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid) {
            // Once reaped the pid may be given to another process, so Signal() and the destructor
            // must not use it.
            m_pid = -1;
            return ExitCodeOf(status);
        }
        ::usleep(10000);
    }
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
    return -1;
}

// Names come in the order readdir gives, unsorted; a folder that cannot be opened gives an empty
// list.
std::vector<std::string> ListDir(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..")
                names.push_back(n);
        }
        ::closedir(d);
    }
    return names;
}

} // namespace qvtest
