#pragma once
// Loading the session-lock module (ISessionLockWatch.h) when a program
// first watches the session, from the program's private folder
// (platform/file/PrivateModule.h).

#include "platform/session/ISessionLockWatch.h"

#include <memory>
#include <string>

// The full path of the module beside the running program, or an empty
// string when the program's own file cannot be read.
std::string SessionLockModulePath();

// A new watch from the module at `path` (a full path), or nullptr with the
// reason in *pReason when the module cannot be had.
std::unique_ptr<ISessionLockWatch> CreateSessionLockWatch(const std::string& path,
                                                          std::string* pReason);
