/*
 * Tries the launcher's own directory, then one search path, and returns the first candidate that
 * IsExecutableFile passes, or an empty optional when none does.
 */
#include "launcher/EditorSearch.h"

#include <cstdlib>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

bool IsExecutableFile(const std::string& path) {
    // stat follows symbolic links, so a link to a regular file passes; the type test is needed
    // because directories can grant X_OK too.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

std::optional<std::string> EditorBesideSelf() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return std::nullopt;
    // readlink adds no terminating zero, so the length must come from n.
    std::string self(buf, static_cast<size_t>(n));
    const size_t slash = self.rfind('/');
    if (slash == std::string::npos)
        return std::nullopt;
    std::string candidate = self.substr(0, slash + 1);
    candidate += kEditorFile;
    if (IsExecutableFile(candidate))
        return candidate;
    return std::nullopt;
}

std::optional<std::string> EditorOnPath(std::string_view path) {
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view dir = path.substr(start, end - start);
        if (!dir.empty()) {
            std::string candidate(dir);
            if (candidate.back() != '/')
                candidate += '/';
            candidate += kEditorFile;
            if (IsExecutableFile(candidate))
                return candidate;
        }
        // For "/bin:/usr/bin" start goes 0, 5, 14, and 14 exceeds the size of 13, which ends the
        // loop.
        start = end + 1;
    }
    return std::nullopt;
}

std::optional<std::string> FindEditor() {
    if (auto beside = EditorBesideSelf())
        return beside;
    // A PATH that is set but empty finds nothing and does not reach the fallback.
    if (const char* path = std::getenv("PATH"))
        return EditorOnPath(path);
    std::string fallback = "/bin:/usr/bin";
    const size_t len = ::confstr(_CS_PATH, nullptr, 0);
    if (len > 1) {
        fallback.assign(len, '\0');
        ::confstr(_CS_PATH, fallback.data(), len);
        // len counts the terminating zero, which the string must not keep.
        fallback.resize(len - 1);
    }
    return EditorOnPath(fallback);
}
