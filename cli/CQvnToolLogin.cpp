// qvn login: holds a default pair, as login mode does, until standard
// input ends or a logout signal comes, or (when asked for) the pair's idle
// or maximum time runs out or the desktop session locks; LOGOUT then
// forgets it.

#include "cli/CQvnTool.h"

#include "cli/CLogoutSignals.h"
#include "cli/LocaleText.h"
#include "cli/StandardStreams.h"
#include "credentials/ConfirmLogin.h"
#include "credentials/CredentialRules.h"
#include "credentials/LoginLimits.h"
#include "login_api/Login.h"
#include "platform/file/ProcessHardening.h"
#include "platform/session/SessionLockModule.h"

#include <memory>
#include <optional>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace {

// The descriptor of LOGINLIFETIME, which turns readable once the pair has
// run out.
class CRunOutWatch : public ILogoutSource {
public:
    explicit CRunOutWatch(int fd) : m_fd(fd) {}
    bool IsValid() const { return m_fd >= 0; }
    void Prepare(std::vector<pollfd>& fds, int*) override { fds.push_back({m_fd, POLLIN, 0}); }
    bool Ended() override {
        pollfd pfd{m_fd, POLLIN, 0};
        return m_fd >= 0 && ::poll(&pfd, 1, 0) == 1;
    }

private:
    int m_fd;
};

// The session's lock, from the session-lock module, loaded only here: no
// other command loads libsystemd. Without the module nothing is watched.
class CLockSource : public ILogoutSource {
public:
    CLockSource() : m_pWatch(CreateSessionLockWatch(SessionLockModulePath(), nullptr)) {}
    bool IsWatching() const { return m_pWatch && m_pWatch->IsWatching(); }
    void Prepare(std::vector<pollfd>& fds, int* pTimeoutMs) override {
        if (m_pWatch)
            m_pWatch->Prepare(fds, pTimeoutMs);
    }
    bool Ended() override { return m_pWatch && m_pWatch->TakeLocks() > 0; }

private:
    std::unique_ptr<ISessionLockWatch> m_pWatch;
};

} // namespace

CStatus CQvnTool::RunLogin() {
    // The password is typed into this process and then held by it.
    HardenProcess();
    auto user = UserName(m_cl.m_strUser.value_or(std::string()));
    if (!user.Ok())
        return user.Failure();

    auto asked =
        AskPassword(Text(TextId::defaultPasswordCaption) + "\n" +
                        Text(TextId::defaultPasswordHint) + "\n" + UsernameLine(user.Value()),
                    NoTerminalText(TextId::qvnNoTerminalForPassword, "--password-fd"));
    if (!asked.Ok())
        return asked.Failure();
    if (!asked.Value())
        return Failure(Text(TextId::qvnNoPasswordNothingHeld));
    CSecret& password = *asked.Value();

    // Before LOGIN, so that the store's thread inherits the blocked signals.
    CLogoutSignals signals;
    std::string problem;
    StorePair(LOGIN, user.Value(), password);
    // LOGIN reports nothing: only a pair that CHECK gives back is held.
    problem = ConfirmLogin(user.Value(), password, CHECK, LoginFault);
    password = CSecret(); // held by the module from here on
    if (!problem.empty()) {
        LOGOUT();
        return Failure(FormatText(Text(TextId::qvnNothingHeld), localetext::DisplayPath(problem)));
    }

    // The pair's lifetime and the session's lock, when asked for; set up
    // before the line below says that the login holds.
    const bool bLimited = m_cl.m_nIdleMinutes != 0 || m_cl.m_nMaxMinutes != 0;
    CRunOutWatch runOut(bLimited ? LOGINLIFETIME(LoginLimitSeconds(m_cl.m_nIdleMinutes),
                                                 LoginLimitSeconds(m_cl.m_nMaxMinutes))
                                 : -1);
    std::vector<ILogoutSource*> sources;
    if (bLimited) {
        // A limit asked for and not in force would hold the pair for longer
        // than the user meant.
        if (!runOut.IsValid()) {
            LOGOUT();
            return Failure(Text(TextId::qvnLimitsNotSet));
        }
        sources.push_back(&runOut);
    }
    std::optional<CLockSource> lockWatch;
    if (m_cl.m_bLogoutOnLock) {
        lockWatch.emplace();
        if (!lockWatch->IsWatching())
            WriteAll(STDERR_FILENO, "qvn: " + Text(TextId::lockNotWatched) + "\n",
                     TextId::qvnStandardError);
        sources.push_back(&*lockWatch);
    }

    std::string line = Text(TextId::loggedInAs) + " " +
                       localetext::DisplayFromBytes(user.Value().View()) + " " +
                       Text(TextId::qvnHowToLogOut) + "\n";
    // The pair is held even if nobody reads this.
    WriteAll(STDOUT_FILENO, line, TextId::qvnStandardOutput);

    const int ended = signals.WaitForLogout(sources);
    LOGOUT();
    if (ended >= 0) {
        const TextId why = sources[static_cast<std::size_t>(ended)] == &runOut
                               ? TextId::qvnTimeRanOut
                               : TextId::qvnSessionLocked;
        WriteAll(STDOUT_FILENO, Text(why) + "\n", TextId::qvnStandardOutput);
    }
    return std::nullopt;
}
