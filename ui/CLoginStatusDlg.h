#pragma once
// The logged-in window of login mode (IDD_LOGIN_STATUS): "You are currently
// logged in as:" and the user name in a read-only field, with a Logout
// button. It opens minimized, showing the login icon and the caption
// "Quorvane Login"; Logout, Enter, Escape and Close all end it.

#include "platform/file/CString.h"
#include "platform/window/CDialog.h"

#include <QIcon>

class CLoginStatusDlg : public CDialog {
public:
    explicit CLoginStatusDlg(QWidget* pParent = nullptr);
    ~CLoginStatusDlg() override;

    CString m_strUser;
    QIcon m_hIcon; // IDI_LOGIN, loaded by the constructor

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
};
