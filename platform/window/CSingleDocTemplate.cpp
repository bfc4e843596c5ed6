/*
 * Runs New and Open for a program that holds one document at a time. OpenDocumentFile asks an
 * existing document to give way or builds a document and its frame, then fills the document and
 * finally shows the frame. m_pOnlyDoc decides which way it goes: it is set on creation and cleared
 * on removal. Document and template point at each other, so both links are cut before a document
 * is deleted.
 */
#include "platform/window/CSingleDocTemplate.h"

#include "platform/window/AfxMessageBox.h"
#include "platform/window/AfxRes.h"
#include "platform/window/AfxText.h"
#include "platform/window/CDocument.h"
#include "platform/window/CFrameWnd.h"
#include "platform/window/CView.h"
#include "platform/window/CWinApp.h"

#include <QStringList>

CSingleDocTemplate::CSingleDocTemplate(int nIDResource, const char* pszDocString,
                                       const CRuntimeClass* pDocClass,
                                       const CRuntimeClass* pFrameClass,
                                       const CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_strDocStrings(QString::fromLatin1(pszDocString)),
      m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass) {}

CSingleDocTemplate::~CSingleDocTemplate() {
    if (m_pOnlyDoc) {
        CDocument* pDoc = m_pOnlyDoc;
        m_pOnlyDoc = nullptr;
        pDoc->m_pDocTemplate = nullptr;
        delete pDoc;
    }
}

QString CSingleDocTemplate::GetDocString(DocStringIndex index) const {
    QStringList fields = m_strDocStrings.split(QLatin1Char('\n'));
    // Trailing fields may be left out: a string of two fields gives an empty result for
    // filterName, index 3.
    if (index >= fields.size())
        return QString();
    // The names are rows of the application's texts; the extension is not a text.
    if (index == filterExt)
        return fields[index];
    return AfxTranslate("Application", fields[index].toLatin1().constData());
}

CDocument* CSingleDocTemplate::CreateNewDocument() {
    auto* pDoc = CreateObjectAs<CDocument>(m_pDocClass);
    if (!pDoc)
        return nullptr;
    // Both links are in place before CreateNewFrame hands the document to the frame.
    pDoc->m_pDocTemplate = this;
    m_pOnlyDoc = pDoc;
    return pDoc;
}

CFrameWnd* CSingleDocTemplate::CreateNewFrame(CDocument* pDoc) {
    auto* pFrame = CreateObjectAs<CFrameWnd>(m_pFrameClass);
    if (!pFrame)
        return nullptr;
    if (!pFrame->LoadFrame(m_nIDResource, GetDocString(windowTitle), pDoc, m_pViewClass)) {
        // DestroyFrame hides the frame and defers its deletion to the event loop, so the pointer
        // is given up here rather than deleted.
        pFrame->DestroyFrame();
        return nullptr;
    }
    return pFrame;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument) {
    QString title = GetDocString(docName);
    pDocument->SetTitle(title.isEmpty() ? AfxText(TextId::untitled) : title);
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDocument) {
    // The caller's pointer is dead after this call, whether or not it was the document held here.
    if (pDocument == m_pOnlyDoc)
        m_pOnlyDoc = nullptr;
    pDocument->m_pDocTemplate = nullptr;
    delete pDocument;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(const std::string& path, bool bMakeVisible) {
    CDocument* pDoc = m_pOnlyDoc;
    CFrameWnd* pFrame = nullptr;
    bool bCreated = false;
    bool bWasModified = false;

    if (pDoc) {
        // False means the user cancelled or the save failed; nothing has been changed yet, so the
        // open document stays as it was.
        if (!pDoc->SaveModified())
            return nullptr;
        if (CView* pView = pDoc->GetFirstView())
            pFrame = pView->GetParentFrame();
    } else {
        pDoc = CreateNewDocument();
        if (pDoc)
            pFrame = CreateNewFrame(pDoc);
        if (!pDoc || !pFrame) {
            AfxMessageBox(AfxText(TextId::failedToCreateDoc), MB_OK | MB_ICONEXCLAMATION);
            if (pDoc)
                RemoveDocument(pDoc);
            return nullptr;
        }
        bCreated = true;
    }

    if (path.empty()) {
        SetDefaultTitle(pDoc);
        // On failure only a document made by this call is closed; one that existed before stays
        // open.
        if (!pDoc->OnNewDocument()) {
            if (bCreated)
                pDoc->OnCloseDocument();
            return nullptr;
        }
    } else {
        // Clearing the flag first turns it into a probe: if it is still clear after a failed load,
        // the content was not touched and the remembered value is put back. If it is set, the load
        // had begun to change the document, which is then reset.
        bWasModified = pDoc->IsModified();
        pDoc->SetModifiedFlag(false);
        if (!pDoc->OnOpenDocument(path)) {
            if (bCreated) {
                // Nothing was open before: discard document and frame.
                pDoc->OnCloseDocument();
            } else if (!pDoc->IsModified()) {
                // The file never reached the document: it is as it was.
                pDoc->SetModifiedFlag(bWasModified);
            } else {
                // The half-read document is not kept.
                SetDefaultTitle(pDoc);
                // If even the empty document cannot be made, nothing usable is left to show, so it
                // is closed.
                if (!pDoc->OnNewDocument())
                    pDoc->OnCloseDocument();
            }
            return nullptr;
        }
        // Reached only after a successful load, so a failed open does not set the new path here.
        pDoc->SetPathName(path);
    }

    if (pFrame) {
        if (bCreated && AfxGetApp() && !AfxGetApp()->m_pMainWnd)
            AfxGetApp()->SetMainFrame(pFrame);
        pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
    }
    // What an unfinished save left is the user's to settle, with the file
    // in view; the earlier content put back is opened as any file.
    if (!path.empty() && pDoc->OfferSaveCopy())
        return OpenDocumentFile(path, bMakeVisible);
    return pDoc;
}
