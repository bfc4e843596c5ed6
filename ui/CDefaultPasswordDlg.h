#pragma once
// The login dialog (IDD_DEFAULT_PASSWORD): the default user name and password
// that login mode hands to the credential store.
// Closes with IDOK only when neither entry is longer than 20 characters.

#include "platform/file/CString.h"
#include "platform/window/CDialog.h"
#include "secret/CSecret.h"

class CDefaultPasswordDlg : public CDialog {
public:
    explicit CDefaultPasswordDlg(QWidget* pParent = nullptr);
    ~CDefaultPasswordDlg() override;

    CSecret m_strPassword;
    CString m_strUser;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
