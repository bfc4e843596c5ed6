#pragma once
// The check that login mode and qvn login make right after LOGIN, so that
// neither shows a login that holds nothing: CHECK, as every other editor of
// the user calls it, must give back the very pair just stored.

#include "login_api/Login.h"
#include "platform/file/CString.h"

#include <string>

// Empty when CHECK gives back `user` and `password`, the pair just passed
// to LOGIN. Otherwise why not, as "FOLDER: REASON" (from LoginFault; a
// reason of its own when the module knows none). The copies of the pair
// read back are wiped.
inline std::string ConfirmLogin(const CString& user, const CString& password) {
    char served[2][kLoginBufferSize] = {};
    CHECK(served[0], served[1]);
    served[0][kLoginBufferSize - 1] = served[1][kLoginBufferSize - 1] = '\0';
    const bool bServed = user.View() == std::string_view(served[0]) &&
                         password.View() == std::string_view(served[1]);
    SecureZero(served, sizeof served);
    if (bServed)
        return {};
    CString folder, reason;
    if (!LoginFault(folder, reason))
        reason = "the socket gives another pair or none";
    return std::string(folder.View()) + ": " + std::string(reason.View());
}
