#include "credentials/ConfirmLogin.h"

std::string ConfirmLogin(const CString& user, const CString& password,
                         CDefaultPair::CheckFunction pfnCheck, LoginFaultFunction pfnFault) {
    const CDefaultPair served = CDefaultPair::FromStore(pfnCheck);
    if (served.m_strUser == user && served.m_strPassword == password)
        return {};
    CString folder, reason;
    if (!pfnFault(folder, reason))
        reason = "the socket gives another pair or none";
    return std::string(folder.View()) + ": " + std::string(reason.View());
}
