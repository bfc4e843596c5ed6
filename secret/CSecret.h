#pragma once
// CSecret: bytes that must not leak (a password, the password of a pair, a
// key, a deciphered text). They live in memory from sodium_malloc: locked in
// RAM where the system allows (never swapped out), left out of core dumps,
// fenced by guard pages, and zeroed when the memory is given back. The type
// moves but never copies; Clone() is the one way to a second copy, so every
// copy is a deliberate one. Growing moves the bytes into a larger locked
// block and wipes the old one, so appending leaves no stale copy behind.
//
// Qt-free; it builds on libsodium alone. A block the system cannot give
// throws std::bad_alloc; a lock the system refuses (RLIMIT_MEMLOCK) is not an
// error: the bytes are still wiped.

#include <cstddef>
#include <string>
#include <string_view>

class CSecret {
public:
    CSecret() noexcept = default;
    // A copy of `bytes`; the caller wipes its own.
    explicit CSecret(std::string_view bytes);
    ~CSecret();

    CSecret(CSecret&& other) noexcept;
    CSecret& operator=(CSecret&& other) noexcept;
    CSecret(const CSecret&) = delete;
    CSecret& operator=(const CSecret&) = delete;

    // `size` zero bytes, for a key filled in place.
    static CSecret Zeroed(std::size_t size);
    // A second secret with the same bytes.
    CSecret Clone() const;

    // Null while nothing was ever stored; valid up to the next call that
    // changes the size or capacity.
    unsigned char* Data() noexcept { return m_pBytes; }
    const unsigned char* Data() const noexcept { return m_pBytes; }
    std::size_t Size() const noexcept { return m_nSize; }
    std::size_t Capacity() const noexcept { return m_nCapacity; }
    bool IsEmpty() const noexcept { return m_nSize == 0; }
    // The bytes as characters, for calls that read text.
    std::string_view View() const noexcept;

    // Appending grows the block; the old block is wiped as it goes.
    void Append(std::string_view bytes);
    void Append(char c) { Append(std::string_view(&c, 1)); }
    // Room for `capacity` bytes without another move: a block of exactly
    // that size (or the smallest block), as a stage of a known size wants.
    void Reserve(std::size_t capacity);
    // Keeps the first `size` bytes and wipes the rest (size no larger than
    // Size()); for taking back a typed character.
    void Truncate(std::size_t size) noexcept;
    // Wipes every byte and keeps the block for reuse.
    void Clear() noexcept;

    // A child made by fork finds this secret zeroed (its block's pages, and
    // those of every later block of it, are wiped on fork), for a secret no
    // child must inherit. The block grows to whole pages.
    void WipeOnFork();

    // Zeroes `n` bytes at `p` (libsodium's wipe, which the optimiser keeps):
    // for the few places outside a secret that held secret bytes, such as a
    // buffer a secret passed through on its way.
    static void WipeBytes(void* p, std::size_t n) noexcept;
    // Every byte of the block of `text`, the spare ones past its end too,
    // and empties it: for a string that held a secret on its way.
    static void WipeString(std::string& text) noexcept;

    // Equal bytes, compared in time that does not depend on where they differ.
    bool Equals(const CSecret& other) const noexcept;
    bool Equals(std::string_view bytes) const noexcept;

private:
    // Room for `capacity` bytes, doubling the block as appending wants.
    void Grow(std::size_t capacity);
    // Into a new block of `capacity` bytes; the old one is wiped.
    void MoveTo(std::size_t capacity);
    void Release() noexcept;

    unsigned char* m_pBytes = nullptr;
    std::size_t m_nSize = 0;
    std::size_t m_nCapacity = 0;
    bool m_bWipeOnFork = false;
};
