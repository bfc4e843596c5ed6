/*
 * Carries a document between memory and disk: the path, the modified flag and a file stamp decide
 * what the user is asked, while derived classes supply the content through Serialize and
 * DeleteContents. Opening empties the document before reading; saving writes through CAtomicFile
 * and commits only once the archive has closed. The menu commands go through DoSave, which settles
 * the name, calls OnSaveDocument and then takes over path and stamp. Exceptions caught on the way
 * become a message box and a false result.
 */
#include "platform/window/CDocument.h"

#include "platform/file/CArchive.h"
#include "platform/file/CAtomicFile.h"
#include "platform/file/CFile.h"
#include "platform/file/Exceptions.h"
#include "platform/file/FullPath.h"
#include "platform/window/AfxMessageBox.h"
#include "platform/window/AfxRes.h"
#include "platform/window/AfxText.h"
#include "platform/window/CFrameWnd.h"
#include "platform/window/CSingleDocTemplate.h"
#include "platform/window/CView.h"
#include "platform/window/CWinApp.h"

#include <QFile>
#include <algorithm>
#include <filesystem>
#include <new>

CDocument::CDocument() {
    // No update handler is mapped here, so both commands show as enabled unless a derived class
    // maps one.
    MapCommand(ID_FILE_SAVE, &CDocument::OnFileSave);
    MapCommand(ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs);
}

CDocument::~CDocument() {
    // A view may outlive the document; clearing its back pointer keeps it from following a
    // dangling one.
    for (CView* pView : m_viewList)
        pView->m_pDocument = nullptr;
}

void CDocument::SetPathName(const std::string& path, bool bAddToMRU) {
    m_strPathName = FullPath(path);
    std::string name = std::filesystem::path(m_strPathName).filename().string();
    // Only the title is upper-cased: notes.txt shows as NOTES.TXT. The path is already stored,
    // because SetTitle refreshes the frames at once.
    SetTitle(AfxPathToDisplay(name).toUpper());
    if (bAddToMRU && AfxGetApp())
        AfxGetApp()->AddToRecentFileList(m_strPathName);
}

void CDocument::SetTitle(const QString& title) {
    m_strTitle = title;
    UpdateFrameTitles();
}

void CDocument::UpdateFrameTitles() {
    for (CView* pView : m_viewList)
        if (CFrameWnd* pFrame = pView->GetParentFrame())
            pFrame->OnUpdateFrameTitle();
}

void CDocument::AddView(CView* pView) {
    if (std::find(m_viewList.begin(), m_viewList.end(), pView) == m_viewList.end())
        m_viewList.push_back(pView);
    pView->m_pDocument = this;
}

void CDocument::RemoveView(CView* pView) {
    m_viewList.erase(std::remove(m_viewList.begin(), m_viewList.end(), pView), m_viewList.end());
    pView->m_pDocument = nullptr;
}

bool CDocument::OnCmdMsg(int nID, CCmdUI* pCmdUI) {
    return CCmdTarget::OnCmdMsg(nID, pCmdUI);
}

