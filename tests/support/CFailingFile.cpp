/*
 * Holds a file's contents in one string with a limit on how many bytes Write may add to it. Read,
 * Write and Seek share m_nPosition, but only Read starts from it; Write appends and then moves it
 * to the end.
 */
#include "tests/support/CFailingFile.h"

#include <algorithm>
#include <cstring>

CFailingFile::CFailingFile(std::uint64_t nAcceptBytes, CFileException::Cause cause, int osError,
                           std::string path)
    : m_nAcceptBytes(nAcceptBytes), m_cause(cause), m_nOsError(osError) {
    m_strFileName = std::move(path);
}

std::uint32_t CFailingFile::Read(void* buf, std::uint32_t n) {
    if (m_nPosition >= m_kept.size())
        return 0;
    std::uint64_t take = std::min<std::uint64_t>(n, m_kept.size() - m_nPosition);
    std::memcpy(buf, m_kept.data() + m_nPosition, static_cast<std::size_t>(take));
    m_nPosition += take;
    return static_cast<std::uint32_t>(take);
}

void CFailingFile::Write(const void* buf, std::uint32_t n) {
    if (n == 0)
        return;
    // With a limit of 10 and 8 bytes kept, a write of 5 has room for 2, keeps them and throws; the
    // next write finds room 0 and throws at once.
    const std::uint64_t room = m_kept.size() < m_nAcceptBytes ? m_nAcceptBytes - m_kept.size() : 0;
    const std::uint64_t take = std::min<std::uint64_t>(n, room);
    m_kept.append(static_cast<const char*>(buf), static_cast<std::size_t>(take));
    // The kept bytes and the position are updated before the throw, so Kept() and GetPosition()
    // include the short write.
    m_nPosition = m_kept.size();
    if (take < n) {
        m_bFailed = true;
        AfxThrowFileException(m_cause, m_nOsError, m_strFileName);
    }
}

std::uint64_t CFailingFile::Seek(std::int64_t off, SeekPosition from) {
    const std::int64_t base = from == begin     ? 0
                              : from == current ? static_cast<std::int64_t>(m_nPosition)
                                                : static_cast<std::int64_t>(m_kept.size());
    // Only a target before byte 0 is refused. A position past the end is accepted, and Read
    // returns 0 there.
    if (base + off < 0)
        AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
    m_nPosition = static_cast<std::uint64_t>(base + off);
    return m_nPosition;
}
