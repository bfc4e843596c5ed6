#pragma once
// CAtomicFile: writes a file so that the old one is never lost.
// Open() creates a temporary file in the target's directory; Write() goes
// there. Commit() flushes and fsyncs it, reads it back and checks that it
// holds exactly the bytes written, gives it the old file's permission bits
// (or the usual mode under the umask for a new file), renames it over the
// target and fsyncs the directory. Without Commit(), or when any step fails,
// the temporary file is removed and the target is left as it was.

#include "platform/file/CFile.h"

#include <string>

class CAtomicFile : public CFile {
public:
    CAtomicFile() = default;
    ~CAtomicFile() override;

    // Throws CFileException naming the path when the directory cannot take a
    // file or the target exists and is not a regular file.
    void Open(const std::string& targetPath);

    std::uint32_t Read(void*, std::uint32_t) override;
    void Write(const void* buf, std::uint32_t n) override;
    std::uint64_t Seek(std::int64_t off, SeekPosition from) override;
    std::uint64_t GetLength() const override { return m_written.size(); }
    std::uint64_t GetPosition() const override { return m_written.size(); }

    // Makes the new content the target's. Throws CFileException on failure,
    // after which the target is untouched.
    void Commit();
    // Drops the temporary file; the target is untouched.
    void Abort();
    void Close() override { Abort(); }

    const std::string& TargetPath() const { return m_target; }

private:
    std::string m_target;
    std::string m_tempPath;
    std::string m_written; // everything written, for the read-back check
};

// Writes `bytes` to `path` through CAtomicFile.
void WriteFileAtomically(const std::string& path, const std::string& bytes);
