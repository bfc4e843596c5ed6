/*
 * Hashes a document's path without a key, so each process gets the same prefix for one path, and
 * the process id tells their copies apart.
 */
#include "recovery/RecoveryName.h"

#include "format/sealed/SealedKey.h"

#include <sodium.h>

std::string RecoveryNamePrefix(const std::string& docPath) {
    RequireSodium();
    const std::string& key = docPath.empty() ? std::string(kRecoveryUntitledKey) : docPath;
    unsigned char hash[crypto_generichash_BYTES];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(key.data()),
                       key.size(), nullptr, 0);
    // Two digits a byte and the closing null: 65 characters for 32 bytes.
    char hex[2 * sizeof hash + 1];
    sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
    return std::string(hex) + "-";
}

std::string RecoveryCopyName(const std::string& docPath, pid_t pid) {
    return RecoveryNamePrefix(docPath) + std::to_string(pid) + ".qvn";
}
