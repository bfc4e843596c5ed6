#include "platform/window/CDataExchange.h"
#include "platform/window/AfxText.h"

#include "platform/window/AfxMessageBox.h"
#include "platform/window/AfxRes.h"
#include "platform/window/CDialog.h"
#include "platform/window/QtCodePage.h"

#include <QLineEdit>
#include <QWidget>

CDataExchange::CDataExchange(CDialog* pDlgWnd, bool bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

QWidget* CDataExchange::PrepareCtrl(int nIDC) {
    m_pLastCtrl = m_pDlgWnd->GetDlgItem(nIDC);
    m_bEditLastControl = false;
    return m_pLastCtrl;
}

QWidget* CDataExchange::PrepareEditCtrl(int nIDC) {
    QWidget* ctrl = PrepareCtrl(nIDC);
    m_bEditLastControl = true;
    return ctrl;
}

void CDataExchange::Fail() {
    if (m_bSaveAndValidate && m_pLastCtrl) {
        m_pLastCtrl->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(m_pLastCtrl); edit && m_bEditLastControl)
            edit->selectAll();
    }
    throw CUserException();
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    auto* edit = qobject_cast<QLineEdit*>(pDX->PrepareEditCtrl(nIDC));
    if (!edit)
        return;
    if (pDX->m_bSaveAndValidate) {
        const QString text = edit->text();
        // The field holds only characters of the code page; should anything
        // else have got in, it reads as '?' just as it would have shown.
        std::optional<std::string> bytes = codepage::CredentialFromQString(text);
        value = bytes ? CString(std::move(*bytes)) : CString(codepage::FromQStringLossy(text));
    } else {
        edit->setText(codepage::ToQString(value.View()));
    }
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
    if (pDX->m_bSaveAndValidate && value.GetLength() > nChars) {
        AfxMessageBox(AfxText(TextId::stringTooLong).arg(nChars), MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}
