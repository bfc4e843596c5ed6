#pragma once
// CDialog: a modal dialog built from its template (DialogTemplate.h), with
// data exchange between its controls and the dialog object's members.
//
// The C++ object outlives its window: it is constructed on the caller's
// stack, the caller sets members, DoModal creates the window, fills the
// controls from the members (DoDataExchange), runs it and destroys it, and
// after IDOK the members hold what the user entered.

#include <QIcon>
#include <QPointer>
#include <QString>

class CDataExchange;
class QDialog;
class QWidget;

class CDialog {
public:
    // `nIDTemplate` names a registered template. `pParentWnd` is the owner;
    // with none, the dialog belongs to the modal dialog that is open, else to
    // the main window (AfxGetMainWnd), else to nobody.
    explicit CDialog(int nIDTemplate, QWidget* pParentWnd = nullptr);
    virtual ~CDialog();
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    // Runs the dialog application-modally. Returns IDOK once OK (or Enter on
    // the default button) has passed the data exchange, IDCANCEL for Cancel,
    // Escape or the window's close button, -1 when the template is unknown.
    int DoModal();

    // Fills the controls from the members (false) or reads and validates them
    // into the members (true). Returns false when a check failed: the user has
    // been told and the focus is on the field concerned. Only while the
    // window exists.
    bool UpdateData(bool bSaveAndValidate = true);

    // Closes the running dialog; DoModal returns `nResult`.
    void EndDialog(int nResult);

    // The control with id `nID`, or nullptr (also when no window exists).
    QWidget* GetDlgItem(int nID) const;

    // The dialog's window while DoModal runs, else nullptr.
    QDialog* GetSafeHwnd() const;

protected:
    // Exchanges the members with the controls (DDX_Text, DDV_MaxChars ...).
    // The base exchanges nothing.
    virtual void DoDataExchange(CDataExchange* pDX);

    // Called once the controls exist, before the window shows. The base fills
    // the controls (UpdateData(false)) and returns true: the focus then goes
    // to the first control with a tab stop, an edit field's text selected;
    // an override that puts the focus elsewhere itself returns false. A
    // window state set here (minimized) is the state the window first shows
    // in, on a desktop's window manager too.
    virtual bool OnInitDialog();

    // OK: reads the controls back; closes with IDOK only when that passed.
    virtual void OnOK();
    // Cancel, Escape, Close: closes with IDCANCEL.
    virtual void OnCancel();

private:
    friend class CDialogWindow;
    int m_nIDTemplate;
    QPointer<QWidget> m_pParentWnd;
    QPointer<QDialog> m_pWnd;
};

// The control with id `nID` inside the dialog window `pDialog`, or nullptr.
QWidget* FindDlgItem(const QWidget* pDialog, int nID);

// The id of a control made from a template, or IDC_STATIC.
int GetDlgCtrlID(const QWidget* pCtrl);

// An icon of the program's resources from its renders at the usual sizes:
// `base` "notes" gives :/icons/notes-16.png ... notes-128.png.
QIcon LoadIconResource(const QString& base);
