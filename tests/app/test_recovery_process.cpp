// Recovery copies between real editors on a real display (run_under_wm.sh):
// text typed into a running editor, the editor killed or its session
// ended, then the editor started again on the same document. What a user
// sees is driven as a user drives it, with xdotool; every wait is for a
// window or a file, bounded so a failure cannot hang the run.

#include "format/sealed/SealedFile.h"
#include "platform/file/CArchive.h"
#include "platform/file/CMemFile.h"
#include "platform/file/CTextBuffer.h"
#include "recovery/RecoveryName.h"
#include "secret/CSecret.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/DocumentBytes.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#ifndef QUORVANE_PATH
#error "QUORVANE_PATH must name the editor under test"
#endif

namespace {

constexpr const char* kBoxTitle = "^QUORVANE Windows Application$";
constexpr const char* kMainTitle = "^QUORVANE Windows Application - ";
constexpr auto kPatience = std::chrono::seconds(60);

// Single quotes for the shell.
std::string Quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Polls `done` until it holds or the patience runs out; a condition, never
// a fixed delay, decides.
bool WaitFor(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The text of a copy or document opened with `password`; nothing while it
// is missing, unreadable or closed to that password.
std::optional<std::string> TextOf(const std::string& path, const std::string& password) {
    const std::optional<qvtest::OpenedDocument> opened = qvtest::OpenDocumentFile(path, password);
    return opened ? std::optional<std::string>(opened->text) : std::nullopt;
}

std::string SealedDocument(const std::string& user, const std::string& password,
                           const std::string& text) {
    CMemFile out(4096);
    CTextBuffer view(text);
    CArchive ar(&out, CArchive::store);
    WriteSealedFile(ar, user, password, view, CSealedLimits{1, 8});
    ar.Close();
    return std::string(reinterpret_cast<const char*>(out.Data()), out.GetLength());
}

class RecoveryProcess : public ::testing::Test {
protected:
    void SetUp() override {
        m_home = qvtest::MakeTempDir();
        ASSERT_EQ(::mkdir((m_home + "/config").c_str(), 0700), 0);
        ASSERT_EQ(::mkdir((m_home + "/config/quorvane").c_str(), 0700), 0);
        ASSERT_EQ(::mkdir((m_home + "/run").c_str(), 0700), 0);
        m_folder = m_home + "/state/quorvane/recovery";
    }
    void TearDown() override {
        for (pid_t pid : m_started) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    void Settings(int nSeconds) const {
        qvtest::WriteFileBytes(m_home + "/config/quorvane/QUORVANE.INI",
                               "[Settings]\nRecoverySeconds=" + std::to_string(nSeconds) + "\n");
    }
    // The editor on `file` ("" for an untitled start), with this test's
    // home, settings, state and runtime folders.
    pid_t Start(const std::string& file) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("HOME", m_home.c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", (m_home + "/config").c_str(), 1);
            ::setenv("XDG_STATE_HOME", (m_home + "/state").c_str(), 1);
            ::setenv("XDG_RUNTIME_DIR", (m_home + "/run").c_str(), 1);
            if (file.empty())
                ::execl(QUORVANE_PATH, QUORVANE_PATH, static_cast<char*>(nullptr));
            else
                ::execl(QUORVANE_PATH, QUORVANE_PATH, file.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        m_started.push_back(pid);
        return pid;
    }
    // Waits for a window of `pid` whose name matches `title` (with
    // bDialog, one the window manager is told is a dialog: a message box
    // has the main window's title before a document names it) and makes it
    // the active one; "" when it never came or the editor ended first.
    std::string Window(pid_t pid, const char* title, bool bDialog = false) {
        std::string id;
        WaitFor([&] {
            if (::waitpid(pid, nullptr, WNOHANG) != 0)
                return true;
            const std::string ids = qvtest::CommandOutput(
                "xdotool search --all --onlyvisible --pid " + std::to_string(pid) + " --name " +
                Quoted(title) + " 2>/dev/null");
            std::size_t at = 0;
            for (std::size_t nl; (nl = ids.find('\n', at)) != std::string::npos; at = nl + 1) {
                id = ids.substr(at, nl - at);
                if (!bDialog || qvtest::CommandOutput("xprop -id " + id + " _NET_WM_WINDOW_TYPE")
                                        .find("_NET_WM_WINDOW_TYPE_DIALOG") != std::string::npos)
                    return true;
            }
            id.clear();
            return false;
        });
        if (id.empty())
            return id;
        // Active as the window manager says, and holding the keyboard's
        // focus, which can follow a moment later: keys typed before go to
        // the window that had it.
        qvtest::CommandOutput("xdotool windowactivate --sync " + id + " 2>/dev/null");
        if (!WaitFor([&] {
                return qvtest::CommandOutput("xdotool getwindowfocus 2>/dev/null") == id + "\n";
            }))
            ADD_FAILURE() << "window " << id << " never got the keyboard focus";
        return id;
    }
    static void Type(const std::string& text) {
        qvtest::CommandOutput("xdotool type --delay 5 " + Quoted(text));
    }
    static void Key(const std::string& keys) {
        qvtest::CommandOutput("xdotool key --delay 20 " + keys);
    }
    // The password asked at open, when the document has one.
    void GivePassword(pid_t pid, const std::string& password) {
        if (password.empty())
            return;
        ASSERT_NE(Window(pid, "^Enter password$"), "");
        Type(password);
        Key("Return");
    }
    // The exit status of `pid`, -1 when it did not end in time.
    int WaitExit(pid_t pid) {
        int status = 0;
        if (!WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }))
            return -1;
        std::erase(m_started, pid);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::string CopyOf(const std::string& file, pid_t pid) const {
        return m_folder + "/" + RecoveryCopyName(file, pid);
    }
    std::vector<std::string> Copies() const {
        std::vector<std::string> names;
        const std::string out = qvtest::CommandOutput("ls -A " + Quoted(m_folder) + " 2>/dev/null");
        std::size_t at = 0;
        for (std::size_t nl; (nl = out.find('\n', at)) != std::string::npos; at = nl + 1)
            names.push_back(out.substr(at, nl - at));
        return names;
    }

    std::string m_home;
    std::string m_folder;
    std::vector<pid_t> m_started;
};

struct DocumentKind {
    const char* why;
    std::string name; // "" for an untitled document
    std::string password;
    std::function<std::string(const std::string& text)> make;
};

std::vector<DocumentKind> Kinds() {
    return {
        {"untitled", "", "", nullptr},
        {"a .qvn document without a password", "plain.qvn", "",
         [](const std::string& text) { return qvtest::MakeDocument("", "", text); }},
        {"a .qvn document with a password", "private.qvn", "pw1",
         [](const std::string& text) { return qvtest::MakeDocument("alice", "pw1", text); }},
        {"a sealed document", "sealed.qvn", "pw2",
         [](const std::string& text) { return SealedDocument("bob", "pw2", text); }},
    };
}

TEST_F(RecoveryProcess, TypedTextSurvivesAKillOrTheSessionsEnd) {
    const struct {
        int signo;
        std::size_t kind;
    } endings[] = {
        {SIGKILL, 0}, {SIGKILL, 1}, {SIGKILL, 2}, {SIGKILL, 3},
        {SIGTERM, 2}, {SIGHUP, 0},  {SIGTERM, 3}, {SIGHUP, 1},
    };
    const std::vector<DocumentKind> kinds = Kinds();
    for (const auto& ending : endings) {
        const DocumentKind& kind = kinds[ending.kind];
        SCOPED_TRACE(std::string(kind.why) + ", signal " + std::to_string(ending.signo));
        SetUp();
        // A kill finds what the interval wrote; the session's end writes
        // it then, however long the interval.
        Settings(ending.signo == SIGKILL ? 1 : 3600);
        const std::string file = kind.name.empty() ? "" : m_home + "/" + kind.name;
        const std::string saved = kind.name.empty() ? "" : "saved\r\n";
        if (!file.empty())
            qvtest::WriteFileBytes(file, kind.make(saved));
        const std::string typed = "typed before the end ";

        const pid_t first = Start(file);
        GivePassword(first, kind.password);
        ASSERT_NE(Window(first, kMainTitle), "");
        Type(typed);
        const std::string firstCopy = CopyOf(file, first);
        if (ending.signo == SIGKILL) {
            ASSERT_TRUE(WaitFor([&] { return TextOf(firstCopy, kind.password) == typed + saved; }));
            ::kill(first, SIGKILL);
            EXPECT_EQ(WaitExit(first), 128 + SIGKILL);
        } else {
            // The Find dialog opens only once the keys before it are taken.
            Key("alt+s f");
            ASSERT_NE(Window(first, "^Find$"), "");
            EXPECT_EQ(Copies(), std::vector<std::string>{}) << "not before the interval";
            ::kill(first, ending.signo);
            EXPECT_EQ(WaitExit(first), 0) << "ended cleanly, without a question";
        }
        EXPECT_EQ(TextOf(firstCopy, kind.password), typed + saved);
        if (!kind.password.empty()) {
            EXPECT_EQ(qvtest::ReadFileBytes(firstCopy).substr(0, 7),
                      std::string("\xFF\xFF\xFFQVS\x02"))
                << "sealed, version 2";
        }
        struct stat st {};
        ASSERT_EQ(::stat(firstCopy.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        ASSERT_EQ(::stat(m_folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u);

        // Started again: the question, Yes, the text back and this
        // editor's own copy of it, the orphan gone.
        const pid_t second = Start(file);
        GivePassword(second, kind.password);
        ASSERT_NE(Window(second, kBoxTitle, true), "");
        Key("y");
        const std::string secondCopy = CopyOf(file, second);
        EXPECT_TRUE(WaitFor([&] {
            return TextOf(secondCopy, kind.password) == typed + saved &&
                   Copies() == std::vector<std::string>{RecoveryCopyName(file, second)};
        })) << "copies: "
            << Copies().size();
        // The document is modified: closing it asks; No leaves no copy.
        ASSERT_NE(Window(second, kMainTitle), "");
        Key("alt+F4");
        ASSERT_NE(Window(second, kBoxTitle, true), "");
        Key("n");
        EXPECT_EQ(WaitExit(second), 0);
        EXPECT_EQ(Copies(), std::vector<std::string>{});
        if (!file.empty()) {
            EXPECT_EQ(TextOf(file, kind.password), saved) << "the file itself as saved";
        }
    }
}

TEST_F(RecoveryProcess, NoRemovesTheCopyAndTheDocumentStaysAsSaved) {
    Settings(1);
    const std::string file = m_home + "/notes.qvn";
    qvtest::WriteFileBytes(file, qvtest::MakeDocument("", "", "saved"));
    const pid_t first = Start(file);
    ASSERT_NE(Window(first, kMainTitle), "");
    Type("lost on purpose ");
    ASSERT_TRUE(WaitFor([&] { return TextOf(CopyOf(file, first), "").has_value(); }));
    ::kill(first, SIGKILL);
    WaitExit(first);

    const pid_t second = Start(file);
    ASSERT_NE(Window(second, kBoxTitle, true), "");
    Key("n");
    EXPECT_TRUE(WaitFor([&] { return Copies().empty(); }));
    // Unmodified: closing asks nothing.
    ASSERT_NE(Window(second, kMainTitle), "");
    Key("alt+F4");
    EXPECT_EQ(WaitExit(second), 0);
    EXPECT_EQ(Copies(), std::vector<std::string>{});
}

TEST_F(RecoveryProcess, TwoEditorsOnOneFileKeepTheirOwnCopies) {
    Settings(1);
    const std::string file = m_home + "/shared.qvn";
    qvtest::WriteFileBytes(file, qvtest::MakeDocument("", "", ""));
    const pid_t first = Start(file);
    ASSERT_NE(Window(first, kMainTitle), "");
    Type("first editor");
    ASSERT_TRUE(WaitFor([&] { return TextOf(CopyOf(file, first), "") == "first editor"; }));

    // The second one offers nothing (the first one's copy is in use) and
    // takes typing at once; the first one's copy stays as it was.
    const pid_t second = Start(file);
    ASSERT_NE(Window(second, kMainTitle), "");
    Type("second editor");
    EXPECT_TRUE(WaitFor([&] { return TextOf(CopyOf(file, second), "") == "second editor"; }));
    EXPECT_EQ(TextOf(CopyOf(file, first), ""), "first editor");
    EXPECT_EQ(Copies().size(), 2u);

    // A normal exit takes only its own copy.
    Key("alt+F4");
    ASSERT_NE(Window(second, kBoxTitle, true), "");
    Key("n");
    EXPECT_EQ(WaitExit(second), 0);
    EXPECT_EQ(Copies(), std::vector<std::string>{RecoveryCopyName(file, first)});
}

// The folder Qt's settings go to for a run (made at the first file dialog)
// goes when the session ends the editor; one a killed editor left goes at
// the next start, but never a live editor's.
TEST_F(RecoveryProcess, QtSettingsFolderGoesWithItsEditorOrAtTheNextStart) {
    const std::string run = m_home + "/run";
    auto settingsFolders = [&] {
        std::vector<std::string> names;
        for (const std::string& name : qvtest::FolderNames(run))
            if (name.rfind("quorvane-qt-", 0) == 0)
                names.push_back(name);
        return names;
    };
    // The editor's folder once its first file dialog was opened and closed,
    // which writes Qt's settings; "" when that did not happen.
    auto openFileDialog = [&](pid_t pid) -> std::string {
        const std::vector<std::string> before = settingsFolders();
        if (Window(pid, kMainTitle).empty())
            return "";
        Key("ctrl+o");
        if (Window(pid, "^File Open$").empty())
            return "";
        Key("Escape");
        std::string made;
        WaitFor([&] {
            for (const std::string& name : settingsFolders())
                if (std::find(before.begin(), before.end(), name) == before.end() &&
                    ::access((run + "/" + name + "/QtProject.conf").c_str(), F_OK) == 0)
                    made = name;
            return !made.empty();
        });
        return made;
    };

    for (const int signo : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signo);
        const pid_t editor = Start("");
        ASSERT_NE(openFileDialog(editor), "");
        ::kill(editor, signo);
        EXPECT_EQ(WaitExit(editor), 0);
        EXPECT_EQ(settingsFolders(), std::vector<std::string>{});
    }

    const pid_t killed = Start("");
    const std::string left = openFileDialog(killed);
    ASSERT_NE(left, "");
    ::kill(killed, SIGKILL);
    EXPECT_EQ(WaitExit(killed), 128 + SIGKILL);
    EXPECT_EQ(settingsFolders(), std::vector<std::string>{left});

    // Gone before the next editor's window shows.
    const pid_t live = Start("");
    ASSERT_NE(Window(live, kMainTitle), "");
    EXPECT_EQ(settingsFolders(), std::vector<std::string>{});
    const std::string liveFolder = openFileDialog(live);
    ASSERT_NE(liveFolder, "");

    // A third editor leaves the live one's folder as it is.
    const pid_t third = Start("");
    ASSERT_NE(Window(third, kMainTitle), "");
    EXPECT_EQ(settingsFolders(), std::vector<std::string>{liveFolder});
    EXPECT_EQ(::access((run + "/" + liveFolder + "/QtProject.conf").c_str(), F_OK), 0);
    for (const pid_t pid : {third, live}) {
        ::kill(pid, SIGTERM);
        EXPECT_EQ(WaitExit(pid), 0);
    }
    EXPECT_EQ(settingsFolders(), std::vector<std::string>{});
}

} // namespace
