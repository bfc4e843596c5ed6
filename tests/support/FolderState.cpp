/*
 * Gives a folder's names and a path's own status in a form tests can compare.
 */
#include "tests/support/FolderState.h"

#include <algorithm>
#include <filesystem>

namespace qvtest {

std::vector<std::string> FolderNames(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    // directory_iterator promises no order, so sorting makes two listings comparable.
    std::sort(names.begin(), names.end());
    return names;
}

struct stat LstatOf(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

} // namespace qvtest
