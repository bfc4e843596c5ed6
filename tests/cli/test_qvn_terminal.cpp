// Passwords typed on a terminal: qvn runs on a pseudo-terminal, prompts on
// it with echo off, gives the terminal back as it found it, asks twice for a
// new password, and once for a file's.
#include "tests/support/DocumentBytes.h"
#include "tests/support/FileBytes.h"
#include "tests/support/QvnProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using namespace qvtest;

namespace {

constexpr int kGuardMillis = 60000; // against a hang, not a measure of speed

// qvn with the pseudo-terminal as its controlling terminal; standard output
// and standard error go to pipes, standard input is the terminal unless
// text is given for it. As a job (`bJob`), qvn runs as a shell runs a
// command: in a process group of its own in the foreground, below a
// process that stands for the shell. Only then can it be stopped from the
// terminal (the kernel does not stop a group without such a parent).
class QvnOnTerminal {
public:
    QvnOnTerminal(const std::vector<std::string>& args, const std::string& runtimeDir,
                  const std::string* input = nullptr, bool bJob = false) {
        ExecArrays exec = MakeExecArrays(args, QvnEnvironment(runtimeDir));
        int out[2], err[2], in[2] = {-1, -1};
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0 ||
            (input && ::pipe2(in, O_CLOEXEC) != 0))
            throw std::runtime_error("pipe2 failed");
        m_pid = ::forkpty(&m_master, nullptr, nullptr, nullptr);
        if (m_pid < 0)
            throw std::runtime_error("forkpty failed");
        if (m_pid == 0) {
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            if (input)
                ::dup2(in[0], 0);
            if (bJob) {
                const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
                const pid_t job = ::fork();
                if (job == 0) {
                    ::setpgid(0, 0);
                    ::signal(SIGTTOU, SIG_IGN);
                    ::tcsetpgrp(tty, ::getpid());
                    ::signal(SIGTTOU, SIG_DFL);
                    ::execve(exec.argv[0], exec.argv.data(), exec.envp.data());
                    ::_exit(127);
                }
                // The shell: waits for the job's end, not for its stops.
                int status = 0;
                while (job > 0 && ::waitpid(job, &status, 0) < 0 && errno == EINTR) {
                }
                ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
            }
            ::execve(exec.argv[0], exec.argv.data(), exec.envp.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
        m_out = out[0];
        m_err = err[0];
        if (input) {
            ::close(in[0]);
            ::signal(SIGPIPE, SIG_IGN);
            [[maybe_unused]] ssize_t w = ::write(in[1], input->data(), input->size());
            ::close(in[1]);
        }
    }
    ~QvnOnTerminal() {
        if (m_job > 0)
            ::kill(-m_job, SIGKILL);
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        ::close(m_master);
        ::close(m_out);
        ::close(m_err);
    }

    // Reads the terminal until `text` has appeared after what earlier calls
    // consumed.
    bool WaitFor(const std::string& text) {
        for (int waited = 0;;) {
            auto at = m_screen.find(text, m_seen);
            if (at != std::string::npos) {
                m_seen = at + text.size();
                return true;
            }
            if (waited >= kGuardMillis)
                return false;
            pollfd p{m_master, POLLIN, 0};
            if (::poll(&p, 1, 100) == 0) {
                waited += 100;
                continue;
            }
            char buf[4096];
            ssize_t r = ::read(m_master, buf, sizeof buf);
            if (r > 0) {
                m_screen.append(buf, static_cast<std::size_t>(r));
                continue;
            }
            // EIO while no descriptor of the terminal is open: qvn has given
            // its standard descriptors to pipes and not yet opened /dev/tty.
            if (r < 0 && errno != EIO && errno != EINTR && errno != EAGAIN)
                return false;
            ::usleep(10000);
            waited += 10;
        }
    }

    void Type(const std::string& keys) {
        [[maybe_unused]] ssize_t w = ::write(m_master, keys.data(), keys.size());
    }

    // The job's process group (qvn's pid) once it is in the foreground.
    pid_t Job() {
        PollUntil([&] {
            if (m_job > 0)
                return true;
            const pid_t group = ::tcgetpgrp(m_master);
            if (group > 0 && group != m_pid)
                m_job = group;
            return m_job > 0;
        });
        return m_job;
    }

    // Waits until qvn is stopped (state T in /proc).
    bool WaitUntilStopped() {
        const std::string stat = "/proc/" + std::to_string(Job()) + "/stat";
        return PollUntil([&] {
            Drain();
            char buf[512] = {};
            const int fd = ::open(stat.c_str(), O_RDONLY | O_CLOEXEC);
            const ssize_t r = fd >= 0 ? ::read(fd, buf, sizeof buf - 1) : -1;
            if (fd >= 0)
                ::close(fd);
            const char* end = r > 0 ? std::strrchr(buf, ')') : nullptr;
            return end && end[1] == ' ' && end[2] == 'T';
        });
    }

    // What a shell does on `fg`: its own terminal settings, with echo
    // (a shell keeps echo on for its prompt), then SIGCONT to the job.
    void ContinueAsAShellDoes() {
        struct termios t {};
        ::tcgetattr(m_master, &t);
        t.c_lflag |= ECHO | ECHOE | ECHOK;
        ::tcsetattr(m_master, TCSANOW, &t);
        ::kill(-Job(), SIGCONT);
    }

    void SignalJob(int sig) { ::kill(-Job(), sig); }

    bool EchoIsOn() const {
        struct termios t {};
        ::tcgetattr(m_master, &t); // on a pty master this reads the terminal's settings
        return (t.c_lflag & ECHO) != 0;
    }

    // Waits for the exit; collects standard output and error and the rest of
    // the screen.
    int Wait() {
        int status = 0;
        PollUntil([&] {
            Drain();
            if (::waitpid(m_pid, &status, WNOHANG) != m_pid)
                return false;
            m_pid = -1;
            return true;
        });
        if (m_pid > 0)
            return -1;
        Drain();
        m_strOut = ReadAll(m_out);
        m_strErr = ReadAll(m_err);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    const std::string& Screen() const { return m_screen; }
    const std::string& Out() const { return m_strOut; }
    const std::string& Err() const { return m_strErr; }

private:
    // Asks `done` every 10 ms until it says yes; false when the guard time
    // passed first.
    template <class Done> static bool PollUntil(Done done) {
        for (int waited = 0; waited < kGuardMillis; waited += 10) {
            if (done())
                return true;
            ::usleep(10000);
        }
        return false;
    }
    void Drain() {
        for (;;) {
            pollfd p{m_master, POLLIN, 0};
            if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN))
                return;
            char buf[4096];
            ssize_t r = ::read(m_master, buf, sizeof buf);
            if (r <= 0)
                return;
            m_screen.append(buf, static_cast<std::size_t>(r));
        }
    }
    static std::string ReadAll(int fd) {
        std::string s;
        char buf[4096];
        ssize_t r;
        while ((r = ::read(fd, buf, sizeof buf)) > 0)
            s.append(buf, static_cast<std::size_t>(r));
        return s;
    }

