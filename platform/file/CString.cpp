#include "platform/file/CString.h"

#include <cstring>

int CString::Find(std::string_view sub) const {
    auto pos = m_str.find(sub);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

void CString::Wipe() {
    if (!m_str.empty())
        SecureZero(m_str.data(), m_str.size());
    // Also clear the spare capacity a longer earlier value may have left.
    if (m_str.capacity() > m_str.size())
        SecureZero(m_str.data() + m_str.size(), m_str.capacity() - m_str.size());
    m_str.clear();
}

void SecureZero(void* p, std::size_t n) {
    if (n == 0)
        return;
    volatile unsigned char* v = static_cast<volatile unsigned char*>(p);
    while (n--)
        *v++ = 0;
    __asm__ __volatile__("" : : "r"(p) : "memory");
}
