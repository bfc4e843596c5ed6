// User names and passwords in qvn: converted from the locale as the editor
// converts what is typed into its dialogs, held to the same limit, and a
// file's password settled by the editor's own rule.

#include "cli/CQvnTool.h"

#include "cli/LocaleText.h"
#include "cli/SecretLine.h"
#include "credentials/CDefaultPair.h"
#include "credentials/CredentialRules.h"
#include "login_api/Login.h"
#include "platform/file/CodePage.h"

CResult<CString> CQvnTool::UserName(const std::string& localeText) const {
    char32_t bad = 0;
    auto bytes = localetext::CredentialFromLocale(localeText, &bad);
    if (!bytes) {
        if (bad == 0xFFFD)
            return Failure("--user: " + Text(TextId::qvnNameNotText));
        return Failure("--user: " +
                       FormatText(Text(TextId::qvnLacksCharacter), codepage::CharacterName(bad)));
    }
    if (bytes->size() > std::size_t{kMaxCredentialChars})
        return Failure(std::string("--user: ") + CredentialTooLongText());
    return CString(std::move(*bytes));
}

CResult<CSecret> CQvnTool::PasswordFromLocale(const CSecret& typed) const {
    // The character itself is not named: it is part of a secret.
    std::optional<CSecret> password = localetext::PasswordFromLocale(typed.View());
    if (!password)
        return Failure(Text(TextId::qvnPasswordLacksCharacter));
    if (password->Size() > std::size_t{kMaxCredentialChars})
        return Failure(FormatText(Text(TextId::qvnPasswordIs), CredentialTooLongText()));
    return std::move(*password);
}

std::string CQvnTool::UsernameLine(const CString& user) {
    return Text(TextId::labelUsername) + " " + localetext::DisplayFromBytes(user.View()) + "\n";
}

CResult<std::optional<CSecret>> CQvnTool::AskPassword(const std::string& intro,
                                                      const std::string& noTerminal) {
    CSecret typed;
    if (m_cl.m_nPasswordFd) {
        auto line = ReadSecretLine(*m_cl.m_nPasswordFd, "--password-fd");
        if (!line.Ok())
            return line.Failure();
        typed = std::move(line.Value());
    } else {
        if (!m_terminal.Open())
            return Failure(noTerminal);
        m_terminal.Say(intro);
        auto line = m_terminal.ReadPassword(Text(TextId::labelPassword) + " ");
        if (!line.Ok())
            return line.Failure();
        if (!line.Value()) // cancelled, as with the dialog's Cancel
            return std::optional<CSecret>();
        typed = std::move(*line.Value());
    }
    auto password = PasswordFromLocale(typed);
    if (!password.Ok())
        return password.Failure();
    return std::optional<CSecret>(std::move(password.Value()));
}

CResult<CSecret> CQvnTool::FilePassword(const CString& user, const PasswordTest& test) {
    // A password given with --password-fd is the user's own answer: the
    // store is not asked then. Otherwise its pair comes first, taken exactly
    // as the editor takes it.
    std::optional<CDefaultPair> defaults;
    if (!m_cl.m_nPasswordFd)
        defaults.emplace(CDefaultPair::FromStore(CHECK));

    CStatus stopped; // why the asking stopped, in qvn's own words
    CSettledPassword settled =
        SettlePassword(user, test, defaults ? &*defaults : nullptr, [&](const CString& strUser) {
            auto answer = AskPassword(
                FormatText(Text(TextId::qvnEnterPasswordFor),
                           localetext::DisplayPath(m_cl.m_strFile)) +
                    "\n" + UsernameLine(strUser),
                InFile(NoTerminalText(TextId::qvnNoTerminalForPassword, "--password-fd")));
            if (!answer.Ok()) {
                stopped = answer.Failure();
                return CPasswordAnswer::Stopped();
            }
            if (!answer.Value())
                return CPasswordAnswer::Cancelled();
            return CPasswordAnswer::Typed(std::move(*answer.Value()));
        });
    if (settled.IsSettled())
        return settled.TakePassword();
    if (stopped)
        return *stopped;
    return Failure(InFile(Text(TextId::invalidCredentials)));
}

CResult<CSecret> CQvnTool::NewPassword(std::optional<int> fd, const char* option,
                                       const CString& user) {
    if (fd) {
        auto line = ReadSecretLine(*fd, option);
        if (!line.Ok())
            return line.Failure();
        return PasswordFromLocale(line.Value());
    }
    if (!m_terminal.Open())
        return Failure(InFile(NoTerminalText(TextId::qvnNoTerminalForNewPassword, option)));
    m_terminal.Say(Text(TextId::rememberPassword) + "\n" + UsernameLine(user));
    auto first = m_terminal.ReadPassword(Text(TextId::labelPassword) + " ");
    if (!first.Ok())
        return first.Failure();
    if (!first.Value())
        return Failure(InFile(Text(TextId::qvnNoPasswordNothingWritten)));
    auto second = m_terminal.ReadPassword(Text(TextId::labelVerify) + " ");
    if (!second.Ok())
        return second.Failure();
    if (!second.Value())
        return Failure(InFile(Text(TextId::qvnNoPasswordNothingWritten)));
    // The lengths are checked before the match, as the dialog checks them.
    auto password = PasswordFromLocale(*first.Value());
    if (!password.Ok())
        return password.Failure();
    auto verify = PasswordFromLocale(*second.Value());
    if (!verify.Ok())
        return verify.Failure();
    if (!password.Value().Equals(verify.Value()))
        return Failure(Text(TextId::passwordMismatch));
    return password;
}
