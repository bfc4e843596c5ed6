/*
 * Carries the editor's document between its file, its edit view and the user's commands. Loading
 * runs in a fixed order, header, password, text and then format, while storing goes through
 * whichever format the document holds at that moment. Commands and the menu's check mark share
 * m_pFormat, which is compared by address with the registry's entries. A recovery keeper, where
 * one is attached, hears of changes, new credentials and settled changes.
 */
#include "document/CQuorvaneDoc.h"

#include "credentials/CDefaultPair.h"
#include "credentials/CredentialRules.h"
#include "credentials/SettlePassword.h"
#include "document/IDocumentChanges.h"
#include "format/registry/FormatRegistry.h"
#include "login_api/Login.h"
#include "platform/file/CArchive.h"
#include "platform/file/Exceptions.h"
#include "platform/window/AfxMessageBox.h"
#include "platform/window/AfxText.h"
#include "platform/window/CEditView.h"
#include "platform/window/CWinApp.h"
#include "ui/CEnterPasswordDlg.h"
#include "ui/CSetPasswordDlg.h"
#include "ui/CredentialErrorBox.h"
#include "ui/QuorvaneProfileNames.h"
#include "ui/Resource.h"

CQuorvaneDoc::CQuorvaneDoc() : m_pFormat(&formats::Default()) {
    MapCommand(ID_SET_PASSWORD, &CQuorvaneDoc::OnSetPassword);
    MapCommand(ID_STRONG_ENCRYPTION, &CQuorvaneDoc::OnStrongEncryption);
    MapUpdate(ID_STRONG_ENCRYPTION, &CQuorvaneDoc::OnUpdateStrongEncryption);
}

// The keeper holds a plain pointer to this document, so it must let go before the document is
// gone.
CQuorvaneDoc::~CQuorvaneDoc() {
    if (m_pRecoveryKeeper)
        m_pRecoveryKeeper->Detach(this);
}

// Gives nullptr both without a view and for a view of another kind, so callers test the result.
CEditView* CQuorvaneDoc::GetEditView() const {
    return dynamic_cast<CEditView*>(GetFirstView());
}

void CQuorvaneDoc::Serialize(CArchive& ar) {
    CEditView* pView = GetEditView();
    if (!pView)
        AfxThrowArchiveException(CArchiveException::generic);

    if (ar.IsStoring()) {
        m_pFormat->Write(ar, m_strUser, m_strPassword, *pView);
        return;
    }

    // From here on the document's user name is the file's. Any format: a
    // sealed file's password test is that its ciphertext opens, and the
    // reader keeps what it opened for ReadText.
    const std::unique_ptr<IFormatReader> reader = formats::ReadHeader(ar, m_strUser);
    const PasswordTest test = [&reader](const CSecret& strPassword) {
        return reader->TestPassword(strPassword);
    };

    CEnterPasswordDlg dlg;
    CDefaultPair defaults = CDefaultPair::FromStore(CHECK);
    CSettledPassword settled =
        SettlePassword(m_strUser, test, &defaults, [&dlg](const CString& strUser) {
            dlg.m_strUser = strUser;
            if (dlg.DoModal() != IDOK)
                return CPasswordAnswer::Cancelled();
            return CPasswordAnswer::Typed(std::move(dlg.m_strPassword));
        });
    // This asker never answers stopped, so an unsettled outcome here is a cancel or a password
    // that failed the test.
    if (!settled.IsSettled()) {
        AfxCredentialErrorBox(AfxText(TextId::invalidCredentials));
        AfxThrowArchiveException(CArchiveException::generic);
    }
    m_strPassword = settled.TakePassword();

    reader->ReadText(ar, m_strPassword, *pView);
    // Set last because ReadText may throw, and the document then keeps its former format.
    m_pFormat = &reader->GetFormat();
}

bool CQuorvaneDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument())
        return false;
    if (CEditView* pView = GetEditView())
        pView->DeleteContents();
    const CWinApp* pApp = AfxGetApp();
    const bool bStrong = pApp && pApp->GetProfileInt(profile::kStrongEncryption, 0) != 0;
    m_pFormat = bStrong ? &formats::Strong() : &formats::Default();
    // The text is already emptied, so the change of alphabet has no characters to convert and its
    // result is not checked.
    if (CEditView* pView = GetEditView())
        pView->SetTextAlphabet(m_pFormat->GetTextAlphabet());
    return true;
}

bool CQuorvaneDoc::OnSaveDocument(const std::string& path) {
    // Settled before the base class starts the save, so a cancel here leaves the file on disk
    // untouched.
    if (m_pFormat->NeedsPassword() && m_strPassword.IsEmpty()) {
        if (!AskPassword())
            return false; // cancelled: the user knows
        if (m_strPassword.IsEmpty()) {
            // Confirmed empty: a save that did not happen is said so.
            AfxMessageBox(AfxText(TextId::strongNeedsPassword), MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    }
    if (!CDocument::OnSaveDocument(path))
        return false;
    // Reached only after a successful save; a failed one keeps the recovery copy.
    if (m_pRecoveryKeeper)
        m_pRecoveryKeeper->OnChangesSettled();
    return true;
}

bool CQuorvaneDoc::SaveModified() {
    if (!CDocument::SaveModified())
        return false;
    if (m_pRecoveryKeeper)
        m_pRecoveryKeeper->OnChangesSettled();
    return true;
}

void CQuorvaneDoc::OnStrongEncryption() {
    // The state being switched to, not the present one: any format other than the strong one
    // toggles to strong.
    const bool bOn = m_pFormat != &formats::Strong();
    const IDocumentFormat* pNext = bOn ? &formats::Strong() : &formats::Default();
    // On, the text keeps every character in the strong format's alphabet;
    // off, only a text that the default format can hold goes back to it.
    if (CEditView* pView = GetEditView();
        pView && !pView->SetTextAlphabet(pNext->GetTextAlphabet())) {
        AfxMessageBox(AfxText(TextId::staysSealed), MB_OK | MB_ICONEXCLAMATION);
        return; // the item stays checked
    }
    // Changed only once the view has accepted the alphabet, so a refused switch leaves format and
    // text matching.
    m_pFormat = pNext;
    // Must precede OnChanged, since the keeper ignores a document that is not marked modified.
    SetModifiedFlag(true);
    if (m_pRecoveryKeeper)
        m_pRecoveryKeeper->OnChanged();
}

void CQuorvaneDoc::OnUpdateStrongEncryption(CCmdUI* pCmdUI) {
    pCmdUI->Enable(true);
    pCmdUI->SetCheck(m_pFormat == &formats::Strong() ? 1 : 0);
}

void CQuorvaneDoc::OnSetPassword() {
    if (AskPassword() && m_pRecoveryKeeper)
        m_pRecoveryKeeper->OnCredentialsChanged();
}

bool CQuorvaneDoc::AskPassword() {
    CSetPasswordDlg dlg;
    dlg.m_strUser = m_strUser;
    const bool bOk = dlg.DoModal() == IDOK;
    // Name and password are taken together, so a cancel leaves the old pair whole. OK with an
    // empty password still returns true, which is why OnSaveDocument checks for emptiness again.
    if (bOk) {
        m_strUser = dlg.m_strUser;
        m_strPassword = std::move(dlg.m_strPassword);
    }
    return bOk;
}
