#pragma once
// The check that login mode and qvn login make right after LOGIN, so that
// neither shows a login that holds nothing: CHECK, as every other editor of
// the user calls it, must give back the very pair just stored. LOGIN itself
// reports nothing (the module's contract); the module's LoginFault says
// why when the pair is not served. Each front end shows the outcome in its
// own way (a message box; a line on standard error).

#include "credentials/CDefaultPair.h"
#include "platform/file/CString.h"

#include <string>

// The shape of the module's LOGIN (login_api/Login.h).
using LoginFunction = void (*)(CString& user, CString& password);

// Stores the pair with `pfnLogin` (the module's LOGIN). Its interface takes
// CStrings, so the password stands in one here for the call alone and is
// wiped as soon as it returns: the one unlocked copy a login makes, and the
// module copies it into locked memory at once.
void StorePair(LoginFunction pfnLogin, const CString& user, const CSecret& password);

// The shape of the module's LoginFault (login_api/Login.h).
using LoginFaultFunction = bool (*)(CString& folder, CString& reason);

// Empty when `pfnCheck` (the module's CHECK) gives back `user` and
// `password`, the pair just passed to LOGIN; `pfnFault` is then not
// called, except for an empty pair, which CHECK also gives when nothing is
// served: that one holds only when `pfnFault` knows no fault. Otherwise why not, as "FOLDER:
// REASON" from `pfnFault` (the module's LoginFault), with a reason of its own when that knows none.
// The pair read back stays in locked memory and is wiped.
std::string ConfirmLogin(const CString& user, const CSecret& password,
                         CDefaultPair::CheckFunction pfnCheck, LoginFaultFunction pfnFault);
