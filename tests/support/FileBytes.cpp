/*
 * Moves whole files to and from strings in binary mode, so line breaks and zero bytes pass
 * unchanged.
 */
#include "tests/support/FileBytes.h"

#include <fstream>
#include <sstream>

namespace qvtest {

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "<missing>";
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    // Truncating drops the tail of a longer old file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace qvtest
