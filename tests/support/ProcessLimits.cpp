/*
 * Picks a process's core-size limits out of the text of its limits file under /proc.
 */
#include "tests/support/ProcessLimits.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace qvtest {

std::string CoreLimits(pid_t pid) {
    // "Max core file size  SOFT  HARD  bytes"
    constexpr const char* kLine = "Max core file size";
    std::ifstream in("/proc/" + std::to_string(pid) + "/limits");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(kLine, 0) == 0) {
            // A rest of "  0  unlimited  bytes" gives "0 unlimited"; the unit is not read.
            std::istringstream fields(line.substr(std::strlen(kLine)));
            std::string soft, hard;
            fields >> soft >> hard;
            return soft + " " + hard;
        }
    return {};
}

} // namespace qvtest
