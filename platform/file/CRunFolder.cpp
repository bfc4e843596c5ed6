#include "platform/file/CRunFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kRandomLetters = 6;
// Deeper than anything the run writes; a deeper tree is left as it is.
constexpr int kMaxDepth = 16;

bool IsNameOfRun(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + kRandomLetters ||
        name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Removes everything inside the folder open at `dirFd` (which it closes):
// links and files by their names, folders opened without following a link
// and emptied first. The lock file is left for the caller.
bool EmptyFolder(int dirFd, int nDepth) {
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return false;
    }
    bool bEmptied = true;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || (nDepth == 0 && name == CRunFolder::kLockName))
            continue;
        struct stat st {};
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            bEmptied = false;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            const int subFd =
                nDepth < kMaxDepth
                    ? ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                    : -1;
            if (subFd < 0 || !EmptyFolder(subFd, nDepth + 1) ||
                ::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR) != 0)
                bEmptied = false;
        } else if (::unlinkat(dirFd, name.c_str(), 0) != 0) {
            bEmptied = false;
        }
    }
    ::closedir(dir);
    return bEmptied;
}

// Removes the run folder `name` in `baseFd` when it is ours and its run has
// ended; true when it went.
bool RemoveIfStale(int baseFd, const std::string& name) {
    const int dirFd =
        ::openat(baseFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0)
        return false;
    struct stat st {};
    if (::fstat(dirFd, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 07777) != 0700) {
        ::close(dirFd);
        return false;
    }
    const int lockFd = ::openat(dirFd, CRunFolder::kLockName,
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat lock {};
    // Held: its run is alive, or a run making it holds it now.
    if (lockFd < 0 || ::fstat(lockFd, &lock) != 0 || !S_ISREG(lock.st_mode) ||
        lock.st_uid != ::geteuid() || ::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        if (lockFd >= 0)
            ::close(lockFd);
        ::close(dirFd);
        return false;
    }
    // Held by this process from here: a run making a folder waits for the
    // lock and then sees its lock file unlinked.
    const int emptyFd = ::dup(dirFd);
    bool bGone = emptyFd >= 0 && EmptyFolder(emptyFd, 0);
    bGone = bGone && ::unlinkat(dirFd, CRunFolder::kLockName, 0) == 0;
    bGone = bGone && ::unlinkat(baseFd, name.c_str(), AT_REMOVEDIR) == 0;
    ::close(lockFd);
    ::close(dirFd);
    return bGone;
}

} // namespace

CRunFolder::CRunFolder(const std::string& base, const std::string& prefix) {
    // A folder removed as stale by another run between its making and its
    // lock is made again: only a lock file still linked is ours.
    for (int nTry = 0; nTry < 8 && m_lockFd < 0; ++nTry) {
        std::string path = base + "/" + prefix + std::string(kRandomLetters, 'X');
        if (!::mkdtemp(path.data()))
            return;
        // mkdtemp makes it 0700 whatever the umask.
        const int dirFd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int fd = dirFd < 0
                           ? -1
                           : ::openat(dirFd, kLockName,
                                      O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        struct stat st {};
        if (fd >= 0 && ::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0) {
            m_strPath = path;
            m_lockFd = fd;
            m_owner = ::getpid();
        } else if (fd >= 0) {
            ::close(fd);
        } else {
            ::rmdir(path.c_str());
        }
        if (dirFd >= 0)
            ::close(dirFd);
    }
}

CRunFolder::~CRunFolder() {
    if (m_lockFd < 0)
        return;
    if (::getpid() == m_owner) {
        const int dirFd =
            ::open(m_strPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (dirFd >= 0) {
            const int emptyFd = ::dup(dirFd);
            if (emptyFd >= 0 && EmptyFolder(emptyFd, 0))
                ::unlinkat(dirFd, kLockName, 0);
            ::close(dirFd);
            ::rmdir(m_strPath.c_str());
        }
    }
    ::close(m_lockFd);
}

int CRunFolder::RemoveStale(const std::string& base, const std::string& prefix) {
    const int baseFd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (baseFd < 0)
        return 0;
    const int listFd = ::dup(baseFd);
    DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!dir) {
        if (listFd >= 0)
            ::close(listFd);
        ::close(baseFd);
        return 0;
    }
    int nRemoved = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (IsNameOfRun(name, prefix) && RemoveIfStale(baseFd, name))
            ++nRemoved;
    }
    ::closedir(dir);
    ::close(baseFd);
    return nRemoved;
}
