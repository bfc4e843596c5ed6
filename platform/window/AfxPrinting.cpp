#include "platform/window/AfxPrinting.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace {

// The module loaded, kept for the whole run (never unloaded: the printer
// setups it made may live until the program ends).
struct LoadedModule {
    std::string path;
    PFN_QvCreatePrinting pfnCreate = nullptr;
};
LoadedModule g_module;

} // namespace

std::string AfxPrintModulePath() {
    std::error_code ec;
    // The kernel's link names the program's file with every symbolic link
    // resolved, as the loader's $ORIGIN does: the folder of liblogin.so is
    // found the same way.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || !self.is_absolute())
        return {};
    return (self.parent_path() / ".." / QV_PRIVATE_LIBDIR / QV_PRINT_MODULE_NAME)
        .lexically_normal()
        .string();
}

std::unique_ptr<IPrinting> AfxCreatePrinting(const std::string& path, QString* pReason) {
    auto fail = [pReason](const QString& reason) {
        if (pReason)
            *pReason = reason;
        return nullptr;
    };
    if (path.empty())
        return fail(QStringLiteral("the program's own folder is not known"));
    // A name without a folder would send the loader searching.
    if (path.front() != '/')
        return fail(QStringLiteral("%1 is not a full path").arg(QString::fromStdString(path)));
    if (!g_module.pfnCreate || g_module.path != path) {
        void* pHandle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!pHandle)
            return fail(QString::fromLocal8Bit(::dlerror()));
        auto pfnCreate =
            reinterpret_cast<PFN_QvCreatePrinting>(::dlsym(pHandle, kCreatePrintingEntry));
        if (!pfnCreate) {
            ::dlclose(pHandle);
            return fail(
                QStringLiteral("%1 is not the printing module").arg(QString::fromStdString(path)));
        }
        g_module = {path, pfnCreate};
    }
    std::unique_ptr<IPrinting> pPrinting(g_module.pfnCreate(kPrintingVersion));
    if (!pPrinting)
        return fail(QStringLiteral("%1 is of another version of the program")
                        .arg(QString::fromStdString(path)));
    return pPrinting;
}
