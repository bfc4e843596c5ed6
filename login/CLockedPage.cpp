#include "login/CLockedPage.h"

#include "platform/file/CString.h"

#include <sys/mman.h>
#include <unistd.h>

CLockedPage::CLockedPage() {
    const long page = sysconf(_SC_PAGESIZE);
    const std::size_t size = page > 0 ? static_cast<std::size_t>(page) : 4096;
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return;
    m_pData = static_cast<unsigned char*>(p);
    m_nSize = size;
    // Each of these may be refused (RLIMIT_MEMLOCK, an old kernel); the page
    // still works, only with less protection.
    m_bLocked = mlock(p, size) == 0;
    madvise(p, size, MADV_DONTDUMP);
    madvise(p, size, MADV_WIPEONFORK);
}

CLockedPage::~CLockedPage() {
    if (!m_pData)
        return;
    Wipe();
    if (m_bLocked)
        munlock(m_pData, m_nSize);
    munmap(m_pData, m_nSize);
}

void CLockedPage::Wipe() {
    if (m_pData)
        SecureZero(m_pData, m_nSize);
}
