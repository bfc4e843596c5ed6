#pragma once
// CProfile: the program's settings file, an INI text whose sections and keys
// are kept exactly as named ("[Recent File List]", "File1"). Reading a
// missing or damaged file gives an empty profile; writing replaces the file
// atomically, keeping the sections and keys the program does not know.

#include <memory>
#include <optional>
#include <string>

struct CAppIdentity;

class CProfile {
public:
    CProfile();
    ~CProfile();
    CProfile(const CProfile&) = delete;
    CProfile& operator=(const CProfile&) = delete;

    // Reads `path`. A missing, unreadable or damaged file leaves the profile
    // empty; that is not an error.
    void Load(const std::string& path);

    // Writes the profile to `path` (creating its directory with mode 0700
    // when missing) as a document is saved (CAtomicFile): a linked settings
    // file stays a link, the file keeps its owner, mode and attributes.
    // Returns false when the file could not be written; the old file is then
    // left as it was.
    bool Save(const std::string& path) const;

    std::optional<std::string> GetString(const char* section, const char* key) const;
    int GetInt(const char* section, const char* key, int nDefault) const;
    void SetString(const char* section, const char* key, const std::string& value);
    void SetInt(const char* section, const char* key, int value);
    void Delete(const char* section, const char* key);

private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};

// The settings file of `identity`: $XDG_CONFIG_HOME/NAME/FILE, or
// ~/.config/NAME/FILE when the variable is unset, empty or not an absolute
// path (NAME and FILE the identity's name and settings file).
std::string AfxSettingsPath(const CAppIdentity& identity);
