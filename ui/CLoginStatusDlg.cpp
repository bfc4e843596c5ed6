/*
 * Builds the logged-in window from a static template tied to IDD_LOGIN_STATUS, the same id the
 * constructor passes to CDialog. The constructor loads only the icon, so m_strUser has to be
 * filled in before the name can reach its field through DoDataExchange. OnInitDialog lets the base
 * class set up first, then works on the window itself.
 */
#include "ui/CLoginStatusDlg.h"

#include "credentials/CredentialRules.h"
#include "platform/window/CDataExchange.h"
#include "platform/window/DialogTemplate.h"
#include "resources/QvResources.h"
#include "ui/Resource.h"

#include <QDialog>

namespace {

const DialogItemTemplate kItems[] = {
    {IDC_USERNAME,
     DlgItemClass::Edit,
     "",
     {60, 37, 106, 13},
     WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_READONLY},
    {IDOK, DlgItemClass::Button, TextId::logout, {116, 59, 50, 14}, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {IDC_STATIC, DlgItemClass::Static, TextId::labelUsername, {13, 39, 39, 8}, SS_LEFT},
    {IDC_STATIC, DlgItemClass::Static, TextId::loggedInAs, {13, 12, 153, 18}, SS_LEFT},
};

const DialogTemplate kTemplate = {TextId::loginCaption,
                                  {32, 22, 184, 88},
                                  WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME |
                                      WS_MINIMIZEBOX,
                                  kItems};

const DialogTemplateResource kResource(IDD_LOGIN_STATUS, kTemplate);

} // namespace

CLoginStatusDlg::CLoginStatusDlg(QWidget* pParent)
    : CDialog(IDD_LOGIN_STATUS, pParent), m_hIcon(QvLoginWindowIcon()) {}

CLoginStatusDlg::~CLoginStatusDlg() = default;

void CLoginStatusDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_USERNAME, m_strUser);
    DDV_MaxChars(pDX, m_strUser, kMaxCredentialChars);
}

bool CLoginStatusDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    QDialog* wnd = GetSafeHwnd();
    // The icon belongs to this window alone (other dialogs keep theirs): it is
    // what the window shows while minimized, in the task bar and switcher.
    wnd->setWindowIcon(m_hIcon);
    // Only the active and minimized bits change and other state bits survive: an active, maximized
    // window (8 | 2) becomes maximized and minimized (2 | 1), so it still restores to maximized.
    wnd->setWindowState((wnd->windowState() & ~Qt::WindowActive) | Qt::WindowMinimized);
    return true;
}
