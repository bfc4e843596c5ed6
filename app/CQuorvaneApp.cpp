#include "CQuorvaneApp.h"

#include "AfxMessageBox.h"
#include "CAboutDlg.h"
#include "CMainFrame.h"
#include "CQuorvaneDoc.h"
#include "CQuorvaneView.h"
#include "CSingleDocTemplate.h"
#include "CString.h"
#include "LoginMode.h"
#include "Resource.h"

#include <sys/stat.h>

CQuorvaneApp::CQuorvaneApp() {
    MapCommand(ID_APP_ABOUT, &CQuorvaneApp::OnAppAbout);
}

CQuorvaneApp::~CQuorvaneApp() = default;

CQuorvaneApp::StartMode CQuorvaneApp::ClassifyCommandLine(const std::string& cmdLine) {
    if (cmdLine.empty())
        return StartMode::newDocument;
    // On Linux every absolute path begins with "/": a line that names an
    // existing file is that file, whatever letters follow its slashes.
    struct stat st {};
    if (::stat(AfxFullPath(cmdLine).c_str(), &st) == 0)
        return StartMode::openFile;
    const CString line(cmdLine);
    if (CString(line).Find("/L") >= 0)
        return StartMode::login;
    if (CString(line).Find("/l") >= 0)
        return StartMode::login;
    return StartMode::openFile;
}

bool CQuorvaneApp::InitInstance() {
    SetDialogBkColor(QColor(192, 192, 192), QColor(0, 0, 0));
    LoadStdProfileSettings();

    const StartMode mode = ClassifyCommandLine(m_lpCmdLine);
    if (mode == StartMode::login) {
        RunLoginMode();
        return true;
    }

    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, IDR_MAINFRAME_DOCSTRING,
                                          RUNTIME_CLASS(CQuorvaneDoc), RUNTIME_CLASS(CMainFrame),
                                          RUNTIME_CLASS(CQuorvaneView)));
    if (mode == StartMode::newDocument)
        OnFileNew();
    else
        OpenDocumentFile(m_lpCmdLine);
    return true;
}

int CQuorvaneApp::ExitInstance() {
    return CWinApp::ExitInstance();
}

void CQuorvaneApp::OnAppAbout() {
    CAboutDlg aboutDlg;
    aboutDlg.DoModal();
}
