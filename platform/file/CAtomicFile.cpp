#include "platform/file/CAtomicFile.h"

#include "platform/file/Exceptions.h"
#include "platform/file/SaveCalls.h"
#include "texts/TextTable.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <memory>
#include <random>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr int kMaxLinkHops = 40; // as the kernel's own limit
constexpr std::size_t kNameMax = 255;
constexpr std::size_t kSuffixLength = 6;
constexpr int kNameTries = 100;
// Hidden names beside the file: ".NAME.qvsave-XXXXXX" is a temporary file
// on its way to replace NAME, ".NAME.qvold-XXXXXX" the copy of NAME's old
// bytes during an in-place rewrite.
constexpr const char* kTempTag = ".qvsave-";
constexpr const char* kCopyTag = ".qvold-";
constexpr const char* kAccessAcl = "system.posix_acl_access";

// A write of at least this many bytes is collected in memory that asks for
// huge pages: 16 MiB in ordinary pages takes 4096 page faults to fill.
constexpr std::size_t kLargeWrite = std::size_t{2} << 20;

void AdviseHugePages(char* p, std::size_t n) {
    const auto begin = (reinterpret_cast<std::uintptr_t>(p) + kLargeWrite - 1) & ~(kLargeWrite - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(p) + n) & ~(kLargeWrite - 1);
    if (end > begin) // a hint: where the kernel has none to give, ordinary pages
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

std::string DirectoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether a save may follow the link `link` found in the folder `dir`: in
// a sticky folder that anyone may write (/tmp), only a link of the one who
// saves or of the folder's owner, the rule the kernel keeps for its own
// opens (fs.protected_symlinks), which a link read here would pass by. So
// no other user's link in /tmp can steer a save onto a file of one's own.
bool MayFollow(const std::string& dir, const struct stat& link) {
    struct stat d {};
    if (::stat(dir.c_str(), &d) != 0)
        return true; // the next step reports what is wrong with the folder
    const bool bShared = (d.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return !bShared || link.st_uid == ::geteuid() || link.st_uid == d.st_uid;
}

// The file `path` names with the symbolic links of its last part followed;
// a dangling link gives the path of the file it would create. Directories
// on the way are the kernel's to follow.
std::string FollowLinks(const std::string& path, int* pErr) {
    std::string p = path;
    for (int hop = 0;; ++hop) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0) {
            if (errno == ENOENT)
                return p;
            *pErr = errno;
            return {};
        }
        if (!S_ISLNK(st.st_mode))
            return p;
        if (!MayFollow(DirectoryOf(p), st)) {
            *pErr = EACCES;
            return {};
        }
        if (hop == kMaxLinkHops) {
            *pErr = ELOOP;
            return {};
        }
        std::vector<char> buf(PATH_MAX + 1);
        ssize_t n = ::readlink(p.c_str(), buf.data(), buf.size());
        if (n < 0) {
            *pErr = errno;
            return {};
        }
        if (n == 0 || static_cast<std::size_t>(n) == buf.size()) {
            *pErr = n == 0 ? ENOENT : ENAMETOOLONG;
            return {};
        }
        std::string link(buf.data(), static_cast<std::size_t>(n));
        p = link[0] == '/' ? link : DirectoryOf(p) + "/" + link;
    }
}

// ".NAME<tag>", NAME shortened so that the whole name with its suffix fits
// the file system's limit.
std::string HiddenPrefix(const std::string& name, const char* tag) {
    std::size_t room = kNameMax - 1 - std::strlen(tag) - kSuffixLength;
    // Appended in turn rather than as "." + ...: GCC 12 warns falsely of an
    // overlapping copy in the inlined operator+ at -O3.
    std::string prefix(1, '.');
    prefix.append(name, 0, room);
    prefix += tag;
    return prefix;
}

std::string RandomSuffix() {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 rng(std::random_device{}());
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
    std::string s;
    for (std::size_t i = 0; i < kSuffixLength; ++i)
        s += kChars[pick(rng)];
    return s;
}

