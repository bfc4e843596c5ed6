#pragma once
// CString: a string of single-byte characters of the program's code page
// (Windows-1252). It holds bytes, never a terminating zero of its own, and
// may contain any byte value including NUL.

#include <cstddef>
#include <string>
#include <string_view>

class CString {
public:
    CString() = default;
    CString(const char* psz) : m_str(psz ? psz : "") {}
    CString(std::string_view bytes) : m_str(bytes) {}
    CString(std::string bytes) : m_str(std::move(bytes)) {}
    CString(const char* data, std::size_t n) : m_str(data, n) {}

    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }

    // Position of the first occurrence of `sub`, or -1. Case-sensitive.
    int Find(std::string_view sub) const;

    const char* GetString() const { return m_str.c_str(); }
    operator const char*() const { return m_str.c_str(); }
    std::string_view View() const { return m_str; }
    const std::string& Str() const { return m_str; }

    unsigned char operator[](int i) const {
        return static_cast<unsigned char>(m_str[static_cast<std::size_t>(i)]);
    }

    // The bytes in place, for the one holder that wipes a copy of a secret a
    // call takes as a CString (credentials/CStringCopy.h).
    char* GetBuffer() { return m_str.data(); }

    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, const char* b) { return a.m_str == (b ? b : ""); }

private:
    std::string m_str;
};
