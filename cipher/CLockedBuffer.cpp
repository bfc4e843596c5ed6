/*
 * Allocates zeroed bytes, tries to lock them, and wipes them before they are unlocked and freed.
 */
#include "cipher/CLockedBuffer.h"

#include "platform/file/Exceptions.h"

#include <sodium.h>

#include <new>

CLockedBuffer::CLockedBuffer(std::size_t size) : m_nSize(size) {
    try {
        // A size of 0 still allocates one byte, so Data() is never null.
        m_pBytes.reset(new unsigned char[size > 0 ? size : 1]());
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    }
    m_bLocked = size > 0 && sodium_mlock(m_pBytes.get(), size) == 0;
}

CLockedBuffer::~CLockedBuffer() {
    Wipe();
    if (m_bLocked)
        sodium_munlock(m_pBytes.get(), m_nSize);
}

void CLockedBuffer::Wipe() {
    if (m_nSize > 0)
        sodium_memzero(m_pBytes.get(), m_nSize);
}
