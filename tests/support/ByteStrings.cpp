/*
 * Turns numbers, a CMemFile's contents and the mismatch between two strings into plain std::string
 * values that a test can compare or print. The strings carry raw bytes, zeros included, so their
 * length comes from size() and not from a terminator.
 */
#include "tests/support/ByteStrings.h"

#include "platform/file/CMemFile.h"

#include <cstdio>

namespace qvtest {

std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes)
        s += static_cast<char>(b);
    return s;
}

std::string Le32(std::uint32_t v) {
    std::string s;
    // Lowest byte first: 0x00000104 becomes 04 01 00 00.
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

std::string MemFileBytes(const CMemFile& file) {
    return std::string(reinterpret_cast<const char*>(file.Data()),
                       static_cast<std::size_t>(file.GetLength()));
}

std::string FirstDifference(const std::string& a, const std::string& b) {
    if (a == b)
        return {};
    std::size_t at = 0;
    // A string that is a prefix of the other stops the loop at its end: "ab" and "abc" part at 2,
    // and the shorter one shows no bytes.
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    const auto near = [at](const std::string& s) {
        std::string shown;
        for (std::size_t i = at; i < s.size() && i < at + 16; ++i) {
            // Where char is signed, E9 would otherwise widen to FFFFFFE9 and be cut to FFF by the
            // four-byte buffer.
            const auto c = static_cast<unsigned char>(s[i]);
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02X ", c);
            shown += hex;
        }
        return shown;
    };
    return "lengths " + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
           ", first difference at " + std::to_string(at) + ": " + near(a) + "| " + near(b);
}

} // namespace qvtest
