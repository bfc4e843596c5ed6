#pragma once
// The About box (IDD_ABOUTBOX): the program icon, "QUORVANE Version 1.0" and
// OK. It changes nothing; OK, Enter, Escape and Close all close it.

#include "platform/window/CDialog.h"

class CAboutDlg : public CDialog {
public:
    explicit CAboutDlg(QWidget* pParent = nullptr);
    ~CAboutDlg() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
};