    pid_t m_pid = -1;
    pid_t m_job = -1;
    int m_master = -1;
    int m_out = -1;
    int m_err = -1;
    std::string m_screen;
    std::size_t m_seen = 0;
    std::string m_strOut;
    std::string m_strErr;
};

std::size_t Count(const std::string& hay, const std::string& needle) {
    std::size_t n = 0;
    for (auto at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1))
        ++n;
    return n;
}

// At a password prompt of qvn cat: echo is off; typing `keys` opens the file,
// qvn ends with 0 and gives its text, and `hidden` shows nowhere on the
// terminal from `from` (a position on the screen) on.
void TypePasswordAndGetTheText(QvnOnTerminal& qvn, const std::string& keys,
                               const std::string& hidden, std::size_t from = 0) {
    EXPECT_FALSE(qvn.EchoIsOn());
    qvn.Type(keys);
    EXPECT_EQ(qvn.Wait(), 0) << qvn.Err();
    EXPECT_EQ(qvn.Out(), "the text");
    EXPECT_EQ(qvn.Screen().find(hidden, from), std::string::npos) << qvn.Screen();
}

class QvnTerminalTest : public ::testing::Test {
protected:
    void SetUp() override { m_dir = MakeTempDir(); }
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }
    std::string m_dir;
};

