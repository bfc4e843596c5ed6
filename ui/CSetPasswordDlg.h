#pragma once
// The Set Password dialog (IDD_SET_PASSWORD): user name, password and its
// verification. Closes with IDOK only when no entry is longer than 20
// characters and the password equals its verification exactly.

#include "platform/file/CString.h"
#include "platform/window/CDialog.h"
#include "secret/CSecret.h"

class CSetPasswordDlg : public CDialog {
public:
    explicit CSetPasswordDlg(QWidget* pParent = nullptr);
    ~CSetPasswordDlg() override;

    CSecret m_strPassword;
    CSecret m_strVerify;
    CString m_strUser;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;

private:
    // Reading back, after the three lengths passed: a password that differs
    // from its verification (case counts) shows "Password does not match the
    // verification." and fails on the verification field.
    void VerifyPasswordMatch(CDataExchange* pDX);
};
