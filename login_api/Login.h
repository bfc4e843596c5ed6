#pragma once
// The module LOGIN (liblogin.so): one default user name and password shared
// by every running editor of the same user. The editor links it at load
// time, so the program does not start without it.

#include "login_api/CredentialLimit.h"
#include "platform/file/CString.h"

#include <cstddef>

#define QV_LOGIN_API __attribute__((visibility("default")))

// Size of each buffer that CHECK fills.
inline constexpr std::size_t kLoginBufferSize = 22;
static_assert(kLoginBufferSize > std::size_t{kMaxCredentialChars} + 1);

// Fills `user` and `password`, two caller-owned buffers of kLoginBufferSize
// bytes each, with the stored pair, each zero-terminated; with two empty
// strings when nothing is stored or the store cannot be reached. Never
// writes more than 21 bytes into either buffer and returns within a short
// time-out whatever the other end does.
QV_LOGIN_API void CHECK(char* user, char* password);

// Stores copies of `user` and `password` (0 to 20 bytes each) for every
// caller of CHECK until LOGOUT. Longer values are not stored.
QV_LOGIN_API void LOGIN(CString& user, CString& password);

// Forgets the pair stored by this program's LOGIN.
QV_LOGIN_API void LOGOUT();

// Not one of the editor's three calls: for the system's own programs that
// log in (login mode, qvn login), which confirm with CHECK that their pair
// is served. When it is not, this says why. Returns true and sets `folder`
// to the folder of the socket and `reason` to a short text that follows
// "FOLDER: " ("wrong owner (uid 65534, not 1000)", "wrong mode (0755, not
// 0700)", "not a folder", "path too long for a socket (...)", ...) when
// the pair of this program's last LOGIN is not served to its user; returns
// false, with `reason` empty, when it is.
QV_LOGIN_API bool LoginFault(CString& folder, CString& reason);

// Not one of the editor's three calls either: limits how long the pair that
// this program's LOGIN stored is served: no more once `idleSeconds` have
// passed since a CHECK last got it, or `maxSeconds` since LOGIN (0: no
// limit), time spent suspended included. Returns a descriptor that turns
// readable once the pair has run out; from then on CHECK gets two empty
// strings, and the caller logs out (LOGOUT wipes the pair and closes the
// descriptor) and ends as on Logout. Returns -1 when this program holds no
// pair. A later call replaces the limits.
QV_LOGIN_API int LOGINLIFETIME(unsigned idleSeconds, unsigned maxSeconds);