TEST_F(QvnTerminalTest, CatAsksOnceWithEchoOffAndRestoresTheTerminal) {
    const std::string file = Path("doc.qvn");
    WriteFileBytes(file, MakeDocument(Cp1252("b\u00F6b"), Cp1252("s3cr\u00E9t"), "the text"));
    QvnOnTerminal qvn({"cat", file}, PrivateRuntimeDir());
    ASSERT_TRUE(qvn.WaitFor("Username: b\u00F6b\r\n"));
    ASSERT_TRUE(qvn.WaitFor("Password: "));
    TypePasswordAndGetTheText(qvn, "s3cr\u00E9t\n", "s3cr");
    EXPECT_TRUE(qvn.EchoIsOn());
}

TEST_F(QvnTerminalTest, WrongOrCancelledPasswordIsRefusedWithoutSecondAttempt) {
    const std::string file = Path("doc.qvn");
    WriteFileBytes(file, MakeDocument("bob", "right", "the text"));
    for (const std::string keys : {"wrong\n", "\x04"}) { // a wrong password; Ctrl-D
        QvnOnTerminal qvn({"cat", file}, PrivateRuntimeDir());
        ASSERT_TRUE(qvn.WaitFor("Password: "));
        qvn.Type(keys);
        EXPECT_EQ(qvn.Wait(), 1);
        EXPECT_EQ(qvn.Out(), "");
        EXPECT_EQ(qvn.Err(), "qvn: " + file + ": Invalid username and/or password.\n");
        EXPECT_EQ(Count(qvn.Screen(), "Password: "), 1u);
        EXPECT_TRUE(qvn.EchoIsOn());
    }
}

TEST_F(QvnTerminalTest, PasswdAsksForTheNewPasswordTwice) {
    const std::string file = Path("doc.qvn");
    const std::string old = MakeDocument("bob", "old", "kept text");
    WriteFileBytes(file, old);

    { // The verification differs only in letter case: refused, file untouched.
        QvnOnTerminal qvn({"passwd", file}, PrivateRuntimeDir());
        ASSERT_TRUE(qvn.WaitFor("Password: "));
        qvn.Type("old\n");
        ASSERT_TRUE(qvn.WaitFor("Make sure that you remember the password!"));
        ASSERT_TRUE(qvn.WaitFor("Password: "));
        qvn.Type("New\n");
        ASSERT_TRUE(qvn.WaitFor("Verify: "));
        qvn.Type("new\n");
        EXPECT_EQ(qvn.Wait(), 1);
        EXPECT_EQ(qvn.Err(), "qvn: Password does not match the verification.\n");
        EXPECT_EQ(ReadFileBytes(file), old);
    }
    {
        QvnOnTerminal qvn({"passwd", file}, PrivateRuntimeDir());
        ASSERT_TRUE(qvn.WaitFor("Password: "));
        qvn.Type("old\n");
        ASSERT_TRUE(qvn.WaitFor("Username: bob"));
        ASSERT_TRUE(qvn.WaitFor("Password: "));
        qvn.Type("n\u00EBw\n");
        ASSERT_TRUE(qvn.WaitFor("Verify: "));
        qvn.Type("n\u00EBw\n");
        EXPECT_EQ(qvn.Wait(), 0) << qvn.Err();
        EXPECT_EQ(qvn.Screen().find("n\u00EBw"), std::string::npos);
        auto back = ReadDocument(ReadFileBytes(file), "n\xEBw");
        EXPECT_EQ(back.checksum, Checksum("n\xEBw"));
        EXPECT_EQ(back.user, "bob");
        EXPECT_EQ(back.text, "kept text");
    }
}

TEST_F(QvnTerminalTest, WriteReadsTextFromInputAndThePasswordFromTheTerminal) {
    const std::string file = Path("doc.qvn");
    const std::string text = "typed\r\ntext";
    QvnOnTerminal qvn({"write", "--user", "ann", file}, PrivateRuntimeDir(), &text);
    ASSERT_TRUE(qvn.WaitFor("Password: "));
    qvn.Type("pw\n");
    ASSERT_TRUE(qvn.WaitFor("Verify: "));
    qvn.Type("pw\n");
    EXPECT_EQ(qvn.Wait(), 0) << qvn.Err();
    EXPECT_EQ(ReadFileBytes(file), MakeDocument("ann", "pw", text));
}

