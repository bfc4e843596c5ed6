/*
 * Finds recovery copies whose flock can be taken and hands each out as an object that owns the
 * locked descriptor. Find() filters by name, opens, locks and then checks that the name still
 * leads to the same file; Remove() repeats that last check before it unlinks. Closing the
 * descriptor, in Remove(), the destructor or an assignment, gives up the lock.
 */
#include "recovery/CRecoveryOrphan.h"

#include "recovery/RecoveryName.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// The size test comes first, as the subtraction would wrap for a name shorter than the tail.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

CRecoveryOrphan::CRecoveryOrphan(CRecoveryOrphan&& other) noexcept
    : m_strPath(std::move(other.m_strPath)), m_fd(std::exchange(other.m_fd, -1)),
      m_nModifiedNs(other.m_nModifiedNs) {}

CRecoveryOrphan& CRecoveryOrphan::operator=(CRecoveryOrphan&& other) noexcept {
    if (this != &other) {
        // The file held so far is closed first, which frees its lock but leaves that copy on disk.
        if (m_fd >= 0)
            ::close(m_fd);
        m_strPath = std::move(other.m_strPath);
        m_fd = std::exchange(other.m_fd, -1);
        m_nModifiedNs = other.m_nModifiedNs;
    }
    return *this;
}

CRecoveryOrphan::~CRecoveryOrphan() {
    if (m_fd >= 0)
        ::close(m_fd);
}

std::vector<CRecoveryOrphan> CRecoveryOrphan::Find(const std::string& folder,
                                                   const std::string& docPath) {
    std::vector<CRecoveryOrphan> found;
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0)
        return found;
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return found;
    }
    // From here the directory stream owns dirFd: closedir() closes it, and openat() may use it
    // until then.
    const std::string prefix = RecoveryNamePrefix(docPath);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0 || !EndsWith(name, ".qvn"))
            continue;
        // O_NONBLOCK keeps a FIFO with a matching name from blocking the open; the S_ISREG test
        // below then drops it.
        const int fd = ::openat(dirFd, name.c_str(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat opened {};
        struct stat named {};
        // A lock that cannot be taken: its editor still runs. A name that
        // no longer names the locked file was just replaced, by an editor
        // that locked the new file before it got the name.
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) ||
            ::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
            ::fstatat(dirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            !SameFile(opened, named)) {
            ::close(fd);
            continue;
        }
        // Whole nanoseconds, so copies from the same second still sort by age: 5 s and 20 ns give
        // 5000000020.
        const std::int64_t nModifiedNs =
            static_cast<std::int64_t>(opened.st_mtim.tv_sec) * 1000000000 + opened.st_mtim.tv_nsec;
        found.push_back(CRecoveryOrphan(folder + "/" + name, fd, nModifiedNs));
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end(), [](const CRecoveryOrphan& a, const CRecoveryOrphan& b) {
        if (a.m_nModifiedNs != b.m_nModifiedNs)
            return a.m_nModifiedNs > b.m_nModifiedNs;
        return a.m_strPath < b.m_strPath;
    });
    return found;
}

bool CRecoveryOrphan::Remove() {
    if (m_fd < 0)
        return false;
    struct stat opened {};
    struct stat named {};
    const bool bSame = ::fstat(m_fd, &opened) == 0 && ::lstat(m_strPath.c_str(), &named) == 0 &&
                       SameFile(opened, named);
    // The unlink comes before the close, so the name goes while the lock is held. The descriptor
    // is given up either way, and a second call returns false.
    const bool bGone = bSame && ::unlink(m_strPath.c_str()) == 0;
    ::close(m_fd);
    m_fd = -1;
    return bGone;
}
