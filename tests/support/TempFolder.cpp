/*
 * Makes private folders with mkdtemp and lists or stats what lies in them. MakeTempDir builds on
 * TempRoot, whose static string is set on the first call; that call also registers the rm -rf for
 * normal exit, so folders made later go with the root.
 */
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qvtest {

namespace {

std::string MakeUniqueDir(const std::string& tmpl, mode_t mode) {
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data()))
        throw std::runtime_error("mkdtemp failed under " + tmpl);
    // mkdtemp creates the folder as 0700; chmod then sets `mode` exactly, since the umask has no
    // say in it.
    if (::chmod(name.data(), mode) != 0)
        throw std::runtime_error(std::string("chmod failed on ") + name.data());
    return name.data();
}

} // namespace

std::string TempRoot() {
    static std::string root = [] {
        const char* base = std::getenv("TMPDIR");
        std::string dir =
            MakeUniqueDir(std::string(base && *base ? base : "/tmp") + "/qvtest-XXXXXX", 0711);
        // Static because the captureless exit handler must reach it. Being built before
        // std::atexit is called, it is destroyed only after the handler has run.
        static std::string removeCommand = "rm -rf '" + dir + "'";
        std::atexit([] { [[maybe_unused]] int rc = std::system(removeCommand.c_str()); });
        return dir;
    }();
    return root;
}

std::string MakeTempDir(mode_t mode) {
    return MakeUniqueDir(TempRoot() + "/d-XXXXXX", mode);
}

std::vector<std::string> FolderNames(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> PathsBeside(const std::string& dir, const std::string& name) {
    std::vector<std::string> paths;
    for (const std::string& other : FolderNames(dir))
        if (other != name)
            paths.push_back(dir + "/" + other);
    return paths;
}

struct stat LstatOf(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

} // namespace qvtest
