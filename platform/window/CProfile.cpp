/*
 * Keeps the settings in memory in a SimpleIni object and moves them to and from disk as one whole
 * string. Load empties the object and refills it, the getters and setters work on memory alone,
 * and changes reach the disk only through Save. A CException from the file layer ends here: Load
 * returns with an empty profile, Save returns false.
 */
#include "platform/window/CProfile.h"

#include "platform/file/CAtomicFile.h"
#include "platform/file/CFile.h"
#include "platform/file/Exceptions.h"
#include "platform/window/CAppIdentity.h"

#include <SimpleIni.h>
#include <algorithm>

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

struct CProfile::Impl {
    // The flags turn off UTF-8 handling, repeated keys and multi-line values, so a second value
    // for a key replaces the first.
    CSimpleIniA ini{false, false, false};
};

CProfile::CProfile() : m_pImpl(std::make_unique<Impl>()) {
    m_pImpl->ini.SetSpaces(false);
}

CProfile::~CProfile() = default;

void CProfile::Load(const std::string& path) {
    m_pImpl->ini.Reset();
    std::string data;
    try {
        CFile file;
        file.OpenForRead(path);
        char buf[4096];
        // A settings file is small; a huge one is not ours and is ignored.
        constexpr std::size_t kMaxSettingsBytes = 1u << 20;
        for (;;) {
            std::uint32_t n = file.Read(buf, sizeof buf);
            if (n == 0)
                break;
            data.append(buf, n);
            // Nothing is parsed until the whole file is read, so returning here leaves the profile
            // as empty as Reset made it.
            if (data.size() > kMaxSettingsBytes)
                return;
        }
    } catch (const CException&) {
        return;
    }
    // A negative result is a SimpleIni error; the second Reset drops whatever was parsed before
    // it.
    if (m_pImpl->ini.LoadData(data) < 0)
        m_pImpl->ini.Reset();
}

namespace {

// mkdir -p, each new folder 0700.
bool MakeDirectories(const std::string& dir) {
    if (dir.empty())
        return false;
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    auto slash = dir.find_last_of('/');
    // Parents come first: for "/a/b/c" with only "/a" present, the inner call creates "/a/b" and
    // this one then adds "c". A slash at position 0 is the root and ends the recursion.
    if (slash != std::string::npos && slash > 0 && !MakeDirectories(dir.substr(0, slash)))
        return false;
    // EEXIST counts as success because another process may create the folder between the stat and
    // this call.
    return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

} // namespace

bool CProfile::Save(const std::string& path) const {
    std::string data;
    if (m_pImpl->ini.Save(data) < 0)
        return false;
    auto slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeDirectories(path.substr(0, slash)))
        return false;
    try {
        WriteFileAtomically(path, data);
    } catch (const CException&) {
        return false;
    }
    return true;
}

std::optional<std::string> CProfile::GetString(const char* section, const char* key) const {
    // The null default tells a missing key from an empty value. The pointer belongs to the ini
    // object, so the caller gets a copy.
    const char* value = m_pImpl->ini.GetValue(section, key, nullptr);
    if (!value)
        return std::nullopt;
    return std::string(value);
}

int CProfile::GetInt(const char* section, const char* key, int nDefault) const {
    // A number beyond an int's range saturates rather than wrapping (a
    // limit of 4294967296 must not come out as 0, "never").
    const long value = m_pImpl->ini.GetLongValue(section, key, nDefault);
    return static_cast<int>(
        std::clamp<long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void CProfile::SetString(const char* section, const char* key, const std::string& value) {
    m_pImpl->ini.SetValue(section, key, value.c_str());
}

void CProfile::SetInt(const char* section, const char* key, int value) {
    m_pImpl->ini.SetLongValue(section, key, value);
}

void CProfile::Delete(const char* section, const char* key) {
    // The last argument also removes the section once its last key is gone.
    m_pImpl->ini.Delete(section, key, true);
}

std::string AfxSettingsPath(const CAppIdentity& identity) {
    std::string base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        std::string h = home && *home ? home : "";
        // With HOME unset or empty, the password database supplies the home directory.
        if (h.empty())
            if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
                h = pw->pw_dir;
        base = h + "/.config";
    }
    return base + "/" + identity.m_strName + "/" + identity.m_strSettingsFile;
}
