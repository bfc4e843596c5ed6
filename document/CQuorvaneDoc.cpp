#include "document/CQuorvaneDoc.h"

#include "cipher/Cipher.h"
#include "cipher/DocumentFile.h"
#include "login_api/Login.h"
#include "platform/file/CArchive.h"
#include "platform/file/Exceptions.h"
#include "platform/window/AfxMessageBox.h"
#include "platform/window/CEditView.h"
#include "ui/CEnterPasswordDlg.h"
#include "ui/CSetPasswordDlg.h"
#include "ui/Resource.h"

#include <cstring>

namespace {

const char* const kMsgInvalidCredentials = "Invalid username and/or password.";

// CHECK's buffers hold the default password: wiped when done.
struct LoginBuffers {
    char user[kLoginBufferSize] = {};
    char password[kLoginBufferSize] = {};
    ~LoginBuffers() {
        SecureZero(user, sizeof user);
        SecureZero(password, sizeof password);
    }
};

// The bytes up to the terminating zero, never past the buffer.
CString FromBuffer(const char* buf) {
    return CString(buf, ::strnlen(buf, kLoginBufferSize - 1));
}

} // namespace

CQuorvaneDoc::CQuorvaneDoc() {
    MapCommand(ID_SET_PASSWORD, &CQuorvaneDoc::OnSetPassword);
}

CQuorvaneDoc::~CQuorvaneDoc() {
    m_strPassword.Wipe();
}

CEditView* CQuorvaneDoc::GetEditView() const {
    return dynamic_cast<CEditView*>(GetFirstView());
}

void CQuorvaneDoc::Serialize(CArchive& ar) {
    CEditView* pView = GetEditView();
    if (!pView)
        AfxThrowArchiveException(CArchiveException::generic);

    if (ar.IsStoring()) {
        WriteDocumentFile(ar, m_strUser, m_strPassword, *pView);
        return;
    }

    // From here on the document's user name is the file's.
    const std::int32_t nStored = ReadDocumentHeader(ar, m_strUser);

    CEnterPasswordDlg dlg;
    dlg.m_strUser = m_strUser;

    LoginBuffers defaults;
    CHECK(defaults.user, defaults.password);
    CString strDefaultUser = FromBuffer(defaults.user);
    CString strDefaultPassword = FromBuffer(defaults.password);

    if (m_strUser == strDefaultUser && PasswordChecksum(strDefaultPassword) == nStored) {
        m_strPassword = strDefaultPassword;
    } else if (dlg.DoModal() == IDOK && PasswordChecksum(dlg.m_strPassword) == nStored) {
        m_strPassword = dlg.m_strPassword;
    } else {
        dlg.m_strPassword.Wipe();
        strDefaultPassword.Wipe();
        AfxCredentialErrorBox(QString::fromLatin1(kMsgInvalidCredentials));
        AfxThrowArchiveException(CArchiveException::generic);
    }
    dlg.m_strPassword.Wipe();
    strDefaultPassword.Wipe();

    ReadDocumentBody(ar, m_strPassword, *pView);
}

bool CQuorvaneDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument())
        return false;
    if (CEditView* pView = GetEditView())
        pView->DeleteContents();
    return true;
}

void CQuorvaneDoc::OnSetPassword() {
    CSetPasswordDlg dlg;
    dlg.m_strUser = m_strUser;
    if (dlg.DoModal() == IDOK) {
        m_strUser = dlg.m_strUser;
        m_strPassword = dlg.m_strPassword;
    }
    dlg.m_strPassword.Wipe();
    dlg.m_strVerify.Wipe();
}
