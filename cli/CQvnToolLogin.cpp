// qvn login: holds a default pair, as login mode does, until standard
// input ends or a logout signal comes; LOGOUT then forgets it.

#include "cli/CQvnTool.h"

#include "cli/CLogoutSignals.h"
#include "cli/CSecretString.h"
#include "cli/LocaleText.h"
#include "cli/StandardStreams.h"
#include "credentials/ConfirmLogin.h"
#include "credentials/CredentialRules.h"
#include "login_api/Login.h"
#include "platform/file/ProcessHardening.h"

#include <unistd.h>

CStatus CQvnTool::RunLogin() {
    // The password is typed into this process and then held by it.
    HardenProcess();
    auto user = UserName(m_cl.m_strUser.value_or(std::string()));
    if (!user.Ok())
        return user.Failure();

    auto asked = AskPassword(std::string(kMsgDefaultPasswordCaption) + "\n" +
                                 kMsgDefaultPasswordHint + "\n" + UsernameLine(user.Value()),
                             NoTerminalText("password", "--password-fd"));
    if (!asked.Ok())
        return asked.Failure();
    if (!asked.Value())
        return Failure("no password given; nothing is held");
    CSecret& password = *asked.Value();

    // Before LOGIN, so that the store's thread inherits the blocked signals.
    CLogoutSignals signals;
    std::string problem;
    {
        CString storeUser = user.Value();
        CSecretString storePassword(password);
        LOGIN(storeUser, storePassword.Get());
        // LOGIN reports nothing: only a pair that CHECK gives back is held.
        problem = ConfirmLogin(storeUser, storePassword.Get(), CHECK, LoginFault);
    }
    password.Wipe();
    if (!problem.empty()) {
        LOGOUT();
        return Failure(localetext::DisplayPath(problem) + "; nothing is held");
    }

    std::string line = std::string(kMsgLoggedInAs) + " " +
                       localetext::DisplayFromBytes(user.Value().View()) +
                       " (end standard input or interrupt to log out)\n";
    WriteAll(STDOUT_FILENO, line, "standard output"); // the pair is held even if nobody reads this

    signals.WaitForLogout();
    LOGOUT();
    return std::nullopt;
}
