#pragma once
// CFailingFile: a file held in memory that takes the first N bytes written
// to it and then fails the way a write to a full disk does, so a save can be
// broken off at every byte of its output.
//
// Contract:
// - Write() keeps bytes until N have been kept in all. The call that would
//   pass byte N keeps the bytes that still fit (a short write, as write(2)
//   makes before ENOSPC) and then throws CFileException(cause, osError,
//   path); so does every later call, which keeps nothing. A call that ends
//   exactly at byte N succeeds; the next one with any byte fails.
// - N = 0 fails the first write that carries a byte. A write of 0 bytes
//   never fails.
// - Read() gives back, from the current position, the bytes kept; Seek,
//   GetLength and GetPosition see them, as on a file opened for update.
//   Writing always appends: the file is for a writer that streams forward.
// - Flush() and Close() never fail; Close() keeps the bytes.
// - Failed() says whether a write has thrown; Kept() is every byte kept.
// The defaults are the disk-full failure of the platform's files:
// CFileException(diskFull, ENOSPC, "failing.qvn").

#include "platform/file/CFile.h"
#include "platform/file/Exceptions.h"

#include <cerrno>
#include <cstdint>
#include <string>

class CFailingFile : public CFile {
public:
    explicit CFailingFile(std::uint64_t nAcceptBytes,
                          CFileException::Cause cause = CFileException::diskFull,
                          int osError = ENOSPC, std::string path = "failing.qvn");

    std::uint32_t Read(void* buf, std::uint32_t n) override;
    void Write(const void* buf, std::uint32_t n) override;
    std::uint64_t Seek(std::int64_t off, SeekPosition from) override;
    std::uint64_t GetLength() const override { return m_kept.size(); }
    std::uint64_t GetPosition() const override { return m_nPosition; }
    void Flush() override {}
    void Close() override {}

    bool Failed() const { return m_bFailed; }
    const std::string& Kept() const { return m_kept; }

private:
    std::uint64_t m_nAcceptBytes;
    CFileException::Cause m_cause;
    int m_nOsError;
    std::string m_kept;
    std::uint64_t m_nPosition = 0;
    bool m_bFailed = false;
};