// Names in the directory `dirFd` that start with `prefix` and end with a
// suffix of RandomSuffix's length.
std::vector<std::string> NamesWithPrefix(int dirFd, const std::string& prefix) {
    std::vector<std::string> names;
    int fd = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return names;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return names;
    }
    ::rewinddir(dir);
    while (dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name.size() == prefix.size() + kSuffixLength &&
            name.compare(0, prefix.size(), prefix) == 0)
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

// Whether a save still uses the copy `name` in `dirFd`: a save holds its
// copy's lock until it is done with it. A copy one may not open is looked
// up in the kernel's table of locks; where that cannot be read either, it
// counts as in use and is kept.
bool CopyInUse(int dirFd, const std::string& name) {
    int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        const bool bLocked = ::fcntl(fd, F_OFD_GETLK, &lock) != 0 || lock.l_type != F_UNLCK;
        ::close(fd);
        return bLocked;
    }
    struct stat st {};
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    std::ifstream locks("/proc/locks");
    if (!locks)
        return true;
    char id[64];
    std::snprintf(id, sizeof id, " %02x:%02x:%llu ", ::major(st.st_dev), ::minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    std::string line;
    while (std::getline(locks, line))
        if ((line + " ").find(id) != std::string::npos)
            return true;
    return false;
}

bool InGroup(gid_t gid) {
    if (::getegid() == gid)
        return true;
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    int n = ::getgroups(static_cast<int>(groups.size()), groups.data());
    return n > 0 && std::find(groups.begin(), groups.begin() + n, gid) != groups.begin() + n;
}

// The umask, read where the kernel shows it: setting it to read it back
// would change it for a moment under every other thread.
mode_t ProcessUmask() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
    return 077; // unknown: the new file stays private
}

class CFdGuard {
public:
    explicit CFdGuard(int fd = -1) : m_fd(fd) {}
    ~CFdGuard() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CFdGuard(const CFdGuard&) = delete;
    CFdGuard& operator=(const CFdGuard&) = delete;
    int Get() const { return m_fd; }
    int Release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

} // namespace

// A file being written for the save: unnamed while `name` is empty. It holds
// a lock for as long as it lives (through `lockFd`, a second descriptor of
// the same open file that outlives the checked close of `fd`), so that the
// next save can tell a temporary file left by a killed save from one that
// another save is still using.
struct CAtomicFile::Temporary {
    int fd = -1;
    int lockFd = -1;
    std::string name;
    bool named = false; // created with a name (no unnamed files here)
};

CAtomicFile::~CAtomicFile() {
    Abort();
    if (m_heldFd >= 0)
        ::close(m_heldFd);
}

void CAtomicFile::Fail(int err) const {
    AfxThrowFileException(CFileException::CauseFromErrno(err), err, m_target);
}

