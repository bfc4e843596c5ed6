#pragma once
// CMemFile: a file held in memory that grows in steps of nGrowBytes (at
// least doubling its capacity each time it grows).
// Its size must stay within 16 bits: the buffer can never exceed 0xFFFF
// bytes, so with the usual 1024-byte step it holds at most 63 * 1024 bytes.
// A write that would need more throws CFileException(diskFull); an
// allocation that fails throws CMemoryException. The bytes may be a
// document's plaintext, so the file wipes them itself: the buffer it
// outgrows as it grows, and its bytes when it closes or goes.

#include "platform/file/CFile.h"

#include <cstdint>
#include <vector>

class CMemFile : public CFile {
public:
    static constexpr std::uint32_t kMaxBufferSize = 0xFFFF;

    explicit CMemFile(std::uint32_t nGrowBytes = 1024);
    ~CMemFile() override;

    std::uint32_t Read(void* buf, std::uint32_t n) override;
    void Write(const void* buf, std::uint32_t n) override;
    std::uint64_t Seek(std::int64_t off, SeekPosition from) override;
    std::uint64_t GetLength() const override { return m_nFileSize; }
    std::uint64_t GetPosition() const override { return m_nPosition; }
    void Flush() override {}
    void Close() override;

    // Grows the capacity at once to hold `nBytes`, in whole growth steps, so
    // that writes up to that length copy nothing; never past the steps the
    // buffer's limit allows (a later write there still fails with diskFull).
    void Reserve(std::uint32_t nBytes);
    // Capacity reserved so far (a multiple of the growth step).
    std::uint32_t GetBufferSize() const { return static_cast<std::uint32_t>(m_buffer.size()); }
    const unsigned char* Data() const { return m_buffer.data(); }

private:
    void GrowFile(std::uint64_t newLen);
    // The largest capacity in whole growth steps within kMaxBufferSize.
    std::uint64_t LargestCapacity() const { return kMaxBufferSize / m_nGrowBytes * m_nGrowBytes; }

    std::uint32_t m_nGrowBytes;
    std::vector<unsigned char> m_buffer; // size() is the capacity
    std::uint32_t m_nPosition = 0;
    std::uint32_t m_nFileSize = 0;
};
