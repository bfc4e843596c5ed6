#pragma once
// Data exchange between a dialog's controls and its members.

#include "platform/file/CString.h"
#include "secret/CSecret.h"

class CDialog;
class QWidget;

// Thrown by CDataExchange::Fail once the user has been told what is wrong;
// CDialog::UpdateData catches it.
class CUserException {};

class CDataExchange {
public:
    CDataExchange(CDialog* pDlgWnd, bool bSaveAndValidate);

    bool m_bSaveAndValidate; // true: controls to members, with the checks
    CDialog* m_pDlgWnd;

    // The control `nIDC`, remembered as the one a failing check concerns.
    QWidget* PrepareCtrl(int nIDC);
    QWidget* PrepareEditCtrl(int nIDC);

    // Puts the focus on the last prepared control, selects the whole text of
    // an edit field and abandons the exchange (throws CUserException). The
    // dialog stays open with everything the user typed.
    [[noreturn]] void Fail();

private:
    QWidget* m_pLastCtrl = nullptr;
    bool m_bEditLastControl = false;
};

// Text of edit field `nIDC` <-> `value`. Fields take characters of the
// program's code page only (elsewhere a character it lacks turns into '?' as
// it is typed; a password field refuses it), so the bytes read back are
// exactly what the field shows.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);

// The same for a password field: read back, the field's characters go one by
// one into `value`'s locked memory, and no other copy of them is made (the
// dialog wipes the field's own when it closes). Never written to the field:
// a password field starts empty.
void DDX_Text(CDataExchange* pDX, int nIDC, CSecret& value);

// When reading back: a `value` longer than `nChars` characters shows "Please
// enter no more than %1 characters." (%1 = nChars) and fails the exchange on
// the field last prepared.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
void DDV_MaxChars(CDataExchange* pDX, const CSecret& value, int nChars);
