#pragma once
// Loading the printing module (platform/print/IPrinting.h) when a print
// command first needs it.
//
// The module lies in the program's private folder, beside its other
// modules: in the installed layout (and in the build tree, laid out the same)
// BINDIR/../QV_PRIVATE_LIBDIR, under the name the build gives it. Its path
// comes from the program's own file (/proc/self/exe, as the loader's $ORIGIN
// does), never from the current folder or a search of the library path.

#include "platform/print/IPrinting.h"

#include <QString>

#include <memory>
#include <string>

// The full path of the printing module beside the running program, or an
// empty string when the program's own file cannot be read.
std::string AfxPrintModulePath();

// A new printer setup from the module at `path` (a full path). The module
// is loaded (RTLD_NOW | RTLD_LOCAL) on the first call for that path and kept
// loaded for the rest of the run; later calls use it again. When it cannot
// be had, returns nullptr and puts the reason in *pReason: the loader's own
// message, or what is wrong with the file it loaded. A failed load is tried
// again on the next call.
std::unique_ptr<IPrinting> AfxCreatePrinting(const std::string& path, QString* pReason);
