#include "tests/support/ByteStrings.h"

#include "platform/file/CMemFile.h"

namespace qvtest {

std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes)
        s += static_cast<char>(b);
    return s;
}

std::string Le32(std::uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

std::string MemFileBytes(const CMemFile& file) {
    return std::string(reinterpret_cast<const char*>(file.Data()),
                       static_cast<std::size_t>(file.GetLength()));
}

} // namespace qvtest