void CAtomicFile::Open(const std::string& targetPath) {
    Abort();
    m_bReplaced = false;
    m_target = targetPath;
    m_strFileName = targetPath;
    int err = 0;
    m_resolved = FollowLinks(targetPath, &err);
    if (err != 0)
        Fail(err);
    m_name = BaseOf(m_resolved);
    if (m_name.empty() || m_name == "." || m_name == "..")
        AfxThrowFileException(CFileException::notRegularFile, 0, m_target);
    int dirFd = ::open(DirectoryOf(m_resolved).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        Fail(errno);
    m_dirFd = dirFd;
    struct stat st {};
    if (::fstatat(m_dirFd, m_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISREG(st.st_mode))
            AfxThrowFileException(CFileException::notRegularFile, 0, m_target);
        CheckWritable(st);
    } else if (errno != ENOENT) {
        Fail(errno);
    }
}

void CAtomicFile::CheckWritable(const struct stat& st) const {
    // No write bit at all is a read-only file, refused even to root, who
    // passes every access check.
    if ((st.st_mode & 0222) == 0)
        AfxThrowFileException(CFileException::accessDenied, EACCES, m_target);
    if (::faccessat(m_dirFd, m_name.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
        Fail(errno);
}

std::uint32_t CAtomicFile::Read(void*, std::uint32_t) {
    AfxThrowFileException(CFileException::accessDenied, EBADF, m_target);
}

void CAtomicFile::Write(const void* buf, std::uint32_t n) {
    if (m_dirFd < 0)
        AfxThrowFileException(CFileException::invalidFile, 0, m_target);
    if (n >= kLargeWrite && m_written.size() + n > m_written.capacity()) {
        m_written.reserve(m_written.size() + n);
        AdviseHugePages(m_written.data(), m_written.capacity());
    }
    m_written.append(static_cast<const char*>(buf), n);
}

std::uint64_t CAtomicFile::Seek(std::int64_t off, SeekPosition from) {
    if (off == 0 && from == current)
        return m_written.size();
    AfxThrowFileException(CFileException::badSeek, 0, m_target);
}

void CAtomicFile::Commit() {
    if (m_dirFd < 0)
        AfxThrowFileException(CFileException::invalidFile, 0, m_target);
    struct stat st {};
    if (::fstatat(m_dirFd, m_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            Fail(errno);
        RemoveStaleTemporaries(nullptr);
        Replace(nullptr);
    } else {
        if (!S_ISREG(st.st_mode))
            AfxThrowFileException(CFileException::notRegularFile, 0, m_target);
        CheckWritable(st);
        RemoveStaleTemporaries(&st);
        // Every name of a file with more than one sees the save only when
        // the file itself is rewritten.
        if (m_bInPlace || st.st_nlink > 1 || Replace(&st) == Outcome::inPlace)
            RewriteInPlace(st);
    }
    // The file holds whole new bytes now: what unfinished saves kept of
    // earlier content is of no more use.
    RemoveStaleCopies();
    Abort();
}

void CAtomicFile::Abort() {
    if (m_dirFd >= 0) {
        ::close(m_dirFd);
        m_dirFd = -1;
    }
    m_written.clear();
}

void CAtomicFile::CreateTemporary(Temporary& t, mode_t mode, const char* tag) {
    int fd =
        savecalls::OpenAt(SaveCall::createTemp, m_dirFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR)) {
        // No unnamed files on this file system (or kernel): a named one,
        // private until it is complete.
        t.named = true;
        for (int i = 0; i < kNameTries && fd < 0; ++i) {
            std::string name = HiddenPrefix(m_name, tag) + RandomSuffix();
            fd = savecalls::OpenAt(SaveCall::createTemp, m_dirFd, name.c_str(),
                                   O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (fd >= 0)
                t.name = name;
            else if (errno != EEXIST)
                break;
        }
    }
    if (fd < 0)
        Fail(errno);
    t.fd = fd;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0)
        t.lockFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

void CAtomicFile::LinkTemporary(Temporary& t, const char* tag) {
    if (t.named) {
        // A named temporary file of another kind takes its final name only
        // now that it is whole.
        const std::string prefix = HiddenPrefix(m_name, tag);
        if (t.name.compare(0, prefix.size(), prefix) == 0)
            return;
        for (int i = 0; i < kNameTries; ++i) {
            std::string name = prefix + RandomSuffix();
            if (savecalls::RenameToFree(m_dirFd, t.name.c_str(), name.c_str()) == 0) {
                t.name = name;
                return;
            }
            if (errno != EEXIST)
                Fail(errno);
        }
        Fail(EEXIST);
    }
    for (int i = 0; i < kNameTries && t.name.empty(); ++i) {
        std::string name = HiddenPrefix(m_name, tag) + RandomSuffix();
        if (savecalls::LinkUnnamed(t.fd, m_dirFd, name.c_str()) == 0)
            t.name = name;
        else if (errno != EEXIST)
            Fail(errno);
    }
    if (t.name.empty())
        Fail(EEXIST);
}

void CAtomicFile::DropTemporary(Temporary& t) {
    if (t.fd >= 0)
        ::close(t.fd);
    if (!t.name.empty())
        ::unlinkat(m_dirFd, t.name.c_str(), 0);
    if (t.lockFd >= 0)
        ::close(t.lockFd);
    t = Temporary{};
}

void CAtomicFile::WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t r = savecalls::PWrite(fd, bytes.data() + done, bytes.size() - done,
                                      static_cast<off_t>(done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno);
        }
        if (r == 0)
            Fail(EIO);
        done += static_cast<std::size_t>(r);
    }
}

void CAtomicFile::ReadBack(int fd, const std::string& bytes) {
    // Compared a piece at a time through one small buffer, so that a long
    // file needs no second copy of its bytes in memory; then one byte more
    // than expected is asked for, to see a file that is too long.
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    const std::unique_ptr<char[]> back(new char[std::min(bytes.size(), kPiece) + 1]);
    std::size_t got = 0;
    for (;;) {
        const std::size_t want = std::min(bytes.size() - got, kPiece);
        ssize_t r = savecalls::PRead(fd, back.get(), want == 0 ? 1 : want, static_cast<off_t>(got));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno);
        }
        if (r == 0)
            break;
        const auto n = static_cast<std::size_t>(r);
        if (want == 0 || std::memcmp(back.get(), bytes.data() + got, n) != 0)
            Fail(EIO);
        got += n;
    }
    if (got != bytes.size())
        Fail(EIO);
}

