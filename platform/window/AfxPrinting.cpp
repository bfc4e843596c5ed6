#include "platform/window/AfxPrinting.h"

#include "platform/file/PrivateModule.h"

std::string AfxPrintModulePath() {
    return PrivateModulePath(QV_PRINT_MODULE_NAME);
}

std::unique_ptr<IPrinting> AfxCreatePrinting(const std::string& path, QString* pReason) {
    std::string reason;
    auto pfnCreate = reinterpret_cast<PFN_QvCreatePrinting>(
        PrivateModuleEntry(path, kCreatePrintingEntry, "the printing module", &reason));
    std::unique_ptr<IPrinting> pPrinting(pfnCreate ? pfnCreate(kPrintingVersion) : nullptr);
    if (pfnCreate && !pPrinting)
        reason = path + " is of another version of the program";
    if (!pPrinting && pReason)
        *pReason = QString::fromLocal8Bit(reason);
    return pPrinting;
}
