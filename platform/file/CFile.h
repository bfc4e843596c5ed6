#pragma once
// CFile: a file of bytes. The base class is a file on disk, opened for
// reading; CMemFile and CAtomicFile derive from it. Every failure throws
// CFileException (or CMemoryException for memory).

#include <cstdint>
#include <string>

class CFile {
public:
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile() = default;
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Opens an existing regular file for reading. A directory, FIFO, socket or
    // device is refused at once (cause notRegularFile) without blocking.
    void OpenForRead(const std::string& path);

    // Reads up to n bytes; returns how many were read (0 at the end).
    virtual std::uint32_t Read(void* buf, std::uint32_t n);
    // Writes all n bytes or throws.
    virtual void Write(const void* buf, std::uint32_t n);
    virtual std::uint64_t Seek(std::int64_t off, SeekPosition from);
    virtual std::uint64_t GetLength() const;
    virtual std::uint64_t GetPosition() const;
    virtual void Flush();
    virtual void Close();

    void SeekToBegin() { Seek(0, begin); }
    const std::string& GetFilePath() const { return m_strFileName; }
    bool IsOpen() const { return m_fd >= 0; }

protected:
    int m_fd = -1;
    std::string m_strFileName;
};
