/*
 * Runs an application from its command line to its exit code and routes the File commands to one
 * document template. AfxWinMain works on the object that the constructor registered, so one has to
 * exist before the call. File Open and the recent-file entries meet in OpenDocumentFile, while
 * File New goes straight to the template with an empty path. LoadStdProfileSettings keeps a copy
 * of what it read, and ExitInstance saves by comparing against that copy.
 */
#include "platform/window/CWinApp.h"

#include "platform/file/FullPath.h"
#include "platform/file/LongWork.h"
#include "platform/print/IPrinting.h"
#include "platform/window/AfxMessageBox.h"
#include "platform/window/AfxRes.h"
#include "platform/window/AfxText.h"
#include "platform/window/BusyWork.h"
#include "platform/window/CAppIdentity.h"
#include "platform/window/CDocument.h"
#include "platform/window/CFileDialog.h"
#include "platform/window/CFrameWnd.h"
#include "platform/window/CProfile.h"
#include "platform/window/CRecentFileList.h"
#include "platform/window/CSingleDocTemplate.h"
#include "platform/window/QtSettingsFolder.h"

#include <QApplication>
#include <QStringList>

namespace {

CWinApp* g_pApp = nullptr;

// Sets the identity before the title is taken from it; no title of its own.
const char* SetIdentity(const CAppIdentity& identity) {
    AfxSetAppIdentity(identity);
    return nullptr;
}

} // namespace

CWinApp* AfxGetApp() {
    return g_pApp;
}

CWinApp::CWinApp(const char* pszAppName)
    : m_strAppTitle(pszAppName ? QString::fromLatin1(pszAppName)
                               : AfxText(AfxGetAppIdentity().m_title)),
      m_pProfile(std::make_unique<CProfile>()) {
    g_pApp = this;
    SetLongWorkRunner(&RunBusyWork);
    MapCommand(ID_FILE_NEW, &CWinApp::OnFileNew);
    MapCommand(ID_FILE_OPEN, &CWinApp::OnFileOpen);
    MapCommand(ID_APP_EXIT, &CWinApp::OnAppExit);
    MapCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE4, &CWinApp::OnOpenRecentFile);
    MapUpdateRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE4, &CWinApp::OnUpdateRecentFileMenu);
    MapCommand(ID_FILE_PRINT_SETUP, &CWinApp::OnFilePrintSetup);
}

// The argument is evaluated before the other constructor starts, so the identity is in place when
// m_strAppTitle is initialised; the nullptr it yields selects the identity's title.
CWinApp::CWinApp(const CAppIdentity& identity) : CWinApp(SetIdentity(identity)) {}

CWinApp::~CWinApp() {
    SetLongWorkRunner(nullptr);
    // The document goes before the frame's widgets are torn down.
    m_pDocTemplate.reset();
    // Both main-window pointers are cleared before the delete, so code that the frame's destructor
    // runs finds m_pMainWnd null instead of a window half torn down.
    if (m_pMainWnd) {
        CFrameWnd* pFrame = m_pMainWnd;
        m_pMainWnd = nullptr;
        AfxSetMainWnd(nullptr);
        delete pFrame;
    }
    // An object constructed later has replaced g_pApp and keeps its registration.
    if (g_pApp == this)
        g_pApp = nullptr;
}

bool CWinApp::InitInstance() {
    return true;
}

int CWinApp::Run() {
    if (!m_pMainWnd)
        return ExitInstance();
    // Set only around exec(), so that SetMainFrame(nullptr) calls exit() just when there is a loop
    // to end. The loop's own result is dropped in favour of ExitInstance's.
    m_bRunning = true;
    QApplication::exec();
    m_bRunning = false;
    return ExitInstance();
}

int CWinApp::ExitInstance() {
    SaveStdProfileSettings();
    return 0;
}

void CWinApp::AddDocTemplate(CSingleDocTemplate* pTemplate) {
    // A template added earlier is deleted here, as the pointer holds just one.
    m_pDocTemplate.reset(pTemplate);
}

void CWinApp::SetMainFrame(CFrameWnd* pFrame) {
    m_pMainWnd = pFrame;
    AfxSetMainWnd(pFrame);
    if (!pFrame && m_bRunning)
        QApplication::exit(0);
}

CDocument* CWinApp::OpenDocumentFile(const std::string& path) {
    if (!m_pDocTemplate)
        return nullptr;
    std::string full = FullPath(path);
    // The empty check keeps a path that could not be made full from matching a document that has
    // no path name yet.
    if (CDocument* pDoc = m_pDocTemplate->GetDocument();
        pDoc && !full.empty() && pDoc->GetPathName() == full) {
        // Already open: nothing is loaded and nothing asked.
        if (m_pMainWnd) {
            m_pMainWnd->raise();
            m_pMainWnd->activateWindow();
        }
        return pDoc;
    }
    return m_pDocTemplate->OpenDocumentFile(full);
}

void CWinApp::AddToRecentFileList(const std::string& path) {
    if (m_pRecentFileList)
        m_pRecentFileList->Add(path);
}

std::vector<std::string> CWinApp::GetRecentFiles() const {
    return m_pRecentFileList ? m_pRecentFileList->GetNames() : std::vector<std::string>{};
}

