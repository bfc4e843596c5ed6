#pragma once
// CLockedFile: an in-memory file of fixed capacity over a CSecret, for
// staging a document's plaintext payload in locked memory. It never
// reallocates, so no copy of the bytes is left behind in freed memory; the
// bytes are wiped when the file closes or goes. A write past the capacity
// throws CFileException(diskFull).

#include "platform/file/CFile.h"
#include "secret/CSecret.h"

#include <cstdint>

class CLockedFile : public CFile {
public:
    // `capacity` zero bytes; no memory throws CMemoryException.
    explicit CLockedFile(std::uint32_t capacity);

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

    unsigned char* Data() { return m_bytes.Data(); }
    const unsigned char* Data() const { return m_bytes.Data(); }
    std::uint32_t Capacity() const { return m_nCapacity; }

private:
    CSecret m_bytes;
    std::uint32_t m_nCapacity;
    std::uint32_t m_nLength = 0;
    std::uint32_t m_nPosition = 0;
};
