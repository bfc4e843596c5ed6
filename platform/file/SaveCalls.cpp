#include "platform/file/SaveCalls.h"

#include <attr/error_context.h>
#include <attr/libattr.h>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

SaveFaultHook g_pfnFault = nullptr;

// The injected errno for this call, or 0 to make it.
int Fault(SaveCall call) {
    return g_pfnFault ? g_pfnFault(call) : 0;
}

// attr_copy_fd reports each failing attribute through its context while
// errno still holds the reason; the first one is the save's.
struct CopyErrors {
    error_context ctx;
    int err;
};

void NoteCopyError(error_context* ctx, const char*, ...) {
    auto* errors = reinterpret_cast<CopyErrors*>(ctx);
    if (errors->err == 0)
        errors->err = errno != 0 ? errno : EIO;
}

// Everything the file carries, the ACL attributes included; only what the
// system's attribute table says never to copy (attributes the kernel itself
// keeps) is left out. libattr's default check would leave the ACLs out.
int CopyEverythingCopyable(const char* name, error_context* ctx) {
    return attr_copy_action(name, ctx) != ATTR_ACTION_SKIP;
}

} // namespace

void SetSaveFaultHook(SaveFaultHook hook) {
    g_pfnFault = hook;
}

namespace savecalls {

int OpenAt(SaveCall call, int dirFd, const char* name, int flags, mode_t mode) {
    if (int e = Fault(call)) {
        errno = e;
        return -1;
    }
    return ::openat(dirFd, name, flags, mode);
}

ssize_t PWrite(int fd, const void* buf, std::size_t n, off_t off) {
    if (int e = Fault(SaveCall::write)) {
        errno = e;
        return -1;
    }
    return ::pwrite(fd, buf, n, off);
}

ssize_t PRead(int fd, void* buf, std::size_t n, off_t off) {
    if (int e = Fault(SaveCall::readBack)) {
        errno = e;
        return -1;
    }
    return ::pread(fd, buf, n, off);
}

int FChown(int fd, uid_t uid, gid_t gid) {
    if (int e = Fault(SaveCall::changeOwner)) {
        errno = e;
        return -1;
    }
    return ::fchown(fd, uid, gid);
}

int CopyAttributes(const char* srcPath, int srcFd, const char* dstPath, int dstFd) {
    if (int e = Fault(SaveCall::copyAttributes)) {
        errno = e;
        return -1;
    }
    CopyErrors errors{{&NoteCopyError, nullptr, nullptr}, 0};
    if (attr_copy_fd(srcPath, srcFd, dstPath, dstFd, &CopyEverythingCopyable, &errors.ctx) != 0) {
        errno = errors.err != 0 ? errors.err : EIO;
        return -1;
    }
    return 0;
}

int FChmod(int fd, mode_t mode) {
    if (int e = Fault(SaveCall::changeMode)) {
        errno = e;
        return -1;
    }
    return ::fchmod(fd, mode);
}

int GrantRead(int fd, uid_t reader) {
    if (int e = Fault(SaveCall::grantRead)) {
        errno = e;
        return -1;
    }
    // The kernel's form of an access ACL: a version, then entries of tag,
    // permissions and id (16, 16 and 32 bits, little-endian), in tag order.
    enum : std::uint16_t {
        userObj = 0x01,
        user = 0x02,
        groupObj = 0x04,
        mask = 0x10,
        other = 0x20
    };
    constexpr std::uint32_t kVersion = 2, kNoId = 0xFFFFFFFFu;
    const struct {
        std::uint16_t tag, perm;
        std::uint32_t id;
    } entries[] = {{userObj, 6, kNoId},
                   {user, 4, static_cast<std::uint32_t>(reader)},
                   {groupObj, 0, kNoId},
                   {mask, 4, kNoId},
                   {other, 0, kNoId}};
    unsigned char acl[4 + sizeof entries / sizeof entries[0] * 8];
    auto put = [&acl](std::size_t at, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            acl[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
    };
    put(0, kVersion, 4);
    std::size_t at = 4;
    for (const auto& e : entries) {
        put(at, e.tag, 2);
        put(at + 2, e.perm, 2);
        put(at + 4, e.id, 4);
        at += 8;
    }
    return ::fsetxattr(fd, "system.posix_acl_access", acl, sizeof acl, 0);
}

int FTruncate(int fd, off_t length) {
    if (int e = Fault(SaveCall::truncate)) {
        errno = e;
        return -1;
    }
    return ::ftruncate(fd, length);
}

int FSync(int fd) {
    if (int e = Fault(SaveCall::sync)) {
        errno = e;
        return -1;
    }
    return ::fsync(fd);
}

int SyncDirectory(int dirFd) {
    if (int e = Fault(SaveCall::syncDirectory)) {
        errno = e;
        return -1;
    }
    if (::fsync(dirFd) == 0)
        return 0;
    // A file system that cannot sync a directory at all says so with
    // EINVAL; there is nothing more to make durable then.
    return errno == EINVAL ? 0 : -1;
}

int LinkUnnamed(int fd, int dirFd, const char* name) {
    if (int e = Fault(SaveCall::link)) {
        errno = e;
        return -1;
    }
    if (::linkat(fd, "", dirFd, name, AT_EMPTY_PATH) == 0)
        return 0;
    if (errno != ENOENT && errno != EPERM)
        return -1;
    // AT_EMPTY_PATH needs a capability most users lack; the descriptor's
    // entry in /proc names the same open file.
    std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), dirFd, name, AT_SYMLINK_FOLLOW);
}

int RenameToFree(int dirFd, const char* from, const char* to) {
    if (int e = Fault(SaveCall::link)) {
        errno = e;
        return -1;
    }
    return ::renameat2(dirFd, from, dirFd, to, RENAME_NOREPLACE);
}

int Close(int fd) {
    int e = Fault(SaveCall::close);
    int r = ::close(fd);
    if (e) {
        errno = e;
        return -1;
    }
    return r;
}

int RenameAt(int dirFd, const char* from, const char* to) {
    if (int e = Fault(SaveCall::rename)) {
        errno = e;
        return -1;
    }
    return ::renameat(dirFd, from, dirFd, to);
}

int UnlinkAt(int dirFd, const char* name) {
    if (int e = Fault(SaveCall::remove)) {
        errno = e;
        return -1;
    }
    return ::unlinkat(dirFd, name, 0);
}

} // namespace savecalls
