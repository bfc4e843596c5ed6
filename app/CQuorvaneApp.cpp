#include "app/CQuorvaneApp.h"

#include "app/CSessionEnd.h"
#include "app/LoginMode.h"
#include "document/CQuorvaneDoc.h"
#include "document/CRecoveryKeeper.h"
#include "platform/file/CString.h"
#include "platform/file/FullPath.h"
#include "platform/window/AfxMessageBox.h"
#include "platform/window/CSingleDocTemplate.h"
#include "ui/CAboutDlg.h"
#include "ui/CMainFrame.h"
#include "ui/CQuorvaneView.h"
#include "ui/QuorvaneIdentity.h"
#include "ui/QuorvaneProfileNames.h"
#include "ui/Resource.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>

#include <sys/stat.h>

CQuorvaneApp::CQuorvaneApp() : CWinApp(QuorvaneIdentity()) {
    MapCommand(ID_APP_ABOUT, &CQuorvaneApp::OnAppAbout);
}

CQuorvaneApp::~CQuorvaneApp() = default;

CQuorvaneApp::StartMode CQuorvaneApp::ClassifyCommandLine(const std::string& cmdLine) {
    if (cmdLine.empty())
        return StartMode::newDocument;
    // On Linux every absolute path begins with "/": a line that names an
    // existing file is that file, whatever letters follow its slashes.
    struct stat st {};
    if (::stat(FullPath(cmdLine).c_str(), &st) == 0)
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
    // Docks and task bars match a window to its desktop entry by WM_CLASS
    // (the entry's StartupWMClass) or by the entry's file name; both are
    // read when the first window is made, so they are set before it.
    const bool bLogin = mode == StartMode::login;
    QGuiApplication::setApplicationName(QString::fromLatin1(bLogin ? kLoginWmClass : kWmClass));
    QGuiApplication::setDesktopFileName(
        QString::fromLatin1(bLogin ? kLoginDesktopFileName : kDesktopFileName));
    if (mode == StartMode::login) {
        // Nothing follows in either case: the loop ends at once, as no main
        // window exists.
        LoginSettings settings;
        settings.bLogoutOnLock = GetProfileInt(profile::kLogoutOnLock, 0) == 1;
        settings.nIdleMinutes = GetProfileInt(profile::kIdleMinutes, 0);
        settings.nMaxMinutes = GetProfileInt(profile::kMaxMinutes, 0);
        m_bLoginFailed = !RunLoginMode(settings);
        return true;
    }

    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, IDR_MAINFRAME_DOCSTRING,
                                          RUNTIME_CLASS(CQuorvaneDoc), RUNTIME_CLASS(CMainFrame),
                                          RUNTIME_CLASS(CQuorvaneView)));
    m_pSessionEnd = std::make_unique<CSessionEnd>([this] {
        if (m_pRecoveryKeeper)
            m_pRecoveryKeeper->OnSessionEnds();
    });
    m_pRecoveryKeeper = std::make_unique<CRecoveryKeeper>(
        GetProfileInt(CRecoveryKeeper::kSection, CRecoveryKeeper::kSecondsEntry,
                      CRecoveryKeeper::kDefaultSeconds));
    if (mode == StartMode::newDocument) {
        OnFileNew();
        AttachRecovery();
        m_pRecoveryKeeper->Offer();
    } else {
        OpenDocumentFile(m_lpCmdLine);
    }
    return true;
}

CDocument* CQuorvaneApp::OpenDocumentFile(const std::string& path) {
    const CDocument* pOpen = GetDocTemplate() ? GetDocTemplate()->GetDocument() : nullptr;
    const bool bAlreadyOpen = pOpen && !path.empty() && pOpen->GetPathName() == FullPath(path);
    CDocument* pDoc = CWinApp::OpenDocumentFile(path);
    if (!m_pRecoveryKeeper)
        return pDoc;
    AttachRecovery();
    if (pDoc && !bAlreadyOpen)
        m_pRecoveryKeeper->Offer();
    else if (!pDoc)
        m_pRecoveryKeeper->OnChanged();
    return pDoc;
}

void CQuorvaneApp::AttachRecovery() {
    if (m_pRecoveryKeeper && GetDocTemplate())
        m_pRecoveryKeeper->Attach(dynamic_cast<CQuorvaneDoc*>(GetDocTemplate()->GetDocument()));
}

int CQuorvaneApp::Run() {
    // A session that ended during start-up (a question at open) ended the
    // loops that ran then; the main loop must not begin after it.
    if (m_pSessionEnd && m_pSessionEnd->GetSignal() != 0)
        return ExitInstance();
    return CWinApp::Run();
}

int CQuorvaneApp::ExitInstance() {
    // A normal exit has settled the document's changes; what was asked of
    // the copies is done before the program ends.
    m_pRecoveryKeeper.reset();
    if (m_pSessionEnd && m_pSessionEnd->GetSignal() != 0) {
        // Every loop has ended, with no question asked: the document and
        // its window go now, while the application still exists.
        if (CDocument* pDoc = GetDocTemplate() ? GetDocTemplate()->GetDocument() : nullptr)
            pDoc->OnCloseDocument();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    m_pSessionEnd.reset();
    const int code = CWinApp::ExitInstance();
    return m_bLoginFailed ? 1 : code;
}

void CQuorvaneApp::OnAppAbout() {
    CAboutDlg aboutDlg;
    aboutDlg.DoModal();
}
