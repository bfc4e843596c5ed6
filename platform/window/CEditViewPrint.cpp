// The edit view's printing: File, Print and File, Print Preview over the

#include "platform/window/AfxText.h"
// application's one printer setup (CWinApp::GetPrinting), whose module lays
// the text out and drives the printer. The progress box and the messages are
// the program's own.

#include "platform/window/CEditView.h"

#include "platform/print/IPrinting.h"
#include "platform/window/AfxMessageBox.h"
#include "platform/window/CDocument.h"
#include "platform/window/CWinApp.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QTextDocument>

PrintText CEditView::GetPrintText() const {
    PrintText text;
    text.strText = document()->toRawText();
    text.font = font();
    if (CDocument* pDoc = GetDocument())
        text.strTitle = pDoc->GetTitle();
    text.tabStopDistance = &CEditView::TabStopDistance;
    return text;
}

int CEditView::CountPages() const {
    CWinApp* pApp = AfxGetApp();
    IPrinting* pPrinting = pApp ? pApp->GetPrinting() : nullptr;
    return pPrinting ? pPrinting->CountPages(GetPrintText()) : -1;
}

void CEditView::OnFilePrint() {
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    IPrinting* pPrinting = pApp->GetPrintingForCommand();
    if (!pPrinting)
        return;
    const PrintText text = GetPrintText();
    if (!pPrinting->ChoosePrint(window(), text))
        return;

    // The progress box: the job runs between its updates, so Cancel is heard
    // after every page.
    QProgressDialog box(window());
    box.setWindowTitle(AfxText(TextId::printingTitle));
    box.setCancelButtonText(AfxText(TextId::cancel));
    box.setWindowModality(Qt::ApplicationModal);
    box.setAutoClose(false);
    box.setAutoReset(false);
    box.setMinimumDuration(0);
    AfxApplyDialogColors(&box);
    auto progress = [&](int nPage, int nPages, const QString& strWhere) {
        box.setMaximum(nPages);
        box.setValue(nPage - 1);
        box.setLabelText(
            AfxText(TextId::printingProgress).arg(text.strTitle, strWhere).arg(nPage).arg(nPages));
        if (!box.isVisible())
            box.show();
        QCoreApplication::processEvents();
        return !box.wasCanceled();
    };
    const PrintResult result = pPrinting->Print(text, progress);
    box.hide();
    if (result == PrintResult::Failed)
        AfxMessageBox(AfxText(TextId::printFailed), MB_OK | MB_ICONEXCLAMATION);
}

void CEditView::OnFilePrintPreview() {
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    if (IPrinting* pPrinting = pApp->GetPrintingForCommand())
        pPrinting->Preview(window(), GetPrintText());
}
