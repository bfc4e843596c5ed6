#pragma once
// The system calls a save makes, each one a place where a test can make the
// save fail. CAtomicFile calls the system through these and nothing else, so
// a test that fails each call in turn sees every failure path of a save.

#include <cstddef>
#include <sys/types.h>

enum class SaveCall {
    createTemp,     // the unnamed temporary file, or the named one
    openTarget,     // the old file, for its attributes or its bytes
    write,          // pwrite
    readBack,       // pread
    changeOwner,    // fchown
    copyAttributes, // attr_copy_fd: extended attributes and ACLs
    changeMode,     // fchmod
    truncate,       // ftruncate
    sync,           // fsync of a file
    link,           // linkat: a name for the unnamed file
    close,          // close of a file that was written
    rename,         // renameat over the target
    syncDirectory,  // fsync of the target's directory
    remove,         // unlinkat of the copy of the old bytes
    grantRead       // fsetxattr: the ACL that lets the file's owner read the copy
};

// Asked before each call: a nonzero answer is taken as that call's errno
// and the call is not made (a failing close still closes the descriptor).
// Tests only; none is set in the programs.
using SaveFaultHook = int (*)(SaveCall);
void SetSaveFaultHook(SaveFaultHook hook);

namespace savecalls {

// Each returns what the system call returns, with errno set on failure.
int OpenAt(SaveCall call, int dirFd, const char* name, int flags, mode_t mode);
ssize_t PWrite(int fd, const void* buf, std::size_t n, off_t off);
ssize_t PRead(int fd, void* buf, std::size_t n, off_t off);
int FChown(int fd, uid_t uid, gid_t gid);
// The old file's extended attributes, ACLs included, onto `dstFd`; errno is
// the first attribute's failure.
int CopyAttributes(const char* srcPath, int srcFd, const char* dstPath, int dstFd);
int FChmod(int fd, mode_t mode);
// Gives `fd` the access ACL "u::rw, u:`reader`:r, g::-, m::r, o::-".
int GrantRead(int fd, uid_t reader);
int FTruncate(int fd, off_t length);
int FSync(int fd);
int SyncDirectory(int dirFd);
// Gives the unnamed file `fd` the name `name` in `dirFd`.
int LinkUnnamed(int fd, int dirFd, const char* name);
// Gives the named file `from` the name `to` in `dirFd`, only where `to` is
// free (EEXIST otherwise).
int RenameToFree(int dirFd, const char* from, const char* to);
int Close(int fd);
int RenameAt(int dirFd, const char* from, const char* to);
int UnlinkAt(int dirFd, const char* name);

} // namespace savecalls
