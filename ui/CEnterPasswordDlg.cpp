/*
 * Lays out the password prompt in constant tables and moves its two entries between the edit
 * fields and the public members. The caller fills in m_strUser before showing the dialog, and the
 * first focus depends on whether that left a field empty.
 */
#include "ui/CEnterPasswordDlg.h"

#include "credentials/CredentialRules.h"
#include "platform/window/CDataExchange.h"
#include "platform/window/DialogTemplate.h"
#include "ui/Resource.h"

#include <QLineEdit>

namespace {

// Shared by both fields; the password field adds ES_PASSWORD to hide what is typed.
constexpr unsigned kEdit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;

const DialogItemTemplate kItems[] = {
    {IDC_USERNAME, DlgItemClass::Edit, "", {60, 12, 106, 13}, kEdit},
    {IDC_PASSWORD, DlgItemClass::Edit, "", {60, 37, 106, 13}, kEdit | ES_PASSWORD},
    {IDOK, DlgItemClass::Button, TextId::ok, {116, 62, 50, 14}, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {IDCANCEL, DlgItemClass::Button, TextId::cancel, {116, 83, 50, 14}, WS_TABSTOP},
    {IDC_STATIC, DlgItemClass::Static, TextId::labelUsername, {13, 14, 39, 8}, SS_LEFT},
    {IDC_STATIC, DlgItemClass::Static, TextId::labelPassword, {12, 39, 39, 8}, SS_LEFT},
};

const DialogTemplate kTemplate = {TextId::enterPassword,
                                  {32, 22, 184, 110},
                                  WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                  kItems};

const DialogTemplateResource kResource(IDD_ENTER_PASSWORD, kTemplate);

} // namespace

CEnterPasswordDlg::CEnterPasswordDlg(QWidget* pParent) : CDialog(IDD_ENTER_PASSWORD, pParent) {}

CEnterPasswordDlg::~CEnterPasswordDlg() = default;

void CEnterPasswordDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PASSWORD, m_strPassword);
    // Each length check directly follows the transfer of its own field, as in MFC, where a failed
    // check returns the focus to the control exchanged last.
    DDV_MaxChars(pDX, m_strPassword, kMaxCredentialChars);
    DDX_Text(pDX, IDC_USERNAME, m_strUser);
    DDV_MaxChars(pDX, m_strUser, kMaxCredentialChars);
}

bool CEnterPasswordDlg::OnInitDialog() {
    // Must come first: it puts the members into the fields, and the loop tests their content.
    CDialog::OnInitDialog();
    for (int nID : {IDC_USERNAME, IDC_PASSWORD}) {
        auto* pEdit = qobject_cast<QLineEdit*>(GetDlgItem(nID));
        if (pEdit && pEdit->text().isEmpty()) {
            pEdit->setFocus(Qt::TabFocusReason);
            // False says that the focus is already set, as in MFC; true would let the default
            // choice replace it.
            return false;
        }
    }
    return true;
}
