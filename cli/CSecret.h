#pragma once
// A password on its way through qvn: bytes that are zeroed when they are
// dropped. It cannot be copied, so no stray copy outlives it.

#include "platform/file/CString.h"

#include <string>
#include <utility>

class CSecret {
public:
    CSecret() { m_str.reserve(kReserve); }
    explicit CSecret(std::string bytes) : m_str(std::move(bytes)) {}
    CSecret(CSecret&& other) noexcept : m_str(std::move(other.m_str)) {}
    CSecret& operator=(CSecret&& other) noexcept {
        if (this != &other) {
            Wipe();
            m_str = std::move(other.m_str);
        }
        return *this;
    }
    CSecret(const CSecret&) = delete;
    CSecret& operator=(const CSecret&) = delete;
    ~CSecret() { Wipe(); }

    std::string& Bytes() { return m_str; }
    const std::string& Bytes() const { return m_str; }

    void Wipe() {
        if (m_str.capacity() > 0)
            SecureZero(m_str.data(), m_str.capacity());
        m_str.clear();
    }

private:
    // Room for any line qvn accepts, so appending never moves the bytes and
    // leaves an old copy behind.
    static constexpr std::size_t kReserve = 512;
    std::string m_str;
};
