#include "app/LoginMode.h"

#include "login_api/Login.h"
#include "platform/file/ProcessHardening.h"
#include "ui/CDefaultPasswordDlg.h"
#include "ui/CLoginStatusDlg.h"
#include "ui/Resource.h"

namespace {

// LOGOUT once LOGIN has been called, however the logged-in state ends.
class LogoutOnExit {
public:
    LogoutOnExit() = default;
    ~LogoutOnExit() { LOGOUT(); }
    LogoutOnExit(const LogoutOnExit&) = delete;
    LogoutOnExit& operator=(const LogoutOnExit&) = delete;
};

} // namespace

void RunLoginMode() {
    // The password is typed into this process and then held by it. The
    // module hardens the process in LOGIN too; here it holds already while
    // the dialog has the password.
    HardenProcess();

    CDefaultPasswordDlg dlgLogin;
    if (dlgLogin.DoModal() != IDOK)
        return;

    LOGIN(dlgLogin.m_strUser, dlgLogin.m_strPassword);
    LogoutOnExit logout;
    // The store keeps its own copy; this one is no longer needed.
    dlgLogin.m_strPassword.Wipe();

    CLoginStatusDlg dlgStatus;
    dlgStatus.m_strUser = dlgLogin.m_strUser;
    dlgStatus.DoModal();
}
