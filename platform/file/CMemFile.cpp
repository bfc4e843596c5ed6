#include "platform/file/CMemFile.h"

#include "platform/file/Exceptions.h"
#include "secret/CSecret.h"

#include <algorithm>
#include <cstring>
#include <new>

CMemFile::CMemFile(std::uint32_t nGrowBytes) : m_nGrowBytes(nGrowBytes ? nGrowBytes : 1024) {}

CMemFile::~CMemFile() {
    CSecret::WipeBytes(m_buffer.data(), m_buffer.size());
}

void CMemFile::GrowFile(std::uint64_t newLen) {
    if (newLen <= m_buffer.size())
        return;
    const std::uint64_t step = m_nGrowBytes;
    std::uint64_t newSize = (newLen + step - 1) / step * step;
    if (newSize > kMaxBufferSize)
        AfxThrowFileException(CFileException::diskFull);
    // At least twice the old capacity (in whole steps, never past the most
    // steps the limit allows): a file written block by block is copied, and
    // its old buffer wiped, a few times rather than once per step.
    newSize = std::max(newSize, std::min<std::uint64_t>(2 * m_buffer.size(), LargestCapacity()));
    // Into a new buffer, the old one wiped: no copy stays in freed memory.
    std::vector<unsigned char> grown;
    try {
        grown.resize(static_cast<std::size_t>(newSize));
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    }
    if (!m_buffer.empty())
        std::memcpy(grown.data(), m_buffer.data(), m_buffer.size());
    CSecret::WipeBytes(m_buffer.data(), m_buffer.size());
    m_buffer.swap(grown);
}

void CMemFile::Reserve(std::uint32_t nBytes) {
    GrowFile(std::min<std::uint64_t>(nBytes, LargestCapacity()));
}

std::uint32_t CMemFile::Read(void* buf, std::uint32_t n) {
    if (m_nPosition >= m_nFileSize)
        return 0;
    std::uint32_t count = std::min(n, m_nFileSize - m_nPosition);
    std::memcpy(buf, m_buffer.data() + m_nPosition, count);
    m_nPosition += count;
    return count;
}

void CMemFile::Write(const void* buf, std::uint32_t n) {
    if (n == 0)
        return;
    std::uint64_t newEnd = std::uint64_t{m_nPosition} + n;
    GrowFile(newEnd);
    std::memcpy(m_buffer.data() + m_nPosition, buf, n);
    m_nPosition = static_cast<std::uint32_t>(newEnd);
    m_nFileSize = std::max(m_nFileSize, m_nPosition);
}

std::uint64_t CMemFile::Seek(std::int64_t off, SeekPosition from) {
    std::int64_t base = from == begin ? 0 : from == current ? m_nPosition : m_nFileSize;
    std::int64_t pos = base + off;
    if (pos < 0 || pos > static_cast<std::int64_t>(kMaxBufferSize))
        AfxThrowFileException(CFileException::badSeek);
    m_nPosition = static_cast<std::uint32_t>(pos);
    return m_nPosition;
}

void CMemFile::Close() {
    CSecret::WipeBytes(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    m_nPosition = m_nFileSize = 0;
}
