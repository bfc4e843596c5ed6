#pragma once
// CRecentFileList: the most recently opened or saved files, most recent
// first, kept in the settings file under "[Recent File List]" as
// File1 ... FileN.

#include <string>
#include <vector>

class CProfile;

class CRecentFileList {
public:
    CRecentFileList(const char* pszSection, const char* pszEntryFormat, std::size_t nSize);

    // Puts the full path `path` first; an equal entry moves up rather than
    // appearing twice; the oldest entry drops off a full list.
    void Add(const std::string& path);

    std::size_t GetSize() const { return m_nSize; }
    const std::vector<std::string>& GetNames() const { return m_arrNames; }

    // Reads File1 ... FileN, stopping at the first missing or empty entry.
    void ReadList(const CProfile& profile);
    // Writes the entries under File1 ... and deletes the keys after the last.
    // An entry that an INI line cannot hold (a line break, or blanks at
    // either end, which the file would lose) ends the written list.
    void WriteList(CProfile& profile) const;

private:
    std::string EntryName(std::size_t i) const;

    std::string m_strSection;
    std::string m_strEntryFormat;
    std::size_t m_nSize;
    std::vector<std::string> m_arrNames;
};
