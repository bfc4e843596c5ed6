/*
 * Searches this process's own memory for a run of bytes and sorts the hits by whether their pages
 * are locked. ReadMappings turns smaps into a list of ranges, and FindInMemory reads each range in
 * chunks through /proc/self/mem into a buffer of its own. That buffer passes over whatever secrets
 * the process holds, so it is wiped before it is unmapped.
 */
#include "tests/support/MemoryScan.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sodium.h>
#include <sstream>
#include <sys/mman.h>
#include <unistd.h>

namespace qvtest {

namespace {

// One address range, with end being the first address past it.
struct Mapping {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
    bool bReadable = false;
    bool bLocked = false;
    std::string line;
};

std::vector<Mapping> ReadMappings() {
    std::vector<Mapping> mappings;
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    while (std::getline(smaps, line)) {
        // VmFlags comes after the header line of its mapping, so the flags belong to the entry
        // added last.
        if (line.rfind("VmFlags:", 0) == 0) {
            if (!mappings.empty()) {
                std::istringstream flags(line.substr(8));
                std::string flag;
                while (flags >> flag)
                    if (flag == "lo")
                        mappings.back().bLocked = true;
            }
            continue;
        }
        // A mapping's first line: "begin-end perms offset dev inode [path]";
        // the other lines start with a field name and a colon.
        const auto dash = line.find('-');
        const auto space = line.find(' ');
        // In "7f00-7f10 r--p 0 08:01" the dash comes before the first space and the first colon,
        // so it is a header. "Size: 4 kB" has no dash and is dropped.
        if (dash == std::string::npos || space == std::string::npos || dash > space ||
            line.find(':') < dash)
            continue;
        Mapping m;
        m.begin = std::stoull(line.substr(0, dash), nullptr, 16);
        m.end = std::stoull(line.substr(dash + 1, space - dash - 1), nullptr, 16);
        m.bReadable = line.size() > space + 1 && line[space + 1] == 'r';
        m.line = line;
        mappings.push_back(std::move(m));
    }
    return mappings;
}

} // namespace

CSecret RandomLetters(std::size_t size) {
    // A negative result means the library cannot be used; the caller then gets a default-made
    // CSecret instead of letters.
    if (sodium_init() < 0)
        return CSecret();
    CSecret secret = CSecret::Zeroed(size);
    randombytes_buf(secret.Data(), size);
    // Each random byte is turned into a letter in place, so no copy is made elsewhere. Byte 200
    // becomes 's', as 200 % 26 is 18.
    for (std::size_t i = 0; i < size; ++i)
        secret.Data()[i] = static_cast<unsigned char>('a' + secret.Data()[i] % 26);
    return secret;
}

const char* MemoryScanUnavailable() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return "a sanitizer's shadow memory is too large to search";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    return "a sanitizer's shadow memory is too large to search";
#else
    return nullptr;
#endif
#else
    return nullptr;
#endif
}

MemoryHits FindInMemory(std::string_view needle) {
    MemoryHits hits;
    // An empty needle would make the overlap below wrap around to a huge size.
    if (needle.empty())
        return hits;
    const std::size_t kChunk = 1 << 20;
    // The tail carried between chunks is one byte shorter than the needle. It completes a match
    // that straddles the border, yet cannot hold a whole one, so nothing is counted twice.
    const std::size_t overlap = needle.size() - 1;
    const std::size_t bufferSize = kChunk + overlap;
    void* p = mmap(nullptr, bufferSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return hits;
    auto* buffer = static_cast<char*>(p);
    const auto bufferBegin = reinterpret_cast<std::uintptr_t>(buffer);
    const int fd = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    for (const Mapping& m : ReadMappings()) {
        if (fd < 0 || !m.bReadable || m.line.find("[vvar") != std::string::npos)
            continue;
        std::size_t carried = 0; // bytes of the last chunk's end kept in front
        for (std::uintptr_t at = m.begin; at < m.end;) {
            const std::size_t want = std::min<std::size_t>(kChunk, m.end - at);
            // The test compares address ranges, since the kernel may show the buffer merged with a
            // neighbouring mapping.
            if (at < bufferBegin + bufferSize && bufferBegin < at + want) {
                // Never read the buffer into itself; step past it.
                at = std::max<std::uintptr_t>(at + want, bufferBegin + bufferSize);
                carried = 0;
                continue;
            }
            const ssize_t got = ::pread(fd, buffer + carried, want, static_cast<off_t>(at));
            if (got <= 0) {
                at += want;
                // After a gap the old tail no longer adjoins the next bytes; joining them could
                // produce a false match.
                carried = 0;
                continue;
            }
            const std::size_t n = carried + static_cast<std::size_t>(got);
            const char* from = buffer;
            while (true) {
                const void* hit = memmem(from, static_cast<std::size_t>(buffer + n - from),
                                         needle.data(), needle.size());
                if (!hit)
                    break;
                const char* c = static_cast<const char*>(hit);
                // The buffer starts at address at - carried. With at 0x5000, 7 bytes carried and a
                // hit at offset 3, the address is 0x4ffc.
                const std::uintptr_t address = at - carried + static_cast<std::size_t>(c - buffer);
                if (m.bLocked) {
                    ++hits.nLocked;
                } else {
                    ++hits.nUnlocked;
                    std::ostringstream s;
                    s << std::hex << "0x" << address << " in " << m.line;
                    hits.unlocked.push_back(s.str());
                }
                // Moving on by one byte finds overlapping matches too: "aa" occurs twice in "aaa".
                from = c + 1;
            }
            // Advancing by what was read, not by what was asked for, lets a short read continue
            // where it stopped.
            at += static_cast<std::size_t>(got);
            carried = std::min(overlap, n);
            // Source and target can overlap when little was read, which memmove allows.
            std::memmove(buffer, buffer + n - carried, carried);
        }
    }
    if (fd >= 0)
        ::close(fd);
    ::explicit_bzero(buffer, bufferSize);
    munmap(p, bufferSize);
    return hits;
}

} // namespace qvtest
