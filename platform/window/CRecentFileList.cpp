/*
 * Holds an ordered list of paths, newest at index 0, and copies it to and from numbered keys of a
 * CProfile. Add changes only the list, ReadList replaces it whole, and WriteList changes only the
 * profile in memory, whose own Save puts it on disk.
 */
#include "platform/window/CRecentFileList.h"

#include "platform/window/CProfile.h"

#include <algorithm>
#include <cstdio>

CRecentFileList::CRecentFileList(const char* pszSection, const char* pszEntryFormat,
                                 std::size_t nSize)
    : m_strSection(pszSection), m_strEntryFormat(pszEntryFormat), m_nSize(nSize) {}

void CRecentFileList::Add(const std::string& path) {
    if (path.empty())
        return;
    // Linux file names are case-sensitive: entries compare exactly.
    m_arrNames.erase(std::remove(m_arrNames.begin(), m_arrNames.end(), path), m_arrNames.end());
    m_arrNames.insert(m_arrNames.begin(), path);
    // With a limit of 3, adding C to A, B, C gives C, A, B; adding D instead gives D, A, B.
    if (m_arrNames.size() > m_nSize)
        m_arrNames.resize(m_nSize);
}

std::string CRecentFileList::EntryName(std::size_t i) const {
    char name[64];
    // Keys count from 1, so index 0 with the format "File%d" gives "File1".
    std::snprintf(name, sizeof name, m_strEntryFormat.c_str(), static_cast<int>(i + 1));
    return name;
}

void CRecentFileList::ReadList(const CProfile& profile) {
    m_arrNames.clear();
    for (std::size_t i = 0; i < m_nSize; ++i) {
        auto value = profile.GetString(m_strSection.c_str(), EntryName(i).c_str());
        if (!value || value->empty())
            break;
        m_arrNames.push_back(*value);
    }
}

namespace {

bool FitsOnIniLine(const std::string& s) {
    if (s.find_first_of("\r\n") != std::string::npos)
        return false;
    return !s.empty() && s.front() != ' ' && s.front() != '\t' && s.back() != ' ' &&
           s.back() != '\t';
}

} // namespace

void CRecentFileList::WriteList(CProfile& profile) const {
    std::size_t written = 0;
    for (const std::string& name : m_arrNames) {
        if (!FitsOnIniLine(name))
            break;
        profile.SetString(m_strSection.c_str(), EntryName(written).c_str(), name);
        ++written;
    }
    // Keys left from a longer list would be read back as entries: with a limit of 4 and two names
    // written, the third and fourth keys are deleted.
    for (std::size_t i = written; i < m_nSize; ++i)
        profile.Delete(m_strSection.c_str(), EntryName(i).c_str());
}
