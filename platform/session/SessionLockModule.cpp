/*
 * Ties the session-lock module's file name, entry point and interface version to the generic
 * private-module loader, which finds the path and creates the watch.
 */
#include "platform/session/SessionLockModule.h"

#include "platform/file/PrivateModule.h"

std::string SessionLockModulePath() {
    return PrivateModulePath(QV_SESSION_MODULE_NAME);
}

std::unique_ptr<ISessionLockWatch> CreateSessionLockWatch(const std::string& path,
                                                          std::string* pReason) {
    return CreateFromPrivateModule<ISessionLockWatch>(
        path, kCreateSessionLockEntry, "the session-lock module", kSessionLockVersion, pReason);
}
