/*
 * Keeps a file in one fixed block with a position and a length that its calls share: reads stop at
 * the length, while writes and seeks may go up to the capacity.
 */
#include "secret/file/CLockedFile.h"

#include "platform/file/Exceptions.h"

#include <algorithm>
#include <cstring>
#include <new>

CLockedFile::CLockedFile(std::uint32_t capacity) : m_nCapacity(capacity) {
    try {
        m_bytes = CSecret::Zeroed(capacity);
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    }
}

std::uint32_t CLockedFile::Read(void* buf, std::uint32_t n) {
    if (m_nPosition >= m_nLength)
        return 0;
    // The check above keeps the subtraction from wrapping: at length 10 and position 8, a read of
    // 5 gives 2.
    std::uint32_t count = std::min(n, m_nLength - m_nPosition);
    std::memcpy(buf, Data() + m_nPosition, count);
    m_nPosition += count;
    return count;
}

void CLockedFile::Write(const void* buf, std::uint32_t n) {
    if (n == 0)
        return;
    // Summed in 64 bits, since a 32-bit sum could wrap and pass the check.
    if (std::uint64_t{m_nPosition} + n > Capacity())
        AfxThrowFileException(CFileException::diskFull);
    std::memcpy(Data() + m_nPosition, buf, n);
    m_nPosition += n;
    m_nLength = std::max(m_nLength, m_nPosition);
}

std::uint64_t CLockedFile::Seek(std::int64_t off, SeekPosition from) {
    std::int64_t base = from == begin ? 0 : from == current ? m_nPosition : m_nLength;
    std::int64_t pos = base + off;
    // Seeking past the length is allowed; a read there returns 0.
    if (pos < 0 || pos > static_cast<std::int64_t>(Capacity()))
        AfxThrowFileException(CFileException::badSeek);
    m_nPosition = static_cast<std::uint32_t>(pos);
    return m_nPosition;
}

void CLockedFile::Close() {
    // The block stays, zeroed, so the file can be written again.
    m_bytes.Clear();
    m_nLength = m_nPosition = 0;
}

void CLockedFile::SetLength(std::uint32_t length) {
    if (length > Capacity())
        AfxThrowFileException(CFileException::diskFull);
    m_nLength = length;
    m_nPosition = 0;
}
