#pragma once
// Whole files on disk as byte strings, for tests that set a file up or look
// at what a program left behind.

#include <string>

namespace qvtest {

// The bytes of the file at `path`, or "<missing>" when it cannot be opened
// (so a missing file never compares equal to an empty one).
std::string ReadFileBytes(const std::string& path);

// Replaces the file at `path` with `bytes` (created when missing).
void WriteFileBytes(const std::string& path, const std::string& bytes);

} // namespace qvtest
