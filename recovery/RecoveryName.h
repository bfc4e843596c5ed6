#pragma once
// The names of recovery copies: the hex BLAKE2b (crypto_generichash, 32
// bytes) of the document's full path, or of "Untitled" for a document
// without one, then "-PID.qvn" with the process id of the editor that keeps
// it. The folder shows no document names, and each running editor has a
// copy of its own.

#include <string>
#include <sys/types.h>

// What a document without a path is called in a copy's name.
inline constexpr const char* kRecoveryUntitledKey = "Untitled";

// The part of every copy name of `docPath` ("" for an untitled document)
// before the process id: 64 hex digits and "-".
std::string RecoveryNamePrefix(const std::string& docPath);

// The file name of the copy that process `pid` keeps of `docPath`.
std::string RecoveryCopyName(const std::string& docPath, pid_t pid);