CAtomicFile::Outcome CAtomicFile::Replace(const struct stat* pOld) {
    Temporary t;
    int heldFd = -1;
    try {
        // A new file is made with the usual mode, which the kernel puts
        // under the umask or the directory's default ACL; a replacement
        // stays private until it has the old file's owner and mode.
        CreateTemporary(t, pOld || m_bExactMode ? 0600 : 0666, kTempTag);
        if (m_bHoldLock) {
            // Locked while it has no name yet: from its first moment in the
            // directory the file is seen to be in use.
            if (::flock(t.fd, LOCK_EX | LOCK_NB) != 0)
                Fail(errno);
            heldFd = ::fcntl(t.fd, F_DUPFD_CLOEXEC, 0);
            if (heldFd < 0)
                Fail(errno);
        }
        WriteAll(t.fd, m_written);
        if (pOld) {
            CFdGuard old(
                savecalls::OpenAt(SaveCall::openTarget, m_dirFd, m_name.c_str(),
                                  O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0));
            if (old.Get() < 0)
                Fail(errno);
            struct stat was {};
            struct stat mine {};
            if (::fstat(old.Get(), &was) != 0 || ::fstat(t.fd, &mine) != 0)
                Fail(errno);
            // Root keeps the owner always; anyone else can give a file only
            // to themselves and their own groups.
            if (::geteuid() == 0 || mine.st_uid != was.st_uid || mine.st_gid != was.st_gid) {
                if (savecalls::FChown(t.fd, was.st_uid, was.st_gid) != 0) {
                    if (errno != EPERM)
                        Fail(errno);
                    DropTemporary(t);
                    return Outcome::inPlace;
                }
            }
            // An ACL the directory's default gave the temporary file is not
            // the old file's.
            if (::fgetxattr(old.Get(), kAccessAcl, nullptr, 0) < 0 && errno == ENODATA &&
                ::fremovexattr(t.fd, kAccessAcl) != 0 && errno != ENODATA && errno != ENOTSUP)
                Fail(errno);
            if (savecalls::CopyAttributes(m_resolved.c_str(), old.Get(), "temporary file", t.fd) !=
                0) {
                if (errno != EPERM)
                    Fail(errno);
                // An attribute only the owner (or root) may set: the file
                // keeps it when it is rewritten in place.
                DropTemporary(t);
                return Outcome::inPlace;
            }
            if (savecalls::FChmod(t.fd, was.st_mode & 07777) != 0)
                Fail(errno);
        } else if (m_bExactMode) {
            if (savecalls::FChmod(t.fd, m_createMode) != 0)
                Fail(errno);
        } else if (t.named) {
            if (savecalls::FChmod(t.fd, 0666 & ~ProcessUmask()) != 0)
                Fail(errno);
        }
        if (savecalls::FSync(t.fd) != 0)
            Fail(errno);
        ReadBack(t.fd, m_written);

        if (!t.named)
            LinkTemporary(t, kTempTag);
        if (savecalls::Close(std::exchange(t.fd, -1)) != 0)
            Fail(errno);
        if (savecalls::RenameAt(m_dirFd, t.name.c_str(), m_name.c_str()) != 0)
            Fail(errno);
        m_bReplaced = true;
        // The stamp as the file is now: the link and the rename changed
        // its change time.
        struct stat now {};
        if (t.lockFd >= 0 ? ::fstat(t.lockFd, &now) == 0
                          : ::fstatat(m_dirFd, m_name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0)
            m_saved = CFileStamp::FromStat(now);
        t.name.clear();
        DropTemporary(t);
        if (heldFd >= 0) {
            if (m_heldFd >= 0)
                ::close(m_heldFd);
            m_heldFd = std::exchange(heldFd, -1);
        }
        if (savecalls::SyncDirectory(m_dirFd) != 0)
            Fail(errno);
    } catch (...) {
        DropTemporary(t);
        if (heldFd >= 0)
            ::close(heldFd);
        throw;
    }
    return Outcome::done;
}

namespace {

// Puts `bytes` back as the whole content of `fd` and checks them; true when
// they are there. Plain system calls: this runs after a save step failed.
bool PutBack(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t r =
            ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        done += static_cast<std::size_t>(r);
    }
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || ::fsync(fd) != 0)
        return false;
    std::string back(bytes.size() + 1, '\0');
    std::size_t got = 0;
    while (got < back.size()) {
        ssize_t r = ::pread(fd, back.data() + got, back.size() - got, static_cast<off_t>(got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return false;
        if (r == 0)
            break;
        got += static_cast<std::size_t>(r);
    }
    return got == bytes.size() && std::memcmp(back.data(), bytes.data(), got) == 0;
}

} // namespace

void CAtomicFile::RewriteInPlace(const struct stat& old) {
    CFdGuard file(savecalls::OpenAt(SaveCall::openTarget, m_dirFd, m_name.c_str(),
                                    O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0));
    if (file.Get() < 0)
        Fail(errno);
    struct stat st {};
    if (::fstat(file.Get(), &st) != 0)
        Fail(errno);
    if (!S_ISREG(st.st_mode) || st.st_dev != old.st_dev || st.st_ino != old.st_ino)
        Fail(EAGAIN); // replaced while we looked: nothing written

    // The old bytes, then their copy, whole and verified and with its name
    // made durable, before the file is touched.
    std::string oldBytes;
    {
        char buf[65536];
        for (;;) {
            ssize_t r =
                savecalls::PRead(file.Get(), buf, sizeof buf, static_cast<off_t>(oldBytes.size()));
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0)
                Fail(errno);
            if (r == 0)
                break;
            oldBytes.append(buf, static_cast<std::size_t>(r));
        }
    }
    Temporary copy;
    try {
        // Named only once it is whole: a copy cut short never looks like one.
        CreateTemporary(copy, 0600, kTempTag);
        ShareCopy(copy.fd, st);
        WriteAll(copy.fd, oldBytes);
        if (savecalls::FSync(copy.fd) != 0)
            Fail(errno);
        ReadBack(copy.fd, oldBytes);
        LinkTemporary(copy, kCopyTag);
        if (savecalls::Close(std::exchange(copy.fd, -1)) != 0)
            Fail(errno);
        if (savecalls::SyncDirectory(m_dirFd) != 0)
            Fail(errno);
    } catch (...) {
        DropTemporary(copy);
        throw;
    }
    std::string copyName = std::exchange(copy.name, {});
    // Its lock stays held until the copy is gone, so no other save takes
    // it for one left behind.
    CFdGuard copyLock(std::exchange(copy.lockFd, -1));
    DropTemporary(copy);

    try {
        WriteAll(file.Get(), m_written);
        if (savecalls::FTruncate(file.Get(), static_cast<off_t>(m_written.size())) != 0)
            Fail(errno);
        if (savecalls::FSync(file.Get()) != 0)
            Fail(errno);
        ReadBack(file.Get(), m_written);
        if (::fstat(file.Get(), &st) != 0)
            Fail(errno);
        m_saved = CFileStamp::FromStat(st);
        if (savecalls::Close(file.Release()) != 0)
            Fail(errno);
    } catch (...) {
        // The old bytes go back; the copy goes only once they are there.
        CFdGuard again(file.Get() >= 0 ? file.Release()
                                       : ::openat(m_dirFd, m_name.c_str(),
                                                  O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
        if (again.Get() >= 0 && PutBack(again.Get(), oldBytes)) {
            ::unlinkat(m_dirFd, copyName.c_str(), 0);
            ::fsync(m_dirFd);
        }
        throw;
    }
    m_bReplaced = true;
    if (savecalls::UnlinkAt(m_dirFd, copyName.c_str()) != 0)
        Fail(errno);
    if (savecalls::SyncDirectory(m_dirFd) != 0)
        Fail(errno);
}

void CAtomicFile::ShareCopy(int fd, const struct stat& file) {
    // The owner's own save, or root's, which gives the copy to the owner.
    if (file.st_uid == ::geteuid())
        return;
    if (savecalls::FChown(fd, file.st_uid, file.st_gid) == 0)
        return;
    if (errno != EPERM)
        Fail(errno);
    if (savecalls::GrantRead(fd, file.st_uid) == 0)
        return;
    if (errno != EOPNOTSUPP)
        Fail(errno);
    // No ACLs here: the file's group, where the saver is one of it and the
    // group may read the file anyway.
    if ((file.st_mode & S_IRGRP) == 0 || !InGroup(file.st_gid))
        Fail(EACCES);
    if (savecalls::FChown(fd, static_cast<uid_t>(-1), file.st_gid) != 0 ||
        savecalls::FChmod(fd, 0640) != 0)
        Fail(errno);
}

void CAtomicFile::RemoveStaleCopies() {
    for (const std::string& name : NamesWithPrefix(m_dirFd, HiddenPrefix(m_name, kCopyTag)))
        if (!CopyInUse(m_dirFd, name))
            ::unlinkat(m_dirFd, name.c_str(), 0);
}

void CAtomicFile::RemoveStaleTemporaries(const struct stat* pTarget) {
    // Only files of our own whose lock is free: a save that is still running
    // holds its temporary file's lock until the rename is done. Root's
    // temporary file already belongs to the owner of the file it replaces.
    const uid_t self = ::geteuid();
    const uid_t given = self == 0 && pTarget ? pTarget->st_uid : self;
    for (const std::string& name : NamesWithPrefix(m_dirFd, HiddenPrefix(m_name, kTempTag))) {
        CFdGuard fd(
            ::openat(m_dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st {};
        if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) ||
            (st.st_uid != self && st.st_uid != given))
            continue;
        struct flock lock {};
        lock.l_type = F_RDLCK;
        lock.l_whence = SEEK_SET;
        if (::fcntl(fd.Get(), F_OFD_SETLK, &lock) == 0)
            ::unlinkat(m_dirFd, name.c_str(), 0);
    }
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

std::vector<std::string> SaveCopies(const std::string& path) {
    int err = 0;
    std::string resolved = FollowLinks(path, &err);
    if (err != 0)
        return {};
    std::string dir = DirectoryOf(resolved);
    CFdGuard dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.Get() < 0)
        return {};
    struct Found {
        struct timespec made;
        std::string name;
    };
    std::vector<Found> found;
    for (std::string& name :
         NamesWithPrefix(dirFd.Get(), HiddenPrefix(BaseOf(resolved), kCopyTag))) {
        struct stat st {};
        if (::fstatat(dirFd.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode))
            found.push_back({st.st_mtim, std::move(name)});
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.made.tv_sec != b.made.tv_sec)
            return a.made.tv_sec < b.made.tv_sec;
        if (a.made.tv_nsec != b.made.tv_nsec)
            return a.made.tv_nsec < b.made.tv_nsec;
        return a.name < b.name;
    });
    std::vector<std::string> copies;
    for (const Found& f : found)
        copies.push_back((dir == "/" ? "" : dir) + "/" + f.name);
    return copies;
}

std::string SaveCopyNote(const std::string& path) {
    std::string note;
    for (const std::string& copy : SaveCopies(path)) {
        note += '\n';
        note += FormatText(Text(TextId::saveCopyNote), copy);
    }
    return note;
}

void RestoreSaveCopy(const std::string& path, const std::string& copyPath) {
    CFile copy;
    copy.OpenForRead(copyPath);
    std::string bytes;
    char buf[65536];
    while (std::uint32_t n = copy.Read(buf, sizeof buf))
        bytes.append(buf, n);
    copy.Close();
    CAtomicFile f;
    f.Open(path);
    f.m_bInPlace = true;
    f.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    f.Commit();
}
