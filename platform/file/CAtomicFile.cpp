#include "platform/file/CAtomicFile.h"

#include "platform/file/Exceptions.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string DirectoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

[[noreturn]] void Fail(int err, const std::string& path) {
    AfxThrowFileException(CFileException::CauseFromErrno(err), err, path);
}

mode_t CurrentUmask() {
    mode_t m = ::umask(0);
    ::umask(m);
    return m;
}

} // namespace

CAtomicFile::~CAtomicFile() {
    Abort();
}

void CAtomicFile::Open(const std::string& targetPath) {
    Abort();
    struct stat st {};
    if (::stat(targetPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        AfxThrowFileException(CFileException::notRegularFile, 0, targetPath);

    std::string tmpl = DirectoryOf(targetPath) + "/.qvsave-XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        Fail(errno, targetPath);
    m_fd = fd;
    m_tempPath = name.data();
    m_target = targetPath;
    m_strFileName = targetPath;
    m_written.clear();
}

std::uint32_t CAtomicFile::Read(void*, std::uint32_t) {
    AfxThrowFileException(CFileException::accessDenied, EBADF, m_target);
}

void CAtomicFile::Write(const void* buf, std::uint32_t n) {
    CFile::Write(buf, n);
    m_written.append(static_cast<const char*>(buf), n);
}

std::uint64_t CAtomicFile::Seek(std::int64_t off, SeekPosition from) {
    if (off == 0 && from == current)
        return m_written.size();
    AfxThrowFileException(CFileException::badSeek, 0, m_target);
}

void CAtomicFile::Commit() {
    if (m_fd < 0)
        AfxThrowFileException(CFileException::invalidFile, 0, m_target);
    if (::fsync(m_fd) != 0)
        Fail(errno, m_target);

    // Read the temporary file back: it must hold exactly what was written.
    std::string back;
    back.resize(m_written.size() + 1);
    std::size_t got = 0;
    if (::lseek(m_fd, 0, SEEK_SET) < 0)
        Fail(errno, m_target);
    for (;;) {
        ssize_t r = ::pread(m_fd, back.data() + got, back.size() - got, static_cast<off_t>(got));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno, m_target);
        }
        if (r == 0)
            break;
        got += static_cast<std::size_t>(r);
        if (got == back.size())
            break;
    }
    if (got != m_written.size() || std::memcmp(back.data(), m_written.data(), got) != 0)
        AfxThrowFileException(CFileException::hardIO, EIO, m_target);

    // An existing file keeps its permission bits; a new one gets the usual
    // mode under the umask (mkstemp made the temporary file 0600).
    struct stat st {};
    mode_t mode =
        ::stat(m_target.c_str(), &st) == 0 ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
    if (::fchmod(m_fd, mode) != 0)
        Fail(errno, m_target);
    ::close(m_fd);
    m_fd = -1;

    if (::rename(m_tempPath.c_str(), m_target.c_str()) != 0) {
        int err = errno;
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
        Fail(err, m_target);
    }
    m_tempPath.clear();
    int dfd = ::open(DirectoryOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    m_written.clear();
}

void CAtomicFile::Abort() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tempPath.empty()) {
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
    }
    m_written.clear();
}

void WriteFileAtomically(const std::string& path, const std::string& bytes) {
    CAtomicFile f;
    f.Open(path);
    std::size_t off = 0;
    while (off < bytes.size()) {
        auto chunk =
            static_cast<std::uint32_t>(std::min<std::size_t>(bytes.size() - off, 1u << 20));
        f.Write(bytes.data() + off, chunk);
        off += chunk;
    }
    f.Commit();
}
