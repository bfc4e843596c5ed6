// Start-up: the command line decides between login mode, a new document and
// one path to open; the program ends through its message loop with exit code
// 0 on every path but a login mode that could not hold its pair (1), and the
// recent-file list goes back to the settings file.

#include "app/CQuorvaneApp.h"
#include "document/CQuorvaneDoc.h"
#include "login_api/Login.h"
#include "platform/window/AfxMessageBox.h"
#include "platform/window/CDialog.h"
#include "platform/window/CEditView.h"
#include "platform/window/CFrameWnd.h"
#include "platform/window/CSingleDocTemplate.h"
#include "tests/support/DocumentBytes.h"
#include "tests/support/EnvGuard.h"
#include "tests/support/FileBytes.h"
#include "tests/support/GuiTestEnvironment.h"
#include "tests/support/ModalScript.h"
#include "tests/support/Typing.h"
#include "ui/Resource.h"

#include <QTest>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

QV_GUI_TEST_ENVIRONMENT;

using qvtest::ModalScript;
using qvtest::PlainFile;
using qvtest::ReadFileBytes;
using qvtest::WriteFileBytes;
using Mode = CQuorvaneApp::StartMode;

namespace {

QString Box(const QString& text) {
    return QStringLiteral("QUORVANE Windows Application|") + text;
}

class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = qvtest::MakeTempDir();
        m_profile = m_dir + "/QUORVANE.INI";
    }
    // Runs the program as main() does, with `cmdLine`; `whileRunning` is
    // called once the message loop runs (it should end the loop).
    int RunProgram(const std::string& cmdLine,
                   std::function<void(CQuorvaneApp&)> whileRunning = {}) {
        CQuorvaneApp app;
        app.m_strProfilePath = m_profile;
        app.m_lpCmdLine = cmdLine;
        EXPECT_TRUE(app.InitInstance());
        m_bHadMainWindow = app.m_pMainWnd != nullptr;
        m_bHadTemplate = app.GetDocTemplate() != nullptr;
        if (app.m_pMainWnd) {
            auto* pDoc = dynamic_cast<CQuorvaneDoc*>(app.GetDocTemplate()->GetDocument());
            m_title = app.m_pMainWnd->windowTitle();
            m_text = pDoc && pDoc->GetEditView() ? pDoc->GetEditView()->GetBytes() : "";
        }
        // Without a main window Run returns at once; with one, the loop runs
        // until the window closes.
        if (app.m_pMainWnd)
            QTimer::singleShot(0, app.m_pMainWnd, [&app, whileRunning]() {
                if (whileRunning)
                    whileRunning(app);
                else
                    app.m_pMainWnd->close();
            });
        int rc = app.Run();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return rc;
    }

    qvtest::ModalScript m_backstop{qvtest::ModalScript::Extras::Leave};
    std::string m_dir;
    std::string m_profile;
    bool m_bHadMainWindow = false;
    bool m_bHadTemplate = false;
    QString m_title;
    std::string m_text;
};

} // namespace

TEST_F(Startup, CommandLineTable) {
    // An existing absolute path that contains "/l" is a path, not a switch.
    std::string lisa = m_dir + "/lisa";
    ASSERT_EQ(::mkdir(lisa.c_str(), 0700), 0);
    std::string notes = lisa + "/notes.qvn";
    WriteFileBytes(notes, PlainFile("", "n"));
    WriteFileBytes(m_dir + "/a.qvn", PlainFile("", "a"));

    struct Case {
        std::string line;
        Mode mode;
    } cases[] = {
        {"", Mode::newDocument},
        {"/L", Mode::login},
        {"/l", Mode::login},
        {"/LOGIN", Mode::login},
        {"x/Ly", Mode::login},
        {"C:\\DOCS/LETTER.QVN", Mode::login},
        {lisa + "/missing.qvn", Mode::login}, // not an existing file: "/l" decides
        {"-L", Mode::openFile},
        {"/ L", Mode::openFile},
        {"L", Mode::openFile},
        {"letter.qvn", Mode::openFile},
        {notes, Mode::openFile},
        {m_dir + "/a.qvn " + m_dir + "/a.qvn", Mode::openFile}, // two files: one path
    };
    for (const auto& c : cases)
        EXPECT_EQ(CQuorvaneApp::ClassifyCommandLine(c.line), c.mode) << "'" << c.line << "'";
}

