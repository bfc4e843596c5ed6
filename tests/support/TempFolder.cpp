#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace qvtest {

namespace {

std::string MakeUniqueDir(const std::string& tmpl) {
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data()))
        throw std::runtime_error("mkdtemp failed under " + tmpl);
    return name.data();
}

} // namespace

std::string TempRoot() {
    static std::string root = [] {
        const char* base = std::getenv("TMPDIR");
        std::string dir =
            MakeUniqueDir(std::string(base && *base ? base : "/tmp") + "/qvtest-XXXXXX");
        static std::string removeCommand = "rm -rf '" + dir + "'";
        std::atexit([] { [[maybe_unused]] int rc = std::system(removeCommand.c_str()); });
        return dir;
    }();
    return root;
}

std::string MakeTempDir() {
    return MakeUniqueDir(TempRoot() + "/d-XXXXXX");
}

} // namespace qvtest
