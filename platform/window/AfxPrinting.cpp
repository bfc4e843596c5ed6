/*
 * Locates the printing module and creates its object through the private-module loader.
 */
#include "platform/window/AfxPrinting.h"

#include "platform/file/PrivateModule.h"

std::string AfxPrintModulePath() {
    return PrivateModulePath(QV_PRINT_MODULE_NAME);
}

std::unique_ptr<IPrinting> AfxCreatePrinting(const std::string& path, QString* pReason) {
    std::string reason;
    std::unique_ptr<IPrinting> pPrinting = CreateFromPrivateModule<IPrinting>(
        path, kCreatePrintingEntry, "the printing module", kPrintingVersion, &reason);
    // pReason may be null; on success it is left untouched, so old text can remain in it.
    if (!pPrinting && pReason)
        *pReason = QString::fromLocal8Bit(reason);
    return pPrinting;
}
