#pragma once
// What a program left on disk, for tests that look at a folder after a save:
// the names in it and a path's own status (a link's, not its target's).

#include <string>
#include <sys/stat.h>
#include <vector>

namespace qvtest {

// The names in `dir` (without "." and ".."), sorted. Throws
// std::filesystem::filesystem_error when `dir` cannot be read.
std::vector<std::string> FolderNames(const std::string& dir);

// lstat of `path`; all zero when there is nothing at `path`.
struct stat LstatOf(const std::string& path);

} // namespace qvtest
