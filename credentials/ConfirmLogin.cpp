#include "credentials/ConfirmLogin.h"

#include "credentials/CStringCopy.h"

std::string ConfirmLogin(const CString& user, const CSecret& password,
                         CDefaultPair::CheckFunction pfnCheck, LoginFaultFunction pfnFault) {
    const CDefaultPair served = CDefaultPair::FromStore(pfnCheck);
    CString folder, reason;
    if (served.m_strUser == user && served.m_strPassword.Equals(password)) {
        // CHECK gives an empty pair when nothing is served, so an empty
        // pair given back proves nothing: the module must know no fault.
        if (!user.IsEmpty() || !password.IsEmpty() || !pfnFault(folder, reason))
            return {};
    } else if (!pfnFault(folder, reason)) {
        reason = "the socket gives another pair or none";
    }
    return std::string(folder.View()) + ": " + std::string(reason.View());
}

void StorePair(LoginFunction pfnLogin, const CString& user, const CSecret& password) {
    CString storeUser = user;
    CStringCopy storePassword(password);
    pfnLogin(storeUser, storePassword.Get());
}