bool CDocument::OnNewDocument() {
    DeleteContents();
    // With path and stamp gone, the next save prompts for a name and has no earlier file to
    // compare with.
    m_strPathName.clear();
    m_fileStamp.reset();
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnOpenDocument(const std::string& path) {
    CFile file;
    try {
        file.OpenForRead(path);
    } catch (const CException& e) {
        // Nothing of the document has been touched.
        ReportSaveLoadException(path, &e, false);
        return false;
    }
    // Taken before reading, so a change another program makes during the load differs from this
    // stamp and the next save asks.
    std::optional<CFileStamp> stamp = CFileStamp::OfPath(path);

    DeleteContents();
    // Marked modified while it loads: when loading fails from here on, the
    // template knows the document no longer holds what it held.
    SetModifiedFlag(true);
    bool bRead = ReportFailures(
        path, false,
        [&] {
            CArchive ar(&file, CArchive::load);
            Serialize(ar);
            ar.Close();
        },
        [] {});
    if (!bRead)
        return false;
    m_fileStamp = stamp;
    SetModifiedFlag(false);
    return true;
}

// Returns true only when the restore went through; no copy, a refusal or a failure gives false.
bool CDocument::OfferSaveCopy() {
    const std::string path = m_strPathName;
    std::vector<std::string> copies = SaveCopies(path);
    if (copies.empty())
        return false;
    const std::string& copy = copies.front();
    QString prompt = AfxText(TextId::saveCopy)
                         .arg(AfxPathToDisplay(path).toUpper(),
                              AfxPathToDisplay(std::filesystem::path(copy).filename().string()));
    if (AfxMessageBox(prompt, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    try {
        RestoreSaveCopy(path, copy);
    } catch (const CException& e) {
        ReportSaveLoadException(path, &e, true);
        return false; // the file stays open as it is, the copy beside it
    }
    return true;
}

bool CDocument::OnSaveDocument(const std::string& path) {
    // Only a save over the document's own file is checked. Both sides are full paths, so a
    // relative spelling of the same file still matches.
    if (!m_strPathName.empty() && FullPath(path) == m_strPathName && m_fileStamp) {
        // A file that is gone is no one's work: it is simply made again.
        std::optional<CFileStamp> now = CFileStamp::OfPath(path);
        if (now && *now != *m_fileStamp) {
            QString prompt =
                AfxText(TextId::fileChanged).arg(AfxPathToDisplay(m_strPathName).toUpper());
            if (AfxMessageBox(prompt, MB_YESNO | MB_ICONQUESTION) != IDYES)
                return false;
        }
    }
    CAtomicFile file;
    bool bSaved = ReportFailures(
        path, true,
        [&] {
            file.Open(path);
            {
                // The inner scope destroys the archive, which refers to the file, before Commit
                // runs.
                CArchive ar(&file, CArchive::store);
                Serialize(ar);
                ar.Close();
            }
            file.Commit();
            // Kept apart from m_fileStamp, since this save may go to another path; DoSave takes it
            // over along with the name.
            m_savedStamp = file.SavedStamp();
        },
        [&] { file.Abort(); });
    if (!bSaved)
        return false;
    SetModifiedFlag(false);
    return true;
}

bool CDocument::ReportFailures(const std::string& path, bool bSaving,
                               const std::function<void()>& work,
                               const std::function<void()>& onFailure) {
    try {
        work();
        return true;
    } catch (const CException& e) {
        // Cleanup comes before the report, so a failed save is aborted before the box waits for
        // the user.
        onFailure();
        ReportSaveLoadException(path, &e, bSaving);
    } catch (const std::bad_alloc&) {
        onFailure();
        // Wrapped to get the memory error's own text. The bad_alloc handler has to precede that of
        // std::exception, its base.
        CMemoryException e;
        ReportSaveLoadException(path, &e, bSaving);
    } catch (const std::exception&) {
        onFailure();
        ReportSaveLoadException(path, nullptr, bSaving);
    }
    return false;
}

// The document is deleted by the end of this call, so it must live on the heap and callers must
// not touch it afterwards.
void CDocument::OnCloseDocument() {
    // The frames go first; their views let go of the document as they do.
    std::vector<CView*> views = m_viewList;
    // Runs over a copy, because RemoveView erases from m_viewList.
    for (CView* pView : views) {
        RemoveView(pView);
        if (CFrameWnd* pFrame = pView->GetParentFrame())
            pFrame->DestroyFrame();
    }
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this); // deletes this
    else
        delete this;
}

void CDocument::DeleteContents() {}

void CDocument::Serialize(CArchive&) {}

// True tells the caller it may go on: nothing was modified, the save succeeded or the user
// answered No. Any other answer, or a save that failed or was called off, gives false.
bool CDocument::SaveModified() {
    if (!IsModified())
        return true;
    QString name = m_strPathName.empty() ? AfxText(TextId::untitled)
                                         : AfxPathToDisplay(m_strPathName).toUpper();
    QString prompt = AfxText(TextId::askToSave).arg(name);
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL)) {
    case IDYES:
        return DoFileSave();
    case IDNO:
        return true;
    default:
        return false;
    }
}

// An empty path always prompts, suggesting the current path or, for a new document, its title plus
// extension: Untitled and .txt give Untitled.txt. A path that is given is used without asking.
bool CDocument::DoSave(const std::string& path, bool bReplace) {
    std::string newName = path;
    if (newName.empty()) {
        newName = m_strPathName;
        if (newName.empty()) {
            // The title of a new document, with the default extension.
            newName = AfxPathFromDisplay(m_strTitle);
            if (m_pDocTemplate)
                newName +=
                    m_pDocTemplate->GetDocString(CSingleDocTemplate::filterExt).toStdString();
        }
        if (!AfxGetApp() || !AfxGetApp()->DoPromptFileName(newName, false))
            return false;
    }
    if (!OnSaveDocument(newName))
        return false;
    // Reached only after a successful write, so a failed Save As leaves name, title and stamp as
    // they were.
    if (bReplace) {
        SetPathName(newName);
        m_fileStamp = m_savedStamp;
    }
    return true;
}

bool CDocument::DoFileSave() {
    // A document without a path passes an empty string here, which turns Save into Save As.
    return DoSave(m_strPathName);
}

void CDocument::OnFileSave() {
    DoFileSave();
}

void CDocument::OnFileSaveAs() {
    DoSave({});
}

// A null e gets the general text for the operation.
void CDocument::ReportSaveLoadException(const std::string& path, const CException* e,
                                        bool bSaving) {
    std::string text;
    if (e)
        text = e->ReportText(bSaving ? CException::Operation::save : CException::Operation::open);
    else
        text = Text(bSaving ? TextId::failedToSave : TextId::failedToOpen);
    if (!bSaving)
        text += SaveCopyNote(path);
    AfxMessageBox(QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())),
                  MB_OK | MB_ICONEXCLAMATION);
}

QString AfxPathToDisplay(const std::string& path) {
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string AfxPathFromDisplay(const QString& path) {
    return QFile::encodeName(path).toStdString();
}