TEST_F(QvnTerminalTest, WriteAtTheTerminalAsksThePasswordBeforeTheText) {
    // Standard input is the terminal too: the password comes first, so what
    // the user types at once goes into the prompt, not into the document.
    const std::string file = Path("doc.qvn");
    const std::string hint = "Type the text; end it with Ctrl-D on a line of its own.\r\n";
    QvnOnTerminal qvn({"write", "--user", "ann", file}, PrivateRuntimeDir());
    ASSERT_TRUE(qvn.WaitFor("Password: "));
    EXPECT_EQ(qvn.Screen().find("Type the text"), std::string::npos);
    qvn.Type("pw\n");
    ASSERT_TRUE(qvn.WaitFor("Verify: "));
    qvn.Type("pw\n");
    ASSERT_TRUE(qvn.WaitFor(hint));
    qvn.Type("caf\u00E9 typed\n\x04");
    EXPECT_EQ(qvn.Wait(), 0) << qvn.Err();
    EXPECT_EQ(ReadFileBytes(file), MakeDocument("ann", "pw", "caf\xE9 typed\n"));
    EXPECT_EQ(Count(qvn.Screen(), "pw"), 0u) << qvn.Screen();
}

TEST_F(QvnTerminalTest, LoginAsksOnceAndEndsWithTheTerminalsInput) {
    const std::string runtime = Path("runtime");
    ::mkdir(runtime.c_str(), 0700);
    const std::string file = Path("doc.qvn");
    WriteFileBytes(file, MakeDocument("ann", "pw", "held"));
    QvnOnTerminal qvn({"login", "--user", "ann"}, runtime);
    ASSERT_TRUE(qvn.WaitFor("Default decryprion pasword"));
    ASSERT_TRUE(qvn.WaitFor("Password: "));
    qvn.Type("pw\n");
    // The pair is held once qvn waits on its input again.
    ASSERT_TRUE(qvn.WaitFor("\r\n"));
    QvnResult held;
    for (int tries = 0; tries < 500; ++tries) { // until LOGIN has run
        held = RunQvn({{"cat", file}, "", {}, runtime});
        if (held.exitCode == 0)
            break;
        ::usleep(10000);
    }
    EXPECT_EQ(held.out, "held");
    qvn.Type("\x04"); // Ctrl-D: the end of standard input
    EXPECT_EQ(qvn.Wait(), 0) << qvn.Err();
    EXPECT_EQ(qvn.Out(),
              "You are currently logged in as: ann (end standard input or interrupt to log out)\n");
    EXPECT_EQ(RunQvn({{"cat", file}, "", {}, runtime}).exitCode, 1);
}

} // namespace

namespace {

TEST_F(QvnTerminalTest, InterruptAtThePromptGivesTheTerminalBackAndWritesNothing) {
    const std::string file = Path("doc.qvn");
    const std::string old = MakeDocument("bob", "old", "kept");
    WriteFileBytes(file, old);
    const std::string oldPassword = "old\n";
    QvnOnTerminal qvn({"passwd", "--password-fd", "0", file}, PrivateRuntimeDir(), &oldPassword);
    ASSERT_TRUE(qvn.WaitFor("Username: bob"));
    ASSERT_TRUE(qvn.WaitFor("Password: "));
    EXPECT_FALSE(qvn.EchoIsOn());
    qvn.Type("\x03"); // Ctrl-C
    EXPECT_EQ(qvn.Wait(), 128 + SIGINT);
    EXPECT_TRUE(qvn.EchoIsOn());
    EXPECT_EQ(ReadFileBytes(file), old);
    EXPECT_EQ(ListDir(m_dir), std::vector<std::string>{"doc.qvn"});
}

// Ended at the prompt by a signal from outside (kill, timeout -s, a CPU
// limit): the terminal gets echo back whichever signal it was.
TEST_F(QvnTerminalTest, PromptEndedByAnySignalGivesTheTerminalBack) {
    const std::string file = Path("doc.qvn");
    WriteFileBytes(file, MakeDocument("bob", "s3cret", "the text"));
    for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU}) {
        SCOPED_TRACE(::strsignal(sig));
        QvnOnTerminal qvn({"cat", file}, PrivateRuntimeDir(), nullptr, true);
        ASSERT_TRUE(qvn.WaitFor("Password: "));
        ASSERT_FALSE(qvn.EchoIsOn());
        qvn.SignalJob(sig);
        EXPECT_EQ(qvn.Wait(), 128 + sig);
        EXPECT_TRUE(qvn.EchoIsOn());
    }
}

