#include "platform/window/CDataExchange.h"

#include "platform/file/CodePage.h"
#include "platform/window/AfxMessageBox.h"
#include "platform/window/AfxRes.h"
#include "platform/window/AfxText.h"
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

void DDX_Text(CDataExchange* pDX, int nIDC, CSecret& value) {
    auto* edit = qobject_cast<QLineEdit*>(pDX->PrepareEditCtrl(nIDC));
    if (!edit || !pDX->m_bSaveAndValidate)
        return;
    // `text` shares the field's characters; they are read in place.
    const QString text = edit->text();
    CSecret password;
    password.Reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        // As with any other field, a character that got in without being
        // in the code page reads as '?', as it would have shown.
        if (!codepage::AppendPasswordCharacter(password, c))
            password.Append('?');
    }
    value = std::move(password);
}

namespace {

void CheckMaxChars(CDataExchange* pDX, std::size_t nLength, int nChars) {
    if (pDX->m_bSaveAndValidate && nLength > static_cast<std::size_t>(nChars)) {
        AfxMessageBox(AfxText(TextId::stringTooLong).arg(nChars), MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

} // namespace

void DDV_MaxChars(CDataExchange* pDX, const CSecret& value, int nChars) {
    CheckMaxChars(pDX, value.Size(), nChars);
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
    CheckMaxChars(pDX, value.View().size(), nChars);
}
