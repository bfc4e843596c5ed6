#include "platform/file/PrivateModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

namespace {

// The entries found, by module path and entry name; the modules are never
// unloaded.
std::mutex g_mutex;
std::map<std::pair<std::string, std::string>, void*> g_entries;

} // namespace

std::string PrivateModulePath(std::string_view name) {
    std::error_code ec;
    // The kernel's link names the program's file with every symbolic link
    // resolved, as the loader's $ORIGIN does: the folder of liblogin.so is
    // found the same way.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || !self.is_absolute())
        return {};
    return (self.parent_path() / ".." / QV_PRIVATE_LIBDIR / name).lexically_normal().string();
}

void* PrivateModuleEntry(const std::string& path, const char* pszEntry, const char* pszWhat,
                         std::string* pReason) {
    auto fail = [pReason](std::string reason) -> void* {
        if (pReason)
            *pReason = std::move(reason);
        return nullptr;
    };
    if (path.empty())
        return fail("the program's own folder is not known");
    // A name without a folder would send the loader searching.
    if (path.front() != '/')
        return fail(path + " is not a full path");
    const std::lock_guard<std::mutex> lock(g_mutex);
    const auto key = std::make_pair(path, std::string(pszEntry));
    if (const auto it = g_entries.find(key); it != g_entries.end())
        return it->second;
    void* pHandle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!pHandle) {
        const char* pszError = ::dlerror();
        return fail(pszError ? pszError : path + " cannot be loaded");
    }
    void* pEntry = ::dlsym(pHandle, pszEntry);
    if (!pEntry) {
        ::dlclose(pHandle);
        return fail(path + " is not " + pszWhat);
    }
    g_entries.emplace(key, pEntry);
    return pEntry;
}
