#pragma once
// The program's own modules: shared libraries in its private folder, beside
// liblogin.so, loaded when a command first needs them so that no start pays
// for the libraries they link. In the installed layout (and in the build
// tree, laid out the same) a module is BINDIR/../lib/quorvane/NAME. Its path
// comes from the program's own file (/proc/self/exe, as the loader's $ORIGIN
// does), never from the current folder or a search of the library path.

#include <memory>
#include <string>
#include <string_view>

// The full path of the module `name` beside the running program, or an
// empty string when the program's own file cannot be read.
std::string PrivateModulePath(std::string_view name);

// The address of the call `pszEntry` in the module at `path` (a full path).
// The module is loaded (RTLD_NOW | RTLD_LOCAL) on the first call for that
// path and kept loaded for the rest of the run, since what it made may live
// until the program ends. When it cannot be had, returns nullptr and puts
// the reason in *pReason: the loader's own message, or that the file is not
// `pszWhat` ("the printing module"). A failed load is tried again on the
// next call.
void* PrivateModuleEntry(const std::string& path, const char* pszEntry, const char* pszWhat,
                         std::string* pReason);

// A new object from the module's entry `pszEntry`, a call T* (int nVersion)
// that gives nullptr for a version it was not built for. Without one, the
// reason is in *pReason: why the module cannot be had, or that it is "of
// another version of the program".
template <class T>
std::unique_ptr<T> CreateFromPrivateModule(const std::string& path, const char* pszEntry,
                                           const char* pszWhat, int nVersion,
                                           std::string* pReason) {
    std::string reason;
    auto pfnCreate =
        reinterpret_cast<T* (*)(int)>(PrivateModuleEntry(path, pszEntry, pszWhat, &reason));
    std::unique_ptr<T> pObject(pfnCreate ? pfnCreate(nVersion) : nullptr);
    if (pfnCreate && !pObject)
        reason = path + " is of another version of the program";
    if (!pObject && pReason)
        *pReason = reason;
    return pObject;
}
