#pragma once
// CFileStamp: which file a path names and which version of it: device,
// inode, size, and the modification and change times to the nanosecond.
// Two equal stamps mean no other program replaced or rewrote the file in
// between (as far as the file system can tell): a program can put the
// modification time back after writing (`touch -r`, `cp -p`), but not the
// change time.

#include <cstdint>
#include <optional>
#include <string>

struct stat;

struct CFileStamp {
    std::uint64_t m_dev = 0;
    std::uint64_t m_ino = 0;
    std::int64_t m_size = 0;
    std::int64_t m_mtimeSec = 0;
    std::int64_t m_mtimeNsec = 0;
    std::int64_t m_ctimeSec = 0;
    std::int64_t m_ctimeNsec = 0;

    bool operator==(const CFileStamp&) const = default;

    static CFileStamp FromStat(const struct stat& st);
    // The file `path` names, symbolic links followed; nullopt when there is
    // none (or it cannot be looked at).
    static std::optional<CFileStamp> OfPath(const std::string& path);
};
