#pragma once
// The framework's sections and keys of the application's settings file (the
// one CAppIdentity names), spelled once: the file is read and written
// exactly as these are named. The application's own lie beside its own code.

namespace profile {

// One value of the settings file: its section and its key.
struct Entry {
    const char* pszSection;
    const char* pszKey;
};

// The recent files: File1 to File4 (the key's pattern takes the number).
inline constexpr const char* kRecentFileSection = "Recent File List";
inline constexpr const char* kRecentFileKey = "File%d";

// Print Preview's one page or two.
inline constexpr Entry kPreviewPages{"Settings", "PreviewPages"};

} // namespace profile
