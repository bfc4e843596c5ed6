#pragma once
// CByteFile: a file over bytes held in memory, of any size (a CMemFile stops
// at 16 bits). For reading documents that arrive as a byte string, and for
// writing ones larger than a CMemFile takes. The bytes may be a document's
// plaintext, so the file wipes them itself: a block it outgrows as it grows,
// and its bytes when it closes or goes.

#include "platform/file/CFile.h"
#include "platform/file/Exceptions.h"
#include "secret/CSecret.h"

#include <algorithm>
#include <cstring>
#include <string>

class CByteFile : public CFile {
public:
    CByteFile() = default;
    explicit CByteFile(std::string bytes) : m_bytes(std::move(bytes)) {}
    ~CByteFile() override { Wipe(); }

    std::uint32_t Read(void* buf, std::uint32_t n) override {
        std::size_t take = std::min<std::size_t>(n, m_bytes.size() - m_pos);
        std::memcpy(buf, m_bytes.data() + m_pos, take);
        m_pos += take;
        return static_cast<std::uint32_t>(take);
    }
    // Writes at the position, growing the bytes as needed.
    void Write(const void* buf, std::uint32_t n) override {
        if (m_pos + n > m_bytes.size())
            Resize(m_pos + n);
        std::memcpy(m_bytes.data() + m_pos, buf, n);
        m_pos += n;
    }
    std::uint64_t Seek(std::int64_t off, SeekPosition from) override {
        const std::int64_t base = from == begin     ? 0
                                  : from == current ? static_cast<std::int64_t>(m_pos)
                                                    : static_cast<std::int64_t>(m_bytes.size());
        if (base + off < 0)
            AfxThrowFileException(CFileException::badSeek);
        m_pos = static_cast<std::size_t>(base + off);
        if (m_pos > m_bytes.size())
            Resize(m_pos);
        return m_pos;
    }
    std::uint64_t GetPosition() const override { return m_pos; }
    std::uint64_t GetLength() const override { return m_bytes.size(); }
    void Flush() override {}
    // Wipes the bytes and empties the file.
    void Close() override { Wipe(); }

    const std::string& Bytes() const { return m_bytes; }

private:
    void Wipe() noexcept {
        CSecret::WipeString(m_bytes);
        m_pos = 0;
    }
    // A larger block takes the bytes and the one outgrown is wiped, so no
    // copy stays behind in freed memory.
    void Resize(std::size_t size) {
        if (size > m_bytes.capacity()) {
            std::string grown;
            grown.reserve(std::max(size, 2 * m_bytes.capacity()));
            grown = m_bytes;
            CSecret::WipeString(m_bytes);
            m_bytes.swap(grown);
        }
        m_bytes.resize(size);
    }

    std::string m_bytes;
    std::size_t m_pos = 0;
};
