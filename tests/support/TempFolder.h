#pragma once
// Folders for a test program's files: private ones, all under one root
// folder of the program's own that is removed when the program exits, and
// what a folder holds after a program has worked in it.

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace qvtest {

// The program's root folder, made on first use under $TMPDIR (or /tmp) with
// mode 0711 (other users reach a folder in it that lets them, and list
// nothing) and removed at exit. Throws std::runtime_error when it cannot be
// made.
std::string TempRoot();

// A new empty folder under the root with `mode` (0755: other users'
// processes reach it). Throws std::runtime_error when it cannot be made.
std::string MakeTempDir(mode_t mode = 0700);

// The names in `dir` (without "." and ".."), sorted. Throws
// std::filesystem::filesystem_error when `dir` cannot be read.
std::vector<std::string> FolderNames(const std::string& dir);

// The paths of everything in `dir` beside its entry `name`, sorted (what a
// save of `dir`/`name` left there).
std::vector<std::string> PathsBeside(const std::string& dir, const std::string& name);

// lstat of `path`; all zero when there is nothing at `path`.
struct stat LstatOf(const std::string& path);

// A test's own folder (m_dir, 0700) with a private runtime folder in it
// (m_runtime, for XDG_RUNTIME_DIR), so that a login one test starts is seen
// by that test's programs alone.
class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = MakeTempDir();
        m_runtime = m_dir + "/runtime";
        ::mkdir(m_runtime.c_str(), 0700);
    }
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }
    std::string m_dir;
    std::string m_runtime;
};

} // namespace qvtest
