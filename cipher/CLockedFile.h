#pragma once
// CLockedFile: an in-memory file of fixed capacity in a CLockedBuffer, for
// staging a document's plaintext payload. It never reallocates, so no copy of
// the bytes is left behind in freed memory; the buffer is wiped when the file
// goes. A write past the capacity throws CFileException(diskFull).

#include "cipher/CLockedBuffer.h"
#include "platform/file/CFile.h"

#include <cstdint>

class CLockedFile : public CFile {
public:
    explicit CLockedFile(std::uint32_t capacity) : m_buffer(capacity) {}

    std::uint32_t Read(void* buf, std::uint32_t n) override;
    void Write(const void* buf, std::uint32_t n) override;
    std::uint64_t Seek(std::int64_t off, SeekPosition from) override;
    std::uint64_t GetLength() const override { return m_nLength; }
    std::uint64_t GetPosition() const override { return m_nPosition; }
    void Flush() override {}
    // Wipes the bytes and empties the file.
    void Close() override;

    // Makes the file's content the first `length` bytes of its buffer (after
    // Data() was filled directly); the position goes to the start.
    void SetLength(std::uint32_t length);

    unsigned char* Data() { return m_buffer.Data(); }
    const unsigned char* Data() const { return m_buffer.Data(); }
    std::uint32_t Capacity() const { return static_cast<std::uint32_t>(m_buffer.Size()); }

private:
    CLockedBuffer m_buffer;
    std::uint32_t m_nLength = 0;
    std::uint32_t m_nPosition = 0;
};
