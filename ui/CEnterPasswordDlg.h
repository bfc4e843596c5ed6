#pragma once
// The Enter Password dialog (IDD_ENTER_PASSWORD), shown while a file is opened
// whose credentials are not already known: the file's user name (shown, and
// editable, but only the password is read back) and the password.
// Closes with IDOK only when neither entry is longer than 20 characters.
// The focus starts in the first empty field: the password when the user name
// is already filled in.

#include "platform/file/CString.h"
#include "platform/window/CDialog.h"
#include "secret/CSecret.h"

class CEnterPasswordDlg : public CDialog {
public:
    explicit CEnterPasswordDlg(QWidget* pParent = nullptr);
    ~CEnterPasswordDlg() override;

    CSecret m_strPassword;
    CString m_strUser;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
};
