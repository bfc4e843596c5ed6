#pragma once
// CArchive: a buffered, one-directional stream over a CFile, storing or
// loading. Integers are little-endian. Strings go as counted strings: a
// length below 255 in one byte, otherwise the byte 0xFF and a 16-bit length;
// then the bytes, with no terminating zero.
//
// A read that finds fewer bytes than it needs throws
// CArchiveException(endOfFile); a counted string whose length is 0x8000 or
// more (more than a CString may hold) throws CArchiveException(badIndex).
// Failures of the file underneath pass through as CFileException.

#include "platform/file/CFile.h"
#include "platform/file/CString.h"

#include <cstdint>
#include <vector>

class CArchive {
public:
    enum Mode { store = 0, load = 1 };
    // A counted string may hold at most this many bytes.
    static constexpr std::uint32_t kMaxStringLength = 0x7FFF;

    CArchive(CFile* pFile, Mode mode, std::uint32_t nBufSize = 4096);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return m_mode == load; }
    bool IsStoring() const { return m_mode == store; }
    CFile* GetFile() const { return m_pFile; }

    // Loading: up to n bytes, returns how many were read. What the buffer
    // does not hold of a long read comes straight from the file.
    std::uint32_t Read(void* buf, std::uint32_t n);
    // Loading: up to n of the next bytes (n at most the buffer's size) without
    // taking them: the next Read gets them again. Returns how many there are,
    // fewer than n only at the end of the file.
    std::uint32_t Peek(void* buf, std::uint32_t n);
    // Loading: exactly n bytes, or CArchiveException(endOfFile).
    void ReadExact(void* buf, std::uint32_t n);
    // Storing: all n bytes. A block of at least the buffer's size is handed
    // to the file in one write, after the bytes buffered before it.
    void Write(const void* buf, std::uint32_t n);

    // Storing: hands buffered bytes to the file.
    void Flush();
    // Storing: flushes. After Close the archive is detached from its file.
    void Close();

    CArchive& operator<<(std::uint8_t v);
    CArchive& operator<<(std::uint16_t v);
    CArchive& operator<<(std::int32_t v);
    CArchive& operator<<(std::uint32_t v);
    CArchive& operator<<(const CString& s);

    CArchive& operator>>(std::uint8_t& v);
    CArchive& operator>>(std::uint16_t& v);
    CArchive& operator>>(std::int32_t& v);
    CArchive& operator>>(std::uint32_t& v);
    // Reads into a temporary and assigns only on success, so a string that
    // ends early leaves `s` as it was.
    CArchive& operator>>(CString& s);

private:
    void FillBuffer();
    void RequireLoading() const;
    void RequireStoring() const;

    CFile* m_pFile;
    Mode m_mode;
    std::vector<unsigned char> m_buf;
    std::uint32_t m_cur = 0; // next byte in the buffer
    std::uint32_t m_lim = 0; // end of valid bytes (loading) / of written bytes (storing)
};