TEST_F(Startup, CommandLineIsTheArgumentsJoinedBySingleBlanks) {
    struct Case {
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {{"quorvane"}, ""},
        {{"quorvane", "/L"}, "/L"},
        {{"quorvane", "my letter.qvn"}, "my letter.qvn"}, // quoted by the shell: one argument
        {{"quorvane", "my", "letter.qvn"}, "my letter.qvn"},
        {{"quorvane", "a", "", "b"}, "a  b"},
        {{"quorvane", "-style", "x"}, "-style x"}, // not an option for anyone
    };
    for (auto& c : cases) {
        std::vector<char*> argv;
        for (auto& a : c.args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        EXPECT_EQ(AfxJoinCommandLine(static_cast<int>(c.args.size()), argv.data()), c.line);
    }
}

TEST_F(Startup, EmptyCommandLineMakesAnUntitledDocument) {
    ModalScript script;
    EXPECT_EQ(RunProgram(""), 0);
    EXPECT_TRUE(m_bHadMainWindow);
    EXPECT_EQ(m_title, QStringLiteral("QUORVANE Windows Application - Untitled"));
    EXPECT_TRUE(script.Seen().isEmpty());
    EXPECT_EQ(ReadFileBytes(m_profile), "<missing>"); // nothing to remember
}

TEST_F(Startup, AFileOnTheCommandLineOpensAndIsRemembered) {
    std::string lisa = m_dir + "/lisa";
    ASSERT_EQ(::mkdir(lisa.c_str(), 0700), 0);
    std::string path = lisa + "/notes.qvn";
    WriteFileBytes(path, PlainFile("", "line\r\nnext"));
    ModalScript script;
    EXPECT_EQ(RunProgram(path), 0);
    EXPECT_TRUE(script.Seen().isEmpty()) << script.Seen().join(", ").toStdString();
    EXPECT_TRUE(m_bHadMainWindow);
    EXPECT_EQ(m_title, QStringLiteral("QUORVANE Windows Application - NOTES.QVN"));
    EXPECT_EQ(m_text, "line\r\nnext");
    // The full path, in its real letter case, is the first recent file.
    EXPECT_NE(ReadFileBytes(m_profile).find("[Recent File List]\nFile1=" + path), std::string::npos)
        << ReadFileBytes(m_profile);

    // A relative path is made full.
    QString cwd = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(lisa));
    EXPECT_EQ(RunProgram("./sub/../notes.qvn"), 0);
    QDir::setCurrent(cwd);
    EXPECT_EQ(m_title, QStringLiteral("QUORVANE Windows Application - NOTES.QVN"));
}

