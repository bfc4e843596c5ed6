#pragma once
// Private folders for a test program's files, all under one root folder of
// the program's own that is removed when the program exits.

#include <string>

namespace qvtest {

// The program's root folder, made on first use under $TMPDIR (or /tmp) with
// mode 0700 and removed at exit. Throws std::runtime_error when it cannot be
// made.
std::string TempRoot();

// A new empty folder under the root, mode 0700.
std::string MakeTempDir();

} // namespace qvtest
