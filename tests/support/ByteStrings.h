#pragma once
// Bytes written out by hand for known answers, and the bytes a memory file
// holds, as byte strings.

#include <cstdint>
#include <initializer_list>
#include <string>

class CMemFile;

namespace qvtest {

// The bytes 0..255 given, in order.
std::string Bytes(std::initializer_list<int> bytes);
// A 32-bit little-endian integer.
std::string Le32(std::uint32_t v);
// Everything a memory file holds.
std::string MemFileBytes(const CMemFile& file);

} // namespace qvtest
