#pragma once
// CWinApp: the one application object. main() creates the QApplication and
// calls AfxWinMain, which runs InitInstance and then Run: the message loop,
// which ends at once when no main window exists, then ExitInstance.
//
// The application keeps the single document template, the main frame, the
// recent-file list and the settings file (CProfile), and handles File New,
// File Open, the recent-file entries and Exit.

#include "platform/window/CCmdTarget.h"
#include "platform/window/CSearchState.h"
#include "platform/window/ProfileNames.h"

#include <QString>
#include <memory>
#include <string>
#include <vector>

struct CAppIdentity;
class CDocument;
class CFrameWnd;
class CProfile;
class IPrinting;
class QPrinter;
class CRecentFileList;
class CSingleDocTemplate;

class CWinApp : public CCmdTarget {
public:
    // Registers itself as AfxGetApp(); only one exists at a time. Takes the
    // application's identity as it is set (AfxSetAppIdentity); the title is
    // `pszAppName` when given, else the identity's.
    explicit CWinApp(const char* pszAppName = nullptr);
    // The same for an application that names itself: sets `identity` as the
    // application's first.
    explicit CWinApp(const CAppIdentity& identity);
    ~CWinApp() override;

    // Start-up; the base does nothing and returns true.
    virtual bool InitInstance();
    // The message loop; returns ExitInstance's result.
    virtual int Run();
    // Writes the settings back; returns the exit code, 0.
    virtual int ExitInstance();

    // Takes ownership of the application's one document template.
    void AddDocTemplate(CSingleDocTemplate* pTemplate);
    CSingleDocTemplate* GetDocTemplate() const { return m_pDocTemplate.get(); }

    // The search that the application's views share: Find and Replace start
    // from it and leave what they asked for in it.
    CSearchState& GetSearchState() { return m_search; }

    // Opens `path` (made a full path first) in the document template. When it
    // is exactly the path of the open document, nothing is loaded and nothing
    // asked: the window comes to the front. Returns the document or nullptr.
    virtual CDocument* OpenDocumentFile(const std::string& path);

    // The main window (nullptr when none). Setting nullptr while the message
    // loop runs ends the loop.
    void SetMainFrame(CFrameWnd* pFrame);
    CFrameWnd* m_pMainWnd = nullptr;

    // The command line: the program's arguments joined by single blanks.
    std::string m_lpCmdLine;
    // The application title, the caption of message boxes.
    QString m_strAppTitle;
    // "[Settings]" PreviewPages, kept and written back; nothing uses it.
    int m_nNumPreviewPages = 0;

    // Puts a full path first in the recent-file list.
    virtual void AddToRecentFileList(const std::string& path);
    std::vector<std::string> GetRecentFiles() const;

    // Reads the settings file: up to nMaxMRU recent files and PreviewPages.
    void LoadStdProfileSettings(unsigned nMaxMRU = 4);
    // Writes them back when they changed since they were read.
    void SaveStdProfileSettings();
    // An integer of the settings file as LoadStdProfileSettings read it, or
    // nDefault when the key is missing or not a number.
    int GetProfileInt(const char* pszSection, const char* pszEntry, int nDefault) const;
    int GetProfileInt(const profile::Entry& entry, int nDefault) const {
        return GetProfileInt(entry.pszSection, entry.pszKey, nDefault);
    }
    // Where the settings live (AfxSettingsPath of the identity unless set
    // otherwise).
    std::string m_strProfilePath;

    // Runs File Open (bOpenFileDialog) or File Save As; `fileName` proposes a
    // name and receives the chosen full path. Returns false when cancelled.
    virtual bool DoPromptFileName(std::string& fileName, bool bOpenFileDialog);

    // The one printer setup of the run (CWinAppPrint.cpp), in the printing
    // module: the module is loaded and the setup made on first use; changed
    // by Print Setup and the Print dialog, kept until the application object
    // goes. nullptr when the module cannot be loaded, *pReason (may be null)
    // then saying why; the next call tries again.
    IPrinting* GetPrinting(QString* pReason = nullptr);
    // The same for a print command: when the module cannot be loaded, the
    // message box "Printing is not available: REASON." and nullptr.
    IPrinting* GetPrintingForCommand();
    // The setup's printer, or nullptr when the module cannot be loaded.
    QPrinter* GetPrinter();
    // Where the printing module is loaded from: AfxPrintModulePath(), beside
    // the program, while this is empty.
    std::string m_strPrintModulePath;

protected:
    void OnFileNew();
    void OnFileOpen();
    void OnAppExit();
    void OnOpenRecentFile(int nID);
    void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);
    // File, Print Setup: the page setup of the printer.
    void OnFilePrintSetup();

private:
    CSearchState m_search;
    std::unique_ptr<CSingleDocTemplate> m_pDocTemplate;
    std::unique_ptr<CRecentFileList> m_pRecentFileList;
    std::unique_ptr<CProfile> m_pProfile;
    std::unique_ptr<IPrinting> m_pPrinting;
    std::vector<std::string> m_loadedRecentFiles;
    int m_nLoadedPreviewPages = 0;
    bool m_bRunning = false;
};

// The application object, or nullptr.
CWinApp* AfxGetApp();

// The program's entry after the QApplication exists: collects the command
// line from argv, runs InitInstance and Run, returns the exit code.
int AfxWinMain(int argc, char** argv);

// The arguments after the program name joined by single blanks.
std::string AfxJoinCommandLine(int argc, char** argv);
