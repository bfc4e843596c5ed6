#pragma once
// CAtomicFile: saves a file so that the old one is never lost and the file
// stays what it was, only with new contents.
//
// Open() finds the file the path names: a symbolic link is followed (a
// dangling one names the file to create), so the link stays and its target
// is saved, in the target's own directory. A file one may not write (no
// write permission bit at all, as a read-only file, or no write access) is
// refused there, before anything is written. Write() collects the bytes.
// Commit() makes them the file's:
// - Normally by replacement: an unnamed temporary file in the file's
//   directory (O_TMPFILE; a named 0600 one only where the file system has no
//   unnamed files) gets the bytes, the old file's owner, group, extended
//   attributes, ACLs and mode, is fsynced and read back, then linked in and
//   renamed over the file, and the directory is fsynced. A new file gets the
//   usual mode under the umask.
// - Where the replacement could not keep the owner or group (someone other
//   than the owner saving it, through a group or an ACL), by rewriting the
//   file in place: a verified copy of the old bytes is kept beside it under
//   a hidden name of its own, readable by the file's owner (given to the
//   owner where the saver may, else through an ACL entry, else through the
//   file's group), while the file is overwritten, truncated, fsynced and
//   read back; then the copy is removed. When the rewrite fails the old
//   bytes are written back. When the program dies in between, the copy
//   stays, and SaveCopies() finds it. A file with more than one hard link
//   is always rewritten in place, so that every name sees the new bytes.
// A save that went through removes every copy an unfinished save left of
// the file (not one that a running save still holds).
// Every failing step is a failed save (CFileException naming the path);
// after a failure before the rename the file is as it was and nothing is
// left beside it. A kill leaves nothing but, for a moment between the link
// and the rename, a whole new file under a hidden name; the next save of
// the same file removes it.

#include "platform/file/CFile.h"
#include "platform/file/CFileStamp.h"

#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

class CAtomicFile : public CFile {
public:
    CAtomicFile() = default;
    ~CAtomicFile() override;

    // Throws CFileException naming the path when the directory cannot be
    // opened, the file exists and is not a regular file, or may not be
    // written (cause accessDenied).
    void Open(const std::string& targetPath);

    std::uint32_t Read(void*, std::uint32_t) override;
    void Write(const void* buf, std::uint32_t n) override;
    std::uint64_t Seek(std::int64_t off, SeekPosition from) override;
    std::uint64_t GetLength() const override { return m_written.size(); }
    std::uint64_t GetPosition() const override { return m_written.size(); }

    // Makes the new content the file's. Throws CFileException on failure;
    // a failure up to the rename leaves the file untouched.
    void Commit();
    // Drops what was written; the file is untouched.
    void Abort();
    void Close() override { Abort(); }

    // A new file gets exactly `mode`, whatever the umask, in place of the
    // usual mode under the umask. Call before Commit.
    void SetCreateMode(mode_t mode) {
        m_createMode = mode;
        m_bExactMode = true;
    }
    // With bHold, Commit takes an flock (LOCK_EX) on the new file before it
    // has a name in the directory and keeps it after the rename, so the
    // file is never seen unlocked; a lock it cannot take fails the save.
    // Only a replacement holds it (an in-place rewrite keeps none).
    void SetHoldLock(bool bHold) { m_bHoldLock = bHold; }
    // The descriptor that holds that lock on the saved file, for the caller
    // to keep and close; -1 when none is held.
    int TakeHeldLock() { return std::exchange(m_heldFd, -1); }

    const std::string& TargetPath() const { return m_target; }
    // The file saved: the target with its symbolic links followed.
    const std::string& ResolvedPath() const { return m_resolved; }
    // The saved file as Commit() left it.
    const CFileStamp& SavedStamp() const { return m_saved; }
    // Whether the file holds the new content: true once the rename or the
    // in-place rewrite is done, even when a later step (the directory's
    // fsync, removing the kept copy) made Commit() throw.
    bool ContentReplaced() const { return m_bReplaced; }

private:
    struct Temporary;
    enum class Outcome { done, inPlace };

    void CheckWritable(const struct stat& st) const;
    Outcome Replace(const struct stat* pOld);
    // Lets the owner of `file` read the copy `fd` of its old bytes.
    void ShareCopy(int fd, const struct stat& file);
    void RemoveStaleCopies();
    void RewriteInPlace(const struct stat& old);
    void CreateTemporary(Temporary& t, mode_t mode, const char* kind);
    // Links an unnamed temporary file into the directory under a fresh
    // hidden name of the `tag` kind; a named one of another kind is renamed
    // to such a name.
    void LinkTemporary(Temporary& t, const char* tag);
    void DropTemporary(Temporary& t);
    void WriteAll(int fd, const std::string& bytes);
    void ReadBack(int fd, const std::string& bytes);
    // `pTarget`: the file being replaced, or null for a new one.
    void RemoveStaleTemporaries(const struct stat* pTarget);
    [[noreturn]] void Fail(int err) const;

    std::string m_target;   // as given, for messages
    std::string m_resolved; // links followed
    std::string m_name;     // the file's name in its directory
    int m_dirFd = -1;
    std::string m_written; // everything written
    CFileStamp m_saved;
    bool m_bReplaced = false;
    bool m_bInPlace = false; // rewrite in place whatever the owner
    mode_t m_createMode = 0;
    bool m_bExactMode = false;
    bool m_bHoldLock = false;
    int m_heldFd = -1;

    friend void RestoreSaveCopy(const std::string& path, const std::string& copyPath);
};

// Writes `bytes` to `path` through CAtomicFile.
void WriteFileAtomically(const std::string& path, const std::string& bytes);

// The copies of earlier content that unfinished in-place rewrites of `path`
// left beside it, as paths in its directory, oldest first: the oldest holds
// what the file held before the first of them began.
std::vector<std::string> SaveCopies(const std::string& path);

// A sentence for each of SaveCopies(path), each starting with a line break,
// for the message of a failed open; empty when there is none.
std::string SaveCopyNote(const std::string& path);

// Puts the bytes of `copyPath` (one of SaveCopies(path)) back as the
// content of `path`, rewriting the file in place so that it keeps its
// owner, and removes the copies as any save that went through does. Throws
// CFileException as a save does.
void RestoreSaveCopy(const std::string& path, const std::string& copyPath);
