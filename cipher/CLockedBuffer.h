#pragma once
// CLockedBuffer: a fixed number of bytes for keys and plaintext, locked into
// memory with sodium_mlock where the system allows (so they never reach swap)
// and wiped with sodium_memzero when the buffer goes. Not copyable.

#include <cstddef>
#include <memory>

class CLockedBuffer {
public:
    // `size` zero bytes. No memory throws CMemoryException. A lock the system
    // refuses (RLIMIT_MEMLOCK) is not an error: the bytes are still wiped.
    explicit CLockedBuffer(std::size_t size);
    ~CLockedBuffer();
    CLockedBuffer(const CLockedBuffer&) = delete;
    CLockedBuffer& operator=(const CLockedBuffer&) = delete;

    unsigned char* Data() { return m_pBytes.get(); }
    const unsigned char* Data() const { return m_pBytes.get(); }
    std::size_t Size() const { return m_nSize; }
    bool IsLocked() const { return m_bLocked; }

    // Zeroes every byte now.
    void Wipe();

private:
    std::unique_ptr<unsigned char[]> m_pBytes;
    std::size_t m_nSize;
    bool m_bLocked = false;
};
