#pragma once
// Bytes written out by hand for known answers, and the bytes a memory file
// holds, as byte strings; where two long ones part.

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
// Empty when `a` and `b` are the same bytes; otherwise their lengths and
// the first offset where they part, with a few bytes of each from there, so
// that a check of megabytes prints a line instead of both.
std::string FirstDifference(const std::string& a, const std::string& b);

} // namespace qvtest
