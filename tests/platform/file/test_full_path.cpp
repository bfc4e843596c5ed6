// The path rule that the editor and qvn share: absolute, cleaned, symbolic
// links kept as they are, compared exactly.

#include "platform/file/FullPath.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(FullPath, MakesAbsoluteAndCleansWithoutResolvingLinks) {
    const std::string base = qvtest::MakeTempDir();
    // A link to elsewhere: ".." after it is taken out by the text, as the
    // editor's Save As and recent files have always named it.
    std::filesystem::create_directory(base + "/real");
    std::filesystem::create_directory_symlink(base + "/real", base + "/link");
    const std::string cwd = std::filesystem::current_path().string();
    struct Case {
        const char* what;
        std::string path;
        std::string full;
    };
    const Case cases[] = {
        {"empty stays empty", "", ""},
        {"relative: against the current folder", "f.qvn", cwd + "/f.qvn"},
        {"a dot and a doubled slash", "/a/./b//f.qvn", "/a/b/f.qvn"},
        {"dot-dot takes out the folder before it", "/a/b/../f.qvn", "/a/f.qvn"},
        {"a trailing slash", "/a/b/", "/a/b"},
        {"the root keeps its slash", "/", "/"},
        {"nothing above the root", "/../f.qvn", "/f.qvn"},
        {"a link is not resolved", base + "/link/f.qvn", base + "/link/f.qvn"},
        {"nor is dot-dot after one", base + "/link/../f.qvn", base + "/f.qvn"},
        {"case is kept", "/A/b/F.QVN", "/A/b/F.QVN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FullPath(c.path), c.full);
    }
    // Two spellings of one path compare equal, two cases do not.
    EXPECT_EQ(FullPath(base + "/real/./x"), FullPath(base + "//real/x/"));
    EXPECT_NE(FullPath("/a/x.qvn"), FullPath("/a/X.qvn"));
}
