#pragma once
// CDocument: a document with a path, a title and a modified flag, the save
// question, and the open and save paths with their failure messages.
//
// Opening reads the file through CFile::OpenForRead (regular files only) and
// a loading archive; saving writes through CAtomicFile, so a failed save
// leaves the old file byte for byte as it was and the document modified.
// Before it replaces its own file, the document checks that the file is
// still the one it opened or last saved, and asks when another program
// changed or replaced it.
// Failures inside Serialize arrive as the platform's exceptions and are shown
// with CException::ReportText.

#include "platform/file/CFileStamp.h"
#include "platform/window/CCmdTarget.h"

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CArchive;
class CException;
class CSingleDocTemplate;
class CView;

class CDocument : public CCmdTarget {
public:
    CDocument();
    ~CDocument() override;

    // The full path of the document's file; empty while it has none.
    const std::string& GetPathName() const { return m_strPathName; }
    // Sets the full path (made absolute and clean), the title (the file name
    // in capital letters) and, with bAddToMRU, puts the path first in the
    // recent-file list.
    virtual void SetPathName(const std::string& path, bool bAddToMRU = true);
    const QString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const QString& title);

    bool IsModified() const { return m_bModified; }
    // Whether the document's text is secret, for the application's clipboard
    // policy (a view derived from CEditView asks it at each copy). The base:
    // never.
    virtual bool IsContentSecret() const { return false; }
    void SetModifiedFlag(bool bModified = true) { m_bModified = bModified; }

    CSingleDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    void AddView(CView* pView);
    void RemoveView(CView* pView);
    CView* GetFirstView() const { return m_viewList.empty() ? nullptr : m_viewList.front(); }
    const std::vector<CView*>& GetViews() const { return m_viewList; }

    // Routes a command to the document's own map (the document is the second
    // stop on the route, after the view).
    bool OnCmdMsg(int nID, CCmdUI* pCmdUI) override;

    // Empties the path and clears the modified flag. Returns false when the
    // document cannot be made.
    virtual bool OnNewDocument();
    // Loads `path`. A file that cannot be opened is reported and nothing of
    // the document changes; a failure while reading is reported, and the
    // document is left modified so that its template knows it was touched.
    virtual bool OnOpenDocument(const std::string& path);
    // After the document's file opened: when an unfinished save left a copy
    // of the file's earlier content beside it, asks whether to put that
    // back. Returns true when it was put back (the file is then to be
    // opened again); false for No, no copy, or a failure (reported).
    bool OfferSaveCopy();
    // Writes the document to `path` atomically. When `path` is the
    // document's own file and another program changed or replaced that file
    // since it was opened or last saved, asks first; No abandons the save
    // (nothing written, returns false). On failure: reported, the old file
    // untouched, the document still modified.
    virtual bool OnSaveDocument(const std::string& path);
    // Closes the document's frames and deletes the document.
    virtual void OnCloseDocument();
    // Resets the document's data before it is reused; the base does nothing.
    virtual void DeleteContents();
    // Reads or writes the document's data; the base does nothing.
    virtual void Serialize(CArchive& ar);

    // The save question: returns true when the document may be replaced
    // (unmodified, No, or Yes and the save succeeded), false for Cancel or
    // a save that failed or was cancelled.
    virtual bool SaveModified();

    // Saves to `path`, or asks for a name first when `path` is empty. With
    // bReplace the document takes the new path. Returns false when the save
    // failed or the dialog was cancelled.
    bool DoSave(const std::string& path, bool bReplace = true);
    // File Save: saves to the document's path, or through Save As when it has
    // none.
    bool DoFileSave();

    // Shows the message for a failed open or save (`e` may be null). A failed
    // open names the copy of the old bytes that an unfinished save left.
    virtual void ReportSaveLoadException(const std::string& path, const CException* e,
                                         bool bSaving);

    // Brings the frames' captions up to date with the title.
    void UpdateFrameTitles();

protected:
    void OnFileSave();
    void OnFileSaveAs();

private:
    // Runs `work` (an open's or a save's reading and writing); whatever it
    // throws runs `onFailure`, is reported through ReportSaveLoadException
    // and gives false. No memory shows as CMemoryException; any other error
    // as a failure without an exception.
    bool ReportFailures(const std::string& path, bool bSaving, const std::function<void()>& work,
                        const std::function<void()>& onFailure);

    friend class CSingleDocTemplate;
    std::string m_strPathName;
    QString m_strTitle;
    bool m_bModified = false;
    // The document's file as it was opened or last saved, and the file the
    // last save wrote.
    std::optional<CFileStamp> m_fileStamp;
    std::optional<CFileStamp> m_savedStamp;
    CSingleDocTemplate* m_pDocTemplate = nullptr;
    std::vector<CView*> m_viewList;
};

// A file-system path as text for display, and back.
QString AfxPathToDisplay(const std::string& path);
std::string AfxPathFromDisplay(const QString& path);
