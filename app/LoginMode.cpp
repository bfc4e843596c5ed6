#include "app/LoginMode.h"

#include "app/CLockWatcher.h"
#include "credentials/ConfirmLogin.h"
#include "credentials/CredentialRules.h"
#include "credentials/LoginLimits.h"
#include "login_api/Login.h"
#include "platform/file/ProcessHardening.h"
#include "platform/window/AfxMessageBox.h"
#include "platform/window/AfxText.h"
#include "ui/CDefaultPasswordDlg.h"
#include "ui/CLoginStatusDlg.h"
#include "ui/Resource.h"

#include <QFile>
#include <QSocketNotifier>
#include <QString>
#include <memory>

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

bool RunLoginMode(const LoginSettings& settings) {
    // The password is typed into this process and then held by it. The
    // module hardens the process in LOGIN too; here it holds already while
    // the dialog has the password.
    HardenProcess();

    CDefaultPasswordDlg dlgLogin;
    if (dlgLogin.DoModal() != IDOK)
        return true;

    StorePair(LOGIN, dlgLogin.m_strUser, dlgLogin.m_strPassword);
    LogoutOnExit logout;
    // LOGIN reports nothing: the logged-in window is shown only once the
    // pair is served to the user's other programs as it was typed.
    const std::string problem =
        ConfirmLogin(dlgLogin.m_strUser, dlgLogin.m_strPassword, CHECK, LoginFault);
    // The store keeps its own copy; this one is no longer needed.
    dlgLogin.m_strPassword = CSecret();
    if (!problem.empty()) {
        AfxMessageBox(AfxText(TextId::loginCouldNotStart)
                          .arg(QFile::decodeName(QByteArray::fromStdString(problem))),
                      MB_OK | MB_ICONEXCLAMATION);
        return false;
    }

    CLoginStatusDlg dlgStatus;
    dlgStatus.m_strUser = dlgLogin.m_strUser;

    // The pair's lifetime and the session's lock end the login as Logout
    // does: the window closes, then LOGOUT. Both go before `logout`.
    std::unique_ptr<QSocketNotifier> pRunOut;
    if (settings.nIdleMinutes > 0 || settings.nMaxMinutes > 0) {
        const int fd = LOGINLIFETIME(LoginLimitSeconds(settings.nIdleMinutes),
                                     LoginLimitSeconds(settings.nMaxMinutes));
        if (fd < 0) {
            // A limit asked for and not in force would hold the pair for
            // longer than the user meant.
            AfxMessageBox(AfxText(TextId::loginLimitsNotSet), MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        pRunOut = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(pRunOut.get(), &QSocketNotifier::activated, pRunOut.get(), [&] {
            pRunOut->setEnabled(false);
            dlgStatus.EndDialog(IDCANCEL);
        });
    }
    std::unique_ptr<CLockWatcher> pLockWatcher;
    if (settings.bLogoutOnLock) {
        pLockWatcher = std::make_unique<CLockWatcher>(settings.strLockModulePath);
        QObject::connect(pLockWatcher.get(), &CLockWatcher::Locked, pLockWatcher.get(),
                         [&] { dlgStatus.EndDialog(IDCANCEL); });
        // The user asked for a protection that cannot work here: said once,
        // and the login goes on as without the setting.
        if (!pLockWatcher->IsWatching())
            AfxMessageBox(AfxText(TextId::lockNotWatched), MB_OK | MB_ICONEXCLAMATION);
    }

    dlgStatus.DoModal();
    return true;
}
