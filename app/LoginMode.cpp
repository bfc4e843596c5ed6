#include "app/LoginMode.h"

#include "login_api/Login.h"
#include "ui/CDefaultPasswordDlg.h"
#include "ui/CLoginStatusDlg.h"
#include "ui/Resource.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace {

// The password is typed into this process and then held by it: no core
// dump and no tracing by other processes of the user, which could read it
// from memory. The module does the same in LOGIN; here it holds already
// while the dialog has the password.
void HardenProcess() {
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
}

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
