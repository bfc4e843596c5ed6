#pragma once
// The editor's own sections and keys of its settings file (QUORVANE.INI),
// spelled once beside the framework's (platform/window/ProfileNames.h).

#include "platform/window/ProfileNames.h"

namespace profile {

inline constexpr Entry kStrongEncryption{"Settings", "StrongEncryption"};
inline constexpr Entry kClipboardSeconds{"Settings", "ClipboardSeconds"};
inline constexpr Entry kRecoverySeconds{"Settings", "RecoverySeconds"};

// Login mode's limits.
inline constexpr Entry kLogoutOnLock{"Login", "LogoutOnLock"};
inline constexpr Entry kIdleMinutes{"Login", "IdleMinutes"};
inline constexpr Entry kMaxMinutes{"Login", "MaxMinutes"};

} // namespace profile
