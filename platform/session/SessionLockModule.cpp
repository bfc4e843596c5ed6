#include "platform/session/SessionLockModule.h"

#include "platform/file/PrivateModule.h"

std::string SessionLockModulePath() {
    return PrivateModulePath(QV_SESSION_MODULE_NAME);
}

std::unique_ptr<ISessionLockWatch> CreateSessionLockWatch(const std::string& path,
                                                          std::string* pReason) {
    std::string reason;
    auto pfnCreate = reinterpret_cast<PFN_QvCreateSessionLockWatch>(
        PrivateModuleEntry(path, kCreateSessionLockEntry, "the session-lock module", &reason));
    std::unique_ptr<ISessionLockWatch> pWatch(pfnCreate ? pfnCreate(kSessionLockVersion) : nullptr);
    if (pfnCreate && !pWatch)
        reason = path + " is of another version of the program";
    if (!pWatch && pReason)
        *pReason = reason;
    return pWatch;
}
