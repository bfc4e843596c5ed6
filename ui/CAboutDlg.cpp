/*
 * Describes the About box as constant tables and registers them under IDD_ABOUTBOX, the same id
 * the constructor passes to CDialog. The class adds no fields or data exchange of its own.
 */
#include "ui/CAboutDlg.h"

#include "platform/window/DialogTemplate.h"
#include "resources/QvResources.h"
#include "ui/Resource.h"

namespace {

const DialogItemTemplate kItems[] = {
    // The program icon (IDR_MAINFRAME), a notepad with a padlock.
    {IDC_STATIC, DlgItemClass::Icon, TextId::aboutIcon, {11, 18, 18, 20}, 0, "quorvane"},
    {IDC_STATIC, DlgItemClass::Static, TextId::aboutVersion, {40, 18, 119, 8}, SS_LEFT},
    {IDOK,
     DlgItemClass::Button,
     TextId::ok,
     {216, 18, 32, 14},
     WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON},
};

const DialogTemplate kTemplate = {TextId::aboutCaption,
                                  {34, 22, 259, 91},
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                  kItems};

// Refers to kTemplate, which refers to kItems, so the three are defined in that order.
const DialogTemplateResource kResource(IDD_ABOUTBOX, kTemplate);

} // namespace

CAboutDlg::CAboutDlg(QWidget* pParent) : CDialog(IDD_ABOUTBOX, pParent) {
    // The static's initialiser runs QvInitResources when the first box is made and never again;
    // the comma expression only supplies a value to store.
    static const bool s_resources = (QvInitResources(), true);
    (void)s_resources;
}

CAboutDlg::~CAboutDlg() = default;

void CAboutDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
}

bool CAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    return true;
}
