#include "platform/file/FullPath.h"

#include <filesystem>
#include <system_error>

std::string FullPath(std::string_view path) {
    if (path.empty())
        return {};
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(path, ec);
    if (ec)
        p = path;
    std::string out = p.lexically_normal().string();
    // "/a/b/" and "/a/b" name the same thing; keep the root's slash.
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    return out;
}
