#pragma once
// Every section and key of the settings file (QUORVANE.INI), spelled once:
// the file is read and written exactly as these are named.

namespace profile {

// One value of the settings file: its section and its key.
struct Entry {
    const char* pszSection;
    const char* pszKey;
};

// The recent files: File1 to File4 (the key's pattern takes the number).
inline constexpr const char* kRecentFileSection = "Recent File List";
inline constexpr const char* kRecentFileKey = "File%d";

inline constexpr Entry kPreviewPages{"Settings", "PreviewPages"};
inline constexpr Entry kStrongEncryption{"Settings", "StrongEncryption"};
inline constexpr Entry kClipboardSeconds{"Settings", "ClipboardSeconds"};
inline constexpr Entry kRecoverySeconds{"Settings", "RecoverySeconds"};

// Login mode's limits.
inline constexpr Entry kLogoutOnLock{"Login", "LogoutOnLock"};
inline constexpr Entry kIdleMinutes{"Login", "IdleMinutes"};
inline constexpr Entry kMaxMinutes{"Login", "MaxMinutes"};

} // namespace profile
