/*
 * Lays out the Set Password dialog and moves its three entries between the fields and the members.
 * DoDataExchange serves both directions, and the comparison of the two passwords acts only when
 * the fields are read back. The passwords are held in CSecret members, while the user name is a
 * plain CString.
 */
#include "ui/CSetPasswordDlg.h"

#include "credentials/CredentialRules.h"
#include "platform/window/AfxMessageBox.h"
#include "platform/window/AfxText.h"
#include "platform/window/CDataExchange.h"
#include "platform/window/DialogTemplate.h"
#include "ui/Resource.h"

namespace {

constexpr unsigned kEdit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;

const DialogItemTemplate kItems[] = {
    {IDC_USERNAME, DlgItemClass::Edit, "", {60, 12, 106, 13}, kEdit},
    {IDC_PASSWORD, DlgItemClass::Edit, "", {60, 37, 106, 13}, kEdit | ES_PASSWORD},
    {IDC_VERIFY, DlgItemClass::Edit, "", {60, 55, 106, 13}, kEdit | ES_PASSWORD},
    {IDOK, DlgItemClass::Button, TextId::ok, {116, 82, 50, 14}, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {IDCANCEL, DlgItemClass::Button, TextId::cancel, {116, 103, 50, 14}, WS_TABSTOP},
    {IDC_STATIC, DlgItemClass::Static, TextId::labelUsername, {13, 14, 39, 8}, SS_LEFT},
    {IDC_STATIC, DlgItemClass::Static, TextId::labelPassword, {12, 39, 39, 8}, SS_LEFT},
    {IDC_STATIC, DlgItemClass::Static, TextId::labelVerify, {13, 57, 37, 8}, SS_LEFT},
    {IDC_STATIC, DlgItemClass::Static, TextId::rememberPassword, {13, 82, 96, 47}, SS_LEFT},
};

const DialogTemplate kTemplate = {TextId::enterPassword,
                                  {32, 22, 184, 132},
                                  WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                  kItems};

const DialogTemplateResource kResource(IDD_SET_PASSWORD, kTemplate);

} // namespace

CSetPasswordDlg::CSetPasswordDlg(QWidget* pParent) : CDialog(IDD_SET_PASSWORD, pParent) {}

CSetPasswordDlg::~CSetPasswordDlg() = default;

void CSetPasswordDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_USERNAME, m_strUser);
    DDV_MaxChars(pDX, m_strUser, kMaxCredentialChars);
    DDX_Text(pDX, IDC_PASSWORD, m_strPassword);
    DDV_MaxChars(pDX, m_strPassword, kMaxCredentialChars);
    DDX_Text(pDX, IDC_VERIFY, m_strVerify);
    DDV_MaxChars(pDX, m_strVerify, kMaxCredentialChars);
    // This has to stay last: both members hold the typed text only after their DDX_Text calls, and
    // the verification field is then the latest one exchanged.
    VerifyPasswordMatch(pDX);
}

bool CSetPasswordDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    return true;
}

void CSetPasswordDlg::VerifyPasswordMatch(CDataExchange* pDX) {
    // While the members are being written to the fields nothing has been typed yet, so a
    // difference between them must not raise the box.
    if (!pDX->m_bSaveAndValidate)
        return;
    // "Secret1" against "secret1" counts as a mismatch. The user name plays no part in this test.
    if (!m_strPassword.Equals(m_strVerify)) {
        AfxMessageBox(AfxText(TextId::passwordMismatch), MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}
