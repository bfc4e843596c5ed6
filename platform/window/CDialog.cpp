#include "platform/window/CDialog.h"

#include "platform/window/AfxMessageBox.h"
#include "platform/window/AfxRes.h"
#include "platform/window/CDataExchange.h"
#include "platform/window/DialogBuilder.h"
#include "platform/window/DialogTemplate.h"
#include "platform/window/PasswordField.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QWindow>

// The window of a running CDialog: its buttons, Enter, Escape and the close
// button all come back to the dialog object.
class CDialogWindow : public QDialog {
public:
    CDialogWindow(CDialog& dlg, QWidget* parent, Qt::WindowFlags flags)
        : QDialog(parent, flags), m_dlg(dlg) {}

    void accept() override { m_dlg.OnOK(); }
    void reject() override { m_dlg.OnCancel(); }

private:
    CDialog& m_dlg;
};

CDialog::CDialog(int nIDTemplate, QWidget* pParentWnd)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() {
    delete m_pWnd.data();
}

int CDialog::DoModal() {
    const DialogTemplate* tmpl = AfxFindDialogTemplate(m_nIDTemplate);
    if (!tmpl || m_pWnd)
        return -1;

    QWidget* owner = m_pParentWnd.data();
    if (!owner)
        owner = QApplication::activeModalWidget();
    if (!owner)
        owner = AfxGetMainWnd();

    auto* wnd = new CDialogWindow(*this, owner, DialogWindowFlags(*tmpl));
    m_pWnd = wnd;
    wnd->setWindowModality(Qt::ApplicationModal);
    QWidget* firstTabStop = BuildDialogWindow(wnd, *tmpl, owner, [this](int id) {
        if (id == IDOK)
            OnOK();
        else if (id == IDCANCEL)
            OnCancel();
    });

    if (OnInitDialog() && m_pWnd && firstTabStop) {
        firstTabStop->setFocus(Qt::TabFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(firstTabStop))
            edit->selectAll();
    }

    // A state asked for before the first show (OnInitDialog minimizing the
    // window, say) must be on the native window before it is first mapped,
    // where the window manager reads the initial state: Qt keeps a state set
    // on a window not created yet to itself, so the window is made now and
    // told again. Such a window is not centred as it shows: Qt's centring
    // sets the state once more, which maps the window a second time, and a
    // window manager takes that for the user restoring it. The window
    // manager places it when it is restored.
    if (m_pWnd) {
        const Qt::WindowStates asked = m_pWnd->windowState() & ~Qt::WindowActive;
        if (asked != Qt::WindowNoState) {
            m_pWnd->setAttribute(Qt::WA_Moved, true);
            m_pWnd->winId();
            if (QWindow* pWindow = m_pWnd->windowHandle())
                pWindow->setWindowStates(asked);
        }
    }

    int result = IDCANCEL;
    if (m_pWnd) {
        result = m_pWnd->exec();
        if (result != IDOK && result != IDCANCEL)
            result = IDCANCEL;
    }
    // The members hold what was read; the fields' own copies go now.
    if (m_pWnd)
        for (QLineEdit* edit : m_pWnd->findChildren<QLineEdit*>())
            if (edit->echoMode() == QLineEdit::Password)
                ClearPasswordField(edit);
    delete m_pWnd.data();
    m_pWnd = nullptr;
    return result;
}

bool CDialog::UpdateData(bool bSaveAndValidate) {
    if (!m_pWnd)
        return false;
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const CUserException&) {
        return false;
    }
    return true;
}

void CDialog::EndDialog(int nResult) {
    if (m_pWnd)
        m_pWnd->QDialog::done(nResult);
}

QWidget* CDialog::GetDlgItem(int nID) const {
    return m_pWnd ? FindDlgItem(m_pWnd, nID) : nullptr;
}

QDialog* CDialog::GetSafeHwnd() const {
    return m_pWnd.data();
}

void CDialog::DoDataExchange(CDataExchange*) {}

bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CDialog::OnOK() {
    if (!UpdateData(true))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

QWidget* FindDlgItem(const QWidget* pDialog, int nID) {
    if (!pDialog || nID == IDC_STATIC)
        return nullptr;
    for (QObject* child : pDialog->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w && !w->isWindow() && w->property(kDlgCtrlIdProperty).toInt() == nID)
            return w;
    }
    return nullptr;
}

int GetDlgCtrlID(const QWidget* pCtrl) {
    if (!pCtrl)
        return IDC_STATIC;
    QVariant v = pCtrl->property(kDlgCtrlIdProperty);
    return v.isValid() ? v.toInt() : IDC_STATIC;
}

QIcon LoadIconResource(const QString& base) {
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128}) {
        const QString path = QStringLiteral(":/icons/%1-%2.png").arg(base).arg(size);
        if (QFile::exists(path))
            icon.addFile(path, QSize(size, size));
    }
    return icon;
}
