/*
 * Reads, writes and seeks a disk file through one POSIX descriptor, which is -1 while nothing is
 * open. OpenForRead stores the descriptor and the path only once the file has proved to be a
 * regular one. A read, write or seek that fails becomes a CFileException carrying the stored path.
 */
#include "platform/file/CFile.h"

#include "platform/file/Exceptions.h"
#include "platform/file/FullIo.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CFile::~CFile() {
    if (m_fd >= 0)
        ::close(m_fd);
}

void CFile::OpenForRead(const std::string& path) {
    Close();
    // O_NONBLOCK so that a FIFO without a writer cannot hold us up; it is
    // cleared again once we know the file is a regular one.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // Saved now, because the stat below may overwrite errno.
        int err = errno;
        // A socket cannot be opened at all; name it for what it is.
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            AfxThrowFileException(CFileException::notRegularFile, 0, path);
        AfxThrowFileException(CFileException::CauseFromErrno(err), err, path);
    }
    struct stat st {};
    // fstat looks at the file actually opened, so a path that is renamed or replaced meanwhile
    // cannot change the answer.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        AfxThrowFileException(CFileException::notRegularFile, 0, path);
    }
    // F_SETFL sets the status flags as a whole, so the current ones are read first and only
    // O_NONBLOCK is taken out.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    m_fd = fd;
    m_strFileName = path;
}

std::uint32_t CFile::Read(void* buf, std::uint32_t n) {
    if (m_fd < 0)
        AfxThrowFileException(CFileException::invalidFile, 0, m_strFileName);
    ssize_t r = ReadFull(m_fd, buf, n);
    if (r < 0) {
        int err = errno;
        AfxThrowFileException(CFileException::CauseFromErrno(err), err, m_strFileName);
    }
    return static_cast<std::uint32_t>(r);
}

void CFile::Write(const void* buf, std::uint32_t n) {
    if (m_fd < 0)
        AfxThrowFileException(CFileException::invalidFile, 0, m_strFileName);
    if (!WriteFull(m_fd, buf, n)) {
        int err = errno;
        AfxThrowFileException(CFileException::CauseFromErrno(err), err, m_strFileName);
    }
}

std::uint64_t CFile::Seek(std::int64_t off, SeekPosition from) {
    int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END;
    // With no file open, lseek gets -1 and fails, so the caller sees badSeek, not the invalidFile
    // that Read and Write throw.
    off_t r = ::lseek(m_fd, static_cast<off_t>(off), whence);
    if (r < 0) {
        int err = errno;
        AfxThrowFileException(CFileException::badSeek, err, m_strFileName);
    }
    return static_cast<std::uint64_t>(r);
}

std::uint64_t CFile::GetLength() const {
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        AfxThrowFileException(CFileException::invalidFile, 0, m_strFileName);
    return static_cast<std::uint64_t>(st.st_size);
}

std::uint64_t CFile::GetPosition() const {
    // Moving by 0 from the current place reports the offset without changing it.
    off_t r = ::lseek(m_fd, 0, SEEK_CUR);
    if (r < 0)
        AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
    return static_cast<std::uint64_t>(r);
}

void CFile::Flush() {}

// Resetting to -1 keeps a second Close or the destructor from closing a descriptor number the
// system may have reused.
void CFile::Close() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}