// Stopped at the prompt (Ctrl-Z, or SIGSTOP from outside) and continued
// by the shell with echo on: the password still shows nowhere, the prompt
// comes again, and a half-typed password before the stop is not part of
// the one typed after it.
TEST_F(QvnTerminalTest, PromptStoppedAndContinuedEchoesNothing) {
    const std::string file = Path("doc.qvn");
    WriteFileBytes(file, MakeDocument("bob", "s3cret", "the text"));
    // A signal from outside can come before the terminal has taken in the
    // keys typed just before it: the kernel hands typed keys to the line
    // discipline later, on a worker of its own, and echoes them with the
    // settings of that moment, which may already be the shell's (or, for
    // SIGTSTP, the ones qvn gave back before it stopped). So for those the
    // half-typed password may show before the prompt comes again, never
    // after it. Ctrl-Z is itself a typed key, taken in after the keys
    // before it, so there it shows nowhere.
    struct Case {
        const char* what;
        std::function<void(QvnOnTerminal&)> stop;
        bool bEchoWhileStopped; // whether qvn could give echo back first
        bool bTypedBeforeStopIsTakenIn;
    };
    const Case cases[] = {
        {"Ctrl-Z", [](QvnOnTerminal& q) { q.Type("\x1a"); }, true, true},
        {"SIGTSTP", [](QvnOnTerminal& q) { q.SignalJob(SIGTSTP); }, true, false},
        {"SIGSTOP", [](QvnOnTerminal& q) { q.SignalJob(SIGSTOP); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QvnOnTerminal qvn({"cat", file}, PrivateRuntimeDir(), nullptr, true);
        ASSERT_TRUE(qvn.WaitFor("Password: "));
        ASSERT_FALSE(qvn.EchoIsOn());
        qvn.Type("s3c"); // half the password
        c.stop(qvn);
        ASSERT_TRUE(qvn.WaitUntilStopped());
        if (c.bEchoWhileStopped) {
            EXPECT_TRUE(qvn.EchoIsOn()) << "stopped with the terminal silent";
        }
        qvn.ContinueAsAShellDoes();
        ASSERT_TRUE(qvn.WaitFor("Password: "));
        const std::size_t from = c.bTypedBeforeStopIsTakenIn ? 0 : qvn.Screen().rfind("Password: ");
        TypePasswordAndGetTheText(qvn, "s3cret\n", "s3c", from);
        EXPECT_TRUE(qvn.EchoIsOn());
    }
}

// Ctrl-Z where no shell controls jobs (qvn leads its own session, so the
// kernel does not stop it): nothing stops, the prompt asks again for what
// the Ctrl-Z dropped, and echo stays off.
TEST_F(QvnTerminalTest, CtrlZWithoutJobControlKeepsEchoOff) {
    const std::string file = Path("doc.qvn");
    WriteFileBytes(file, MakeDocument("bob", "s3cret", "the text"));
    QvnOnTerminal qvn({"cat", file}, PrivateRuntimeDir());
    ASSERT_TRUE(qvn.WaitFor("Password: "));
    qvn.Type("s3c\x1a");
    ASSERT_TRUE(qvn.WaitFor("Password: "));
    TypePasswordAndGetTheText(qvn, "s3cret\n", "s3c");
}

// The prompt names the file with its control characters escaped.
TEST_F(QvnTerminalTest, PromptShowsTheFileNameEscaped) {
    const std::string file = Path("\x1B]0;owned\x07\x1B[2J.qvn");
    WriteFileBytes(file, MakeDocument("bob", "pw", "the text"));
    QvnOnTerminal qvn({"cat", file}, PrivateRuntimeDir());
    ASSERT_TRUE(qvn.WaitFor("Password: "));
    qvn.Type("pw\n");
    EXPECT_EQ(qvn.Wait(), 0) << qvn.Err();
    EXPECT_NE(qvn.Screen().find("Enter password for " + Path("\\x1B]0;owned\\x07\\x1B[2J.qvn") +
                                "\r\nUsername: bob"),
              std::string::npos)
        << qvn.Screen();
    EXPECT_EQ(qvn.Screen().find('\x1B'), std::string::npos) << qvn.Screen();
}

} // namespace
