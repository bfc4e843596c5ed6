// The application's printer: one setup for the whole run, in the printing

#include "platform/window/AfxText.h"
// module loaded on first use, and Print Setup.

#include "platform/window/CWinApp.h"

#include "platform/window/AfxMessageBox.h"
#include "platform/window/AfxPrinting.h"

IPrinting* CWinApp::GetPrinting(QString* pReason) {
    if (!m_pPrinting)
        m_pPrinting = AfxCreatePrinting(
            m_strPrintModulePath.empty() ? AfxPrintModulePath() : m_strPrintModulePath, pReason);
    return m_pPrinting.get();
}

IPrinting* CWinApp::GetPrintingForCommand() {
    QString reason;
    IPrinting* pPrinting = GetPrinting(&reason);
    if (!pPrinting)
        AfxMessageBox(AfxText(TextId::printUnavailable).arg(reason), MB_OK | MB_ICONEXCLAMATION);
    return pPrinting;
}

QPrinter* CWinApp::GetPrinter() {
    IPrinting* pPrinting = GetPrinting();
    return pPrinting ? pPrinting->GetPrinter() : nullptr;
}

void CWinApp::OnFilePrintSetup() {
    if (IPrinting* pPrinting = GetPrintingForCommand())
        pPrinting->Setup(AfxGetMainWnd(), AfxApplyDialogColors);
}
