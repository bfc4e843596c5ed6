#pragma once
// CQuorvaneApp: the editor's application object. InitInstance sets the
// dialog colours, reads the settings, names the program to the desktop (its
// window class and desktop entry), and then either runs login mode or
// sets up the document template and creates a new document or opens the
// file named by the command line.

#include "platform/window/CWinApp.h"

#include <memory>
#include <string>

class CRecoveryKeeper;
class CSessionEnd;

class CQuorvaneApp : public CWinApp {
public:
    CQuorvaneApp();
    ~CQuorvaneApp() override;

    // How the desktop knows the program's windows: WM_CLASS and the desktop
    // entry (packaging/*.desktop, whose StartupWMClass is the class).
    static constexpr const char* kWmClass = "quorvane";
    static constexpr const char* kDesktopFileName = "org.quorvane.Quorvane";
    static constexpr const char* kLoginWmClass = "quorvane-login";
    static constexpr const char* kLoginDesktopFileName = "org.quorvane.QuorvaneLogin";

    // What a command line asks for.
    enum class StartMode { newDocument, openFile, login };

    // Empty: a new document. A line that names an existing file (as a whole,
    // unchanged): open it, so an absolute path containing "/l" is still a
    // path. Otherwise "/L" or "/l" anywhere: login mode. Anything else: one
    // path to open.
    static StartMode ClassifyCommandLine(const std::string& cmdLine);

    // Returns true on every path, also when nothing could be opened. An
    // untitled start offers what an ended editor left of an untitled
    // document (CRecoveryKeeper).
    bool InitInstance() override;
    // The platform's open; a document that opened offers what an ended
    // editor left of it. A document that stays after a failed open keeps
    // its recovery copy.
    CDocument* OpenDocumentFile(const std::string& path) override;
    // The message loop; none when the session ended before it began.
    int Run() override;
    // The program's exit code: 1 after a login mode that could not serve
    // its pair, else the platform's.
    int ExitInstance() override;

    // Help, About.
    void OnAppAbout();

    // The recovery copies of the editor's document; none in login mode.
    CRecoveryKeeper* GetRecoveryKeeper() const { return m_pRecoveryKeeper.get(); }

private:
    // Attaches the recovery keeper to the template's document.
    void AttachRecovery();

    bool m_bLoginFailed = false;
    std::unique_ptr<CRecoveryKeeper> m_pRecoveryKeeper;
    // SIGTERM and SIGHUP: the recovery copy written, then the editor ends
    // without a question.
    std::unique_ptr<CSessionEnd> m_pSessionEnd;
};
