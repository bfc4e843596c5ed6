#include "secret/CSecret.h"

#include <sodium.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace {

// The smallest block: a password or a key fits, so they never move.
constexpr std::size_t kMinCapacity = 64;

unsigned char* Allocate(std::size_t capacity) {
    // sodium_malloc needs the library's start-up (it reads the page size);
    // sodium_init is cheap and safe to call again and from any thread.
    if (sodium_init() < 0)
        throw std::bad_alloc();
    void* p = sodium_malloc(capacity);
    if (!p)
        throw std::bad_alloc();
    std::memset(p, 0, capacity); // sodium_malloc fills with a pattern
    return static_cast<unsigned char*>(p);
}

std::size_t PageSize() {
    const long page = sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<std::size_t>(page) : 4096;
}

} // namespace

CSecret::CSecret(std::string_view bytes) {
    Append(bytes);
}

CSecret::~CSecret() {
    Release();
}

CSecret::CSecret(CSecret&& other) noexcept
    : m_pBytes(std::exchange(other.m_pBytes, nullptr)), m_nSize(std::exchange(other.m_nSize, 0)),
      m_nCapacity(std::exchange(other.m_nCapacity, 0)),
      m_bWipeOnFork(std::exchange(other.m_bWipeOnFork, false)) {}

CSecret& CSecret::operator=(CSecret&& other) noexcept {
    if (this != &other) {
        Release();
        m_pBytes = std::exchange(other.m_pBytes, nullptr);
        m_nSize = std::exchange(other.m_nSize, 0);
        m_nCapacity = std::exchange(other.m_nCapacity, 0);
        m_bWipeOnFork = std::exchange(other.m_bWipeOnFork, false);
    }
    return *this;
}

CSecret CSecret::Zeroed(std::size_t size) {
    CSecret secret;
    secret.Reserve(size);
    secret.m_nSize = size; // the block is zero already
    return secret;
}

CSecret CSecret::Clone() const {
    CSecret copy;
    copy.Append(View());
    return copy;
}

std::string_view CSecret::View() const noexcept {
    if (!m_pBytes)
        return {};
    return {reinterpret_cast<const char*>(m_pBytes), m_nSize};
}

void CSecret::Reserve(std::size_t capacity) {
    if (capacity <= m_nCapacity)
        return;
    MoveTo(capacity < kMinCapacity ? kMinCapacity : capacity);
}

void CSecret::Grow(std::size_t capacity) {
    if (capacity <= m_nCapacity)
        return;
    // Doubling: appending a character at a time moves the bytes only a few
    // times.
    std::size_t next = m_nCapacity < kMinCapacity ? kMinCapacity : m_nCapacity;
    while (next < capacity)
        next = next > static_cast<std::size_t>(-1) / 2 ? capacity : next * 2;
    MoveTo(next);
}

void CSecret::MoveTo(std::size_t capacity) {
    // sodium_malloc puts a block of whole pages on a page boundary, with its
    // canary on the page before; only the block's own pages are wiped on
    // fork, so a child can still free it.
    if (m_bWipeOnFork)
        capacity = (capacity + PageSize() - 1) / PageSize() * PageSize();
    unsigned char* bytes = Allocate(capacity);
    // Refused only by kernels older than 4.14; the block is still wiped
    // when it goes.
    if (m_bWipeOnFork)
        madvise(bytes, capacity, MADV_WIPEONFORK);
    if (m_nSize > 0)
        std::memcpy(bytes, m_pBytes, m_nSize);
    const std::size_t size = m_nSize;
    const bool bWipeOnFork = m_bWipeOnFork;
    Release(); // wipes the old block
    m_pBytes = bytes;
    m_nSize = size;
    m_nCapacity = capacity;
    m_bWipeOnFork = bWipeOnFork;
}

void CSecret::WipeOnFork() {
    if (m_bWipeOnFork)
        return;
    m_bWipeOnFork = true;
    if (m_pBytes)
        MoveTo(m_nCapacity);
}

void CSecret::Append(std::string_view bytes) {
    if (bytes.empty())
        return;
    if (bytes.size() > static_cast<std::size_t>(-1) - m_nSize)
        throw std::bad_alloc();
    // `bytes` may point into this secret: Reserve would free them.
    if (m_nSize + bytes.size() > m_nCapacity) {
        const auto* begin = reinterpret_cast<const unsigned char*>(bytes.data());
        if (m_pBytes && begin >= m_pBytes && begin < m_pBytes + m_nCapacity) {
            CSecret grown;
            if (m_bWipeOnFork)
                grown.WipeOnFork();
            grown.Grow(m_nSize + bytes.size());
            grown.Append(View());
            grown.Append(bytes);
            *this = std::move(grown);
            return;
        }
        Grow(m_nSize + bytes.size());
    }
    std::memcpy(m_pBytes + m_nSize, bytes.data(), bytes.size());
    m_nSize += bytes.size();
}

void CSecret::Truncate(std::size_t size) noexcept {
    if (size >= m_nSize)
        return;
    sodium_memzero(m_pBytes + size, m_nSize - size);
    m_nSize = size;
}

void CSecret::Clear() noexcept {
    if (m_pBytes)
        sodium_memzero(m_pBytes, m_nCapacity);
    m_nSize = 0;
}

void CSecret::WipeBytes(void* p, std::size_t n) noexcept {
    if (p && n > 0)
        sodium_memzero(p, n);
}

void CSecret::WipeString(std::string& text) noexcept {
    text.resize(text.capacity()); // within the capacity: no new block
    WipeBytes(text.data(), text.size());
    text.clear();
}

bool CSecret::Equals(const CSecret& other) const noexcept {
    return Equals(other.View());
}

bool CSecret::Equals(std::string_view bytes) const noexcept {
    if (bytes.size() != m_nSize)
        return false;
    if (m_nSize == 0)
        return true;
    return sodium_memcmp(m_pBytes, bytes.data(), m_nSize) == 0;
}

void CSecret::Release() noexcept {
    // sodium_free zeroes the whole block before it unmaps it.
    if (m_pBytes)
        sodium_free(m_pBytes);
    m_pBytes = nullptr;
    m_nSize = 0;
    m_nCapacity = 0;
    m_bWipeOnFork = false;
}
