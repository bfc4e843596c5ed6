/*
 * Keeps one identity in a function-local static, built on first use, so it can be read before it
 * is set.
 */
#include "platform/window/CAppIdentity.h"

namespace {

CAppIdentity& Identity() {
    static CAppIdentity s_identity{
        "application",     "settings.ini",         "application/x-application-",
        "application-qt-", TextRef("Application"), ""};
    return s_identity;
}

} // namespace

void AfxSetAppIdentity(const CAppIdentity& identity) {
    Identity() = identity;
}

const CAppIdentity& AfxGetAppIdentity() {
    return Identity();
}
