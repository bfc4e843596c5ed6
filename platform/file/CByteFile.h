#pragma once
// CByteFile: a file over bytes held in memory, of any size (a CMemFile stops
// at 16 bits). For reading documents that arrive as a byte string, and for
// writing ones larger than a CMemFile takes.

#include "platform/file/CFile.h"

#include <algorithm>
#include <cstring>
#include <string>

class CByteFile : public CFile {
public:
    CByteFile() = default;
    explicit CByteFile(std::string bytes) : m_bytes(std::move(bytes)) {}

    std::uint32_t Read(void* buf, std::uint32_t n) override {
        std::size_t take = std::min<std::size_t>(n, m_bytes.size() - m_pos);
        std::memcpy(buf, m_bytes.data() + m_pos, take);
        m_pos += take;
        return static_cast<std::uint32_t>(take);
    }
    // Writes at the position, growing the bytes as needed.
    void Write(const void* buf, std::uint32_t n) override {
        if (m_pos + n > m_bytes.size())
            m_bytes.resize(m_pos + n);
        std::memcpy(m_bytes.data() + m_pos, buf, n);
        m_pos += n;
    }
    std::uint64_t GetPosition() const override { return m_pos; }
    std::uint64_t GetLength() const override { return m_bytes.size(); }

    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
    std::size_t m_pos = 0;
};
