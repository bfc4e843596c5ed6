// qvn passwd FILE: a new user name and password for FILE, its text
// and its format unchanged; the old password is settled first, as an open
// settles it.

#include "cli/CQvnTool.h"

#include "credentials/CredentialRules.h"

CStatus CQvnTool::RunPasswd() {
    std::optional<CString> newUser;
    if (m_cl.m_strUser) {
        auto user = UserName(*m_cl.m_strUser);
        if (!user.Ok())
            return user.Failure();
        newUser = user.Value();
    }
    auto doc = ReadDocument();
    if (!doc.Ok())
        return doc.Failure();
    if (!newUser) {
        // A file may carry a longer name than the dialogs allow; the editor's
        // Set Password would not take it either.
        if (doc.Value().m_strUser.GetLength() > kMaxCredentialChars)
            return Failure(InFile(
                FormatText(Text(TextId::qvnFileUserTooLong), std::to_string(kMaxCredentialChars))));
        newUser = doc.Value().m_strUser;
    }
    auto password = NewPassword(m_cl.m_nNewPasswordFd, "--new-password-fd", *newUser);
    if (!password.Ok())
        return password.Failure();
    // The same format; a sealed file is written as the version writers write.
    return WriteDocument(*newUser, password.Value(), doc.Value().m_strText, doc.Value().m_alphabet,
                         *doc.Value().m_pFormat);
}
