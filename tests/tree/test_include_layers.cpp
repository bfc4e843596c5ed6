// The tree's layers, read from its #include lines: every folder of the
// program includes only folders below it, so a lower part never depends on a
// higher one and each part builds and tests on what is below it alone. The
// table names the layers; a new folder must be placed in it. Within one
// folder, files may include each other, but no two files may include each
// other in a circle, except inside the framework's document, frame and
// application knot (platform/window), which the platform's classes share by
// design.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Bottom to top: a folder includes only folders of the rows above its own.
const std::vector<std::vector<std::string>> kLayers = {
    {"secret", "texts", "resources"},
    {"platform/file"},
    {"login_api", "platform/session", "platform/print", "format", "secret/file"},
    {"login", "launcher", "format/qvn"},
    {"format/sealed", "credentials"},
    {"format/registry"},
    {"recovery", "platform/window"},
    {"cli", "ui"},
    {"document"},
    {"app"},
};

// Folders that are not the program: they may include anything.
bool IsOutsideTheProgram(const std::string& folder) {
    for (const char* top : {"tests", "bench", "fuzz", "build"})
        if (folder.rfind(top, 0) == 0)
            return true;
    return false;
}

struct Include {
    std::string from; // file, relative to the root
    std::string to;   // as written: "folder/File.h"
};

std::vector<Include> ReadIncludes(const fs::path& root) {
    std::vector<Include> out;
    const std::regex line(R"re(^\s*#\s*include\s+"([^"]+)")re");
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        const fs::path rel = fs::relative(it->path(), root);
        const std::string first = rel.begin()->string();
        if (it->is_directory() && (first.front() == '.' || IsOutsideTheProgram(rel.string()))) {
            it.disable_recursion_pending();
            continue;
        }
        const std::string ext = rel.extension().string();
        if (!it->is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".c"))
            continue;
        std::ifstream in(it->path());
        std::string text;
        std::smatch m;
        while (std::getline(in, text))
            if (std::regex_search(text, m, line))
                out.push_back({rel.string(), m[1].str()});
    }
    return out;
}

std::string FolderOf(const std::string& path) {
    return fs::path(path).parent_path().string();
}

} // namespace

TEST(IncludeLayers, EveryFolderIncludesOnlyFoldersBelowIt) {
    std::map<std::string, int> layerOf;
    for (int i = 0; i < static_cast<int>(kLayers.size()); ++i)
        for (const std::string& folder : kLayers[i])
            layerOf[folder] = i;
    const std::vector<Include> includes = ReadIncludes(QV_SOURCE_DIR);
    ASSERT_FALSE(includes.empty());
    for (const Include& inc : includes) {
        const std::string from = FolderOf(inc.from);
        const std::string to = FolderOf(inc.to);
        if (to.empty() || to == from)
            continue;
        ASSERT_TRUE(layerOf.count(from)) << from << " (of " << inc.from << ") has no layer";
        ASSERT_TRUE(layerOf.count(to)) << to << " (included by " << inc.from << ") has no layer";
        EXPECT_LT(layerOf[to], layerOf[from])
            << inc.from << " includes " << inc.to << ", which is not below it";
    }
}

TEST(IncludeLayers, NoFilesIncludeEachOtherInACircleOutsideTheFrameworksKnot) {
    // The graph of files by their headers: a .cpp stands with its .h.
    auto unit = [](const std::string& path) {
        fs::path p(path);
        return (p.parent_path() / p.stem()).string();
    };
    std::map<std::string, std::set<std::string>> edges;
    for (const Include& inc : ReadIncludes(QV_SOURCE_DIR))
        if (inc.to.find('/') != std::string::npos && unit(inc.from) != unit(inc.to))
            edges[unit(inc.from)].insert(unit(inc.to));
    // Depth-first search for a back edge.
    std::map<std::string, int> state; // 0 new, 1 on the path, 2 done
    std::vector<std::string> path;
    std::vector<std::string> circles;
    std::function<void(const std::string&)> visit = [&](const std::string& u) {
        state[u] = 1;
        path.push_back(u);
        for (const std::string& v : edges[u]) {
            if (state[v] == 1) {
                std::string circle;
                bool bInKnot = true;
                for (auto it = std::find(path.begin(), path.end(), v); it != path.end(); ++it) {
                    circle += *it + " -> ";
                    bInKnot = bInKnot && FolderOf(*it) == "platform/window";
                }
                if (!bInKnot)
                    circles.push_back(circle + v);
            } else if (state[v] == 0) {
                visit(v);
            }
        }
        path.pop_back();
        state[u] = 2;
    };
    for (const auto& [u, targets] : edges)
        if (state[u] == 0)
            visit(u);
    std::string all;
    for (const std::string& circle : circles)
        all += circle + "\n";
    EXPECT_TRUE(circles.empty()) << all;
}
