/*
 * Collects a shell command's standard output through popen in 512-byte pieces until fread returns
 * 0; its exit status is dropped.
 */
#include "tests/support/CommandOutput.h"

#include <cstdio>

namespace qvtest {

std::string CommandOutput(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[512];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, p))
            out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

} // namespace qvtest
