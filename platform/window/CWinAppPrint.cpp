// The application's printer: one setup for the whole run, and Print Setup.

#include "platform/window/CWinApp.h"

#include "platform/window/AfxMessageBox.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrinter>

QPrinter* CWinApp::GetPrinter() {
    if (!m_pPrinter) {
        m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // Margins of 2 cm on a printer that gives none of its own.
        if (m_pPrinter->pageLayout().margins().isNull())
            m_pPrinter->setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    }
    return m_pPrinter.get();
}

void CWinApp::OnFilePrintSetup() {
    QPageSetupDialog dlg(GetPrinter(), AfxGetMainWnd());
    dlg.setWindowTitle(QStringLiteral("Print Setup"));
    AfxApplyDialogColors(&dlg);
    dlg.exec();
}
