/*
 * Turns a stat result into a stamp of fixed-width integers that compares field by field; OfPath
 * looks the path up and hands the result to FromStat.
 */
#include "platform/file/CFileStamp.h"

#include <sys/stat.h>

CFileStamp CFileStamp::FromStat(const struct stat& st) {
    CFileStamp s;
    s.m_dev = static_cast<std::uint64_t>(st.st_dev);
    s.m_ino = static_cast<std::uint64_t>(st.st_ino);
    s.m_size = static_cast<std::int64_t>(st.st_size);
    s.m_mtimeSec = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    s.m_mtimeNsec = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    s.m_ctimeSec = static_cast<std::int64_t>(st.st_ctim.tv_sec);
    s.m_ctimeNsec = static_cast<std::int64_t>(st.st_ctim.tv_nsec);
    return s;
}

std::optional<CFileStamp> CFileStamp::OfPath(const std::string& path) {
    struct stat st {};
    // A dangling symbolic link fails here too, since stat follows links.
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FromStat(st);
}