TEST_F(Startup, AFailedFirstOpenEndsTheProgram) {
    std::string empty = m_dir + "/empty.qvn";
    WriteFileBytes(empty, "");
    WriteFileBytes(m_dir + "/a.qvn", PlainFile("", "a"));
    std::string two = m_dir + "/a.qvn " + m_dir + "/a.qvn";
    struct Case {
        std::string line;
        QString message;
    } cases[] = {
        {empty, Box("Unexpected file format.")},
        {two, Box("Failed to open document.\n" + QString::fromStdString(two) +
                  ": No such file or directory.")},
        {"-L", Box("Failed to open document.\n" + QDir::currentPath() +
                   "/-L: No such file or directory.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ModalScript script;
        script.Then(ModalScript::Box(QMessageBox::Ok));
        EXPECT_EQ(RunProgram(c.line), 0);
        EXPECT_EQ(script.Seen(), QStringList{c.message});
        EXPECT_FALSE(m_bHadMainWindow);
        EXPECT_EQ(AfxGetMainWnd(), nullptr);
    }
}

TEST_F(Startup, LoginModeOpensNoWindowAndLeavesTheRecentFilesAlone) {
    const std::string settings = "[Recent File List]\nFile1=/x/y.qvn\n";
    WriteFileBytes(m_profile, settings);
    ModalScript script;
    script.Then(ModalScript::Cancel()); // the default-password dialog
    EXPECT_EQ(RunProgram("/L"), 0);
    EXPECT_EQ(script.Seen(), QStringList{"Default decryprion pasword"});
    EXPECT_FALSE(m_bHadMainWindow);
    EXPECT_FALSE(m_bHadTemplate);
    EXPECT_EQ(ReadFileBytes(m_profile), settings);
}

// Login mode whose socket cannot be made (a FIFO where its folder would be)
// says why and ends the program with 1, with no logged-in window.
TEST_F(Startup, LoginModeThatCannotHoldItsPairEndsWith1) {
    const std::string runtime = m_dir + "/runtime";
    ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo((runtime + "/quorvane").c_str(), 0600), 0);
    const qvtest::EnvGuard runtimeDir("XDG_RUNTIME_DIR", runtime);
    ModalScript script;
    script.Then(ModalScript::Password(QStringLiteral("pw"), QStringLiteral("ann")))
        .Then(ModalScript::Box(QMessageBox::Ok));
    EXPECT_EQ(RunProgram("/L"), 1);
    EXPECT_EQ(script.Seen(),
              (QStringList{"Default decryprion pasword",
                           Box(QString::fromStdString("Login mode could not start: " + runtime +
                                                      "/quorvane: not a folder."))}));
    EXPECT_TRUE(script.Unexpected().isEmpty()) << script.Unexpected().join(", ").toStdString();
    EXPECT_FALSE(m_bHadMainWindow);
}

// "[Login]" in the settings reaches login mode: MaxMinutes ends the login by
// itself (a minute lasting a second here), LOGOUT included.
TEST_F(Startup, LoginModeTakesItsLimitsFromTheSettings) {
    WriteFileBytes(m_profile, "[Login]\nMaxMinutes=1\n");
    qputenv("QV_TEST_LOGIN_SECONDS", "1");
    bool bStatusSeen = false;
    ModalScript modals(ModalScript::Extras::Leave);
    modals
        .Then([&](QWidget* w) {
            qvtest::TypeText(qobject_cast<QLineEdit*>(FindDlgItem(w, IDC_USERNAME)),
                             QStringLiteral("ann"));
            QTest::keyClick(w, Qt::Key_Return);
        })
        .Then([&](QWidget*) { bStatusSeen = true; }); // left open
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(RunProgram("/L"), 0);
    qunsetenv("QV_TEST_LOGIN_SECONDS");
    EXPECT_TRUE(bStatusSeen);
    EXPECT_GE(timer.elapsed(), 1000);
    EXPECT_EQ(modals.Closed(), 0) << "the logged-in window closed by itself";
    char user[kLoginBufferSize];
    char password[kLoginBufferSize];
    CHECK(user, password);
    EXPECT_STREQ(user, "");
}

TEST_F(Startup, TypeSetPasswordSaveQuitStartAgainAndOpen) {
    const std::string path = m_dir + "/diary.qvn";
    // Bytes a keyboard gives, a line break and the non-breaking space.
    const QString typed = QStringLiteral("Dear diary,") + QChar(0x00A0) + QChar(0x20AC) + "5";
    const std::string bytes = "Dear diary,\xA0\x80"
                              "5\r\nbye";
    EXPECT_EQ(RunProgram("",
                         [&](CQuorvaneApp& app) {
                             CFrameWnd* pFrame = app.m_pMainWnd;
                             auto* pDoc =
                                 dynamic_cast<CQuorvaneDoc*>(app.GetDocTemplate()->GetDocument());
                             CEditView* pView = pDoc->GetEditView();
                             qvtest::TypeText(pView, typed);
                             QTest::keyClick(pView, Qt::Key_Return);
                             QTest::keyClicks(pView, QStringLiteral("bye"));
                             ModalScript script;
                             script.Then(ModalScript::Password("s3cret", "me", "s3cret"));
                             pFrame->OnCommand(ID_SET_PASSWORD);
                             script.Then(ModalScript::File(path));
                             pFrame->OnCommand(ID_FILE_SAVE);
                             pFrame->OnCommand(ID_APP_EXIT); // saved: nothing asked
                             EXPECT_TRUE(script.Unexpected().isEmpty())
                                 << script.Unexpected().join(", ").toStdString();
                         }),
              0);
    EXPECT_FALSE(ReadFileBytes(path).empty());

    // Started again with the file: asked for the password once.
    {
        ModalScript script;
        script.Then(ModalScript::Password("s3cret"));
        EXPECT_EQ(RunProgram(path), 0);
        EXPECT_EQ(script.Seen(), QStringList{"Enter password"});
    }
    EXPECT_TRUE(m_bHadMainWindow);
    EXPECT_EQ(m_text, bytes);

    // While the pair is held by a login, not asked at all.
    CString user("me"), password("s3cret");
    LOGIN(user, password);
    {
        ModalScript script;
        EXPECT_EQ(RunProgram(path), 0);
        EXPECT_TRUE(script.Seen().isEmpty()) << script.Seen().join(", ").toStdString();
    }
    LOGOUT();
    EXPECT_EQ(m_text, bytes);
}
