#pragma once
// One input of the document fuzz targets: one byte n, then n password bytes
// (at most 40), then the file.

#include "platform/file/CByteFile.h"
#include "platform/file/CString.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CFuzzInput {
public:
    CFuzzInput(const std::uint8_t* data, std::size_t size)
        : m_bWhole(size > 0 && size >= 1 + PasswordLength(data)),
          m_password(m_bWhole ? Bytes(data + 1, PasswordLength(data)) : std::string()),
          m_file(m_bWhole ? Bytes(data + 1 + PasswordLength(data), size - 1 - PasswordLength(data))
                          : std::string()) {}

    // Whether the input is long enough to hold the password it announces;
    // the password and the file are empty when it is not.
    bool IsWhole() const { return m_bWhole; }
    const CString& Password() const { return m_password; }
    CByteFile& File() { return m_file; }

private:
    static std::size_t PasswordLength(const std::uint8_t* data) { return data[0] % 41; }
    static std::string Bytes(const std::uint8_t* from, std::size_t n) {
        return std::string(reinterpret_cast<const char*>(from), n);
    }

    bool m_bWhole;
    CString m_password;
    CByteFile m_file;
};
