#pragma once
// CSingleDocTemplate: ties one document class, one frame class and one view
// class together. It creates the document, its frame and its view with the
// first New or Open and reuses them for every later one.

#include "platform/window/CRuntimeClass.h"

#include <QString>
#include <memory>
#include <string>

class CDocument;
class CFrameWnd;

class CSingleDocTemplate {
public:
    // The fields of the document-type string, separated by '\n'.
    enum DocStringIndex { windowTitle = 0, docName, fileNewName, filterName, filterExt };

    // `pszDocString` is the document-type string of resource nIDResource.
    CSingleDocTemplate(int nIDResource, const char* pszDocString, const CRuntimeClass* pDocClass,
                       const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass);
    ~CSingleDocTemplate();
    CSingleDocTemplate(const CSingleDocTemplate&) = delete;
    CSingleDocTemplate& operator=(const CSingleDocTemplate&) = delete;

    QString GetDocString(DocStringIndex index) const;

    // The one document, or nullptr before the first New or Open.
    CDocument* GetDocument() const { return m_pOnlyDoc; }

    // New (empty path) or Open. Asks the open document whether it may be
    // replaced first. When no document existed, creates document, frame and
    // view; the frame becomes the main window and is shown. After a failed
    // open of a new document, frame and document are destroyed; after a
    // failed open that touched an existing document, that document becomes
    // an empty "Untitled" one; a file that could not be opened at all changes
    // nothing. Returns the document, or nullptr on failure or Cancel.
    CDocument* OpenDocumentFile(const std::string& path, bool bMakeVisible = true);

    // Gives a document the default title ("Untitled").
    void SetDefaultTitle(CDocument* pDocument);

    // Called by the document when it is closed; deletes it.
    void RemoveDocument(CDocument* pDocument);

private:
    CDocument* CreateNewDocument();
    CFrameWnd* CreateNewFrame(CDocument* pDoc);

    int m_nIDResource;
    QString m_strDocStrings;
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;
    CDocument* m_pOnlyDoc = nullptr;
};