void CWinApp::LoadStdProfileSettings(unsigned nMaxMRU) {
    // A path set before this call wins over the identity's default.
    if (m_strProfilePath.empty())
        m_strProfilePath = AfxSettingsPath(AfxGetAppIdentity());
    m_pProfile->Load(m_strProfilePath);
    if (nMaxMRU > 0) {
        m_pRecentFileList = std::make_unique<CRecentFileList>(profile::kRecentFileSection,
                                                              profile::kRecentFileKey, nMaxMRU);
        m_pRecentFileList->ReadList(*m_pProfile);
        // SaveStdProfileSettings compares with this snapshot to decide whether to write.
        m_loadedRecentFiles = m_pRecentFileList->GetNames();
    }
    m_nNumPreviewPages =
        m_pProfile->GetInt(profile::kPreviewPages.pszSection, profile::kPreviewPages.pszKey, 0);
    m_nLoadedPreviewPages = m_nNumPreviewPages;
}

int CWinApp::GetProfileInt(const char* pszSection, const char* pszEntry, int nDefault) const {
    return m_pProfile->GetInt(pszSection, pszEntry, nDefault);
}

void CWinApp::SaveStdProfileSettings() {
    if (!m_pRecentFileList || m_strProfilePath.empty())
        return;
    if (m_pRecentFileList->GetNames() == m_loadedRecentFiles &&
        m_nNumPreviewPages == m_nLoadedPreviewPages)
        return; // unchanged: the file stays exactly as it was
    m_pRecentFileList->WriteList(*m_pProfile);
    // 0 is also what a missing key reads as, so a file without PreviewPages does not gain the key
    // when only the recent files changed.
    if (m_nNumPreviewPages != 0)
        m_pProfile->SetInt(profile::kPreviewPages.pszSection, profile::kPreviewPages.pszKey,
                           m_nNumPreviewPages);
    // The snapshots move on only after a successful save; after a failed one the values still
    // differ and the next call tries again.
    if (m_pProfile->Save(m_strProfilePath)) {
        m_loadedRecentFiles = m_pRecentFileList->GetNames();
        m_nLoadedPreviewPages = m_nNumPreviewPages;
    }
}

bool CWinApp::DoPromptFileName(std::string& fileName, bool bOpenFileDialog) {
    QString filterName;
    QString filterExt;
    if (m_pDocTemplate) {
        filterName = m_pDocTemplate->GetDocString(CSingleDocTemplate::filterName);
        filterExt = m_pDocTemplate->GetDocString(CSingleDocTemplate::filterExt);
    }
    CFileDialog dlg(bOpenFileDialog, filterExt, fileName);
    // An extension of ".txt" gives the pattern "*.txt". Without a template both strings are empty
    // and only the all-files filter is offered.
    if (!filterName.isEmpty() && !filterExt.isEmpty())
        dlg.AddFilter(filterName, {QStringLiteral("*") + filterExt});
    dlg.AddFilter(AfxText(TextId::allFilesFilter), {QStringLiteral("*")});
    if (dlg.DoModal() != IDOK)
        return false;
    fileName = dlg.GetPathName();
    return true;
}

void CWinApp::OnFileNew() {
    if (m_pDocTemplate)
        m_pDocTemplate->OpenDocumentFile({});
}

void CWinApp::OnFileOpen() {
    std::string fileName;
    if (!DoPromptFileName(fileName, true))
        return;
    OpenDocumentFile(fileName);
}

void CWinApp::OnAppExit() {
    // close() asks the window, which can refuse, so Exit does not quit the loop directly.
    if (m_pMainWnd)
        m_pMainWnd->close();
}

void CWinApp::OnOpenRecentFile(int nID) {
    // This is a copy, so the path passed on stays valid even if opening the file reorders the
    // list.
    auto names = GetRecentFiles();
    // ID_FILE_MRU_FILE1 + 2 gives index 2, the third name; with two names stored it fails the size
    // check and nothing opens.
    auto index = static_cast<std::size_t>(nID - ID_FILE_MRU_FILE1);
    if (index >= names.size())
        return;
    // An entry whose file fails to open stays in the list.
    OpenDocumentFile(names[index]);
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) {
    auto index = static_cast<std::size_t>(pCmdUI->m_nID - ID_FILE_MRU_FILE1);
    pCmdUI->Enable(index < GetRecentFiles().size());
}

// Quoting is not restored: the arguments "a" and "b c" become "a b c".
std::string AfxJoinCommandLine(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line += ' ';
        line += argv[i];
    }
    return line;
}

int AfxWinMain(int argc, char** argv) {
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return 0;
    // Set before InitInstance, so an override can read the command line there.
    pApp->m_lpCmdLine = AfxJoinCommandLine(argc, argv);
    // What a killed run left of Qt's settings goes before this run starts.
    RemoveStaleQtSettingsFolders();
    if (!pApp->InitInstance()) {
        // A start-up that returns false still goes through ExitInstance, so changed settings are
        // written, but the exit code is 0 whatever it returns.
        pApp->ExitInstance();
        return 0;
    }
    return pApp->Run();
}
